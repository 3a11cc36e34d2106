// For tests that run once with the program's lookups and once with the
// straightforward ones: both must give the same answers.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "synchroniser/lookups.h"
#include "tests/reference/reference_lookups.h"

namespace tarnvel {

enum class LookupKind { kIndexed, kReference };

inline const LookupMaker& LookupsOfKind(LookupKind kind) {
  return kind == LookupKind::kReference ? ReferenceLookups() : IndexedLookups();
}

inline std::string LookupKindName(const testing::TestParamInfo<LookupKind>& info) {
  return info.param == LookupKind::kIndexed ? "Indexed" : "Reference";
}

inline void PrintTo(LookupKind kind, std::ostream* os) {
  *os << (kind == LookupKind::kIndexed ? "indexed" : "reference");
}

#define INSTANTIATE_FOR_BOTH_LOOKUPS(suite)                                                  \
  INSTANTIATE_TEST_SUITE_P(Lookups, suite,                                                 \
                           testing::Values(LookupKind::kIndexed, LookupKind::kReference), \
                           LookupKindName)

}  // namespace tarnvel
