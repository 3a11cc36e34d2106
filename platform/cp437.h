// Code page 437, the character set of the screen model and of the files,
// shown as UTF-8 on this host's terminals and logs.
#pragma once

#include <string>
#include <string_view>

std::string_view Cp437ToUtf8(unsigned char byte);
std::string Cp437ToUtf8(std::string_view text);
