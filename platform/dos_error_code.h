// SPDX-License-Identifier: GPL-2.0-or-later
// Maps this host's errors onto the DOS error codes that the file-error
// report explains.
#pragma once

#include <string>

// `path` is the file that failed; a missing file and a missing directory
// on its way give ENOENT alike here, but different DOS codes.
int DosErrorCode(int host_error, const std::string& path);
