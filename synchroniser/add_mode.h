// Add mode: a MsgArea block for every Squish area the area control file
// lacks.
#pragma once

#include <string>
#include <string_view>

#include "synchroniser/tosser_config.h"

struct Run;
class Screen;
class TextWriter;
struct NewAreaDescription;

std::string BlockName(std::string_view tag);
std::string StyleText(std::string_view type_flag);
std::string OriginText(std::string_view address_token);

// The new block of an area, to the output file whole and to the screen
// form of rows 11 to 21: its first two lines, and then (once the lookups
// have found its description) the rest.
void WriteBlockOpening(const SquishArea& area, TextWriter& out, Screen& screen);
void WriteBlockRest(const SquishArea& area, const NewAreaDescription& description,
                    TextWriter& out, Screen& screen);
