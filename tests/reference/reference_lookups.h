// The lookups done the straightforward way: every lookup reads its file
// again from the start, line by line, polling the keyboard where reading
// the Squish entries does. The program uses indexes instead; this is the
// oracle they are compared with, and the reference build that timings are
// measured against.
#pragma once

#include "synchroniser/lookups.h"

class ReferenceLookups : public AreaLookups {
 public:
  bool CheckExistingArea(Run& run) override;
  bool LookupEchoListDescription(Run& run) override;
  void LookupSqaFixDescription(Run& run) override;
  bool FindSquishArea(Run& run, const std::string& tag) override;
};
