/*
 * Gathers the lookups of a run from a maker; SqaFix and Tosser stay null when their source pointer
 * is null, so callers must know which ones they have.
 */
#include "synchroniser/lookups.h"

namespace tarnvel {

RunLookups MakeLookups(const LookupMaker& maker, const LookupSources& sources) {
  RunLookups lookups;
  lookups.ControlFile = maker.ControlFile(sources.ControlFile);
  lookups.EchoLists = maker.EchoLists(sources.Files, sources.EchoListPaths);
  if (sources.SqaFixWorkFiles != nullptr) lookups.SqaFix = maker.SqaFix(*sources.SqaFixWorkFiles);
  if (sources.Tosser != nullptr) lookups.Tosser = maker.Tosser(*sources.Tosser, sources.Escape);
  return lookups;
}

}  // namespace tarnvel
