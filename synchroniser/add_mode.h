// Add mode: a MsgArea block for every Squish area the area control file
// lacks.
#pragma once

#include <string>
#include <string_view>

struct Run;

std::string BlockName(std::string_view tag);
std::string StyleText(std::string_view type_flag);
std::string OriginText(std::string_view address_token);

// Writes the block for the current area to the output file and shows it on
// the screen form of rows 11 to 21.
void WriteNewAreaBlock(Run& run);
