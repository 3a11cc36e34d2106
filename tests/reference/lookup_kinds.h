// For tests that run once with the program's lookups and once with the
// straightforward ones: both must give the same answers.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "synchroniser/lookups.h"
#include "tests/reference/reference_lookups.h"

enum class LookupKind { kIndexed, kReference };

inline std::unique_ptr<AreaLookups> MakeLookups(LookupKind kind) {
  if (kind == LookupKind::kReference) return std::make_unique<ReferenceLookups>();
  return MakeIndexedLookups();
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
