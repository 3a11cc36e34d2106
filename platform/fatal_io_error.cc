// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/fatal_io_error.h"

#include <cerrno>

[[noreturn]] void ThrowFatalIoError(int error, std::string operation, std::string path) {
  // A failure without an error number must still end with a non-zero status.
  throw FatalIoError{error != 0 ? error : EIO, std::move(operation), std::move(path)};
}
