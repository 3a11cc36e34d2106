// The synchroniser's command line: mode, switches, the input files proven
// readable, the output file opened and emptied.
#pragma once

#include <string>
#include <vector>

struct PathStyle;
struct Run;

inline constexpr const char* kDefaultOutputName = "MSGAREA.TRV";

// Returns only when the run can go ahead; otherwise the program has been
// stopped with the usage screen or a report.
void ProcessCommandLine(Run& run, const std::vector<std::string>& arguments);

// The output path when no "O" argument names one: beside the control file.
std::string DefaultOutputPath(const PathStyle& paths, const std::string& control_file_path,
                              bool no_control_file);

