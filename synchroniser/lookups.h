// The lookups the modes make for every area: is an area in the control
// file, what do the echo lists and SQAFIX.CFG say of a tag, which Squish
// entry has a tag. The program answers them from indexes built by reading
// each file once; tests/reference keeps the straightforward way (reading
// the file again from its start for every area) to compare against.
#pragma once

#include <memory>
#include <string>

struct Run;

class AreaLookups {
 public:
  virtual ~AreaLookups() = default;
  virtual bool CheckExistingArea(Run& run) = 0;
  virtual bool LookupEchoListDescription(Run& run) = 0;
  virtual void LookupSqaFixDescription(Run& run) = 0;
  virtual bool FindSquishArea(Run& run, const std::string& tag) = 0;
};

std::unique_ptr<AreaLookups> MakeIndexedLookups();
