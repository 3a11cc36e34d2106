// SPDX-License-Identifier: GPL-2.0-or-later
// <windows.h> for the Windows host, less its macro RemoveDirectory, which
// would rename FileSystem::RemoveDirectory to RemoveDirectoryW wherever
// both are seen. Windows code includes this instead, and calls
// RemoveDirectoryW by that name.
#pragma once

#include <windows.h>

#undef RemoveDirectory
