// SPDX-License-Identifier: GPL-2.0-or-later
// The converter never empties its own input: creating the output empties
// the file it names, and creating the log empties "NACONV.DAT" in the
// current directory. A configuration that would do either to its source or
// to itself is refused before anything is created.
#pragma once

#include <optional>

struct FileIdentity;

namespace naconv {

struct ConverterRun;

// Goes through the configuration's lines, taking its OUTPUTFILE and
// SOURCEFILE lines as the reader will take them, up to the line at which
// the reader stops; refuses it when an output would be a source, the
// configuration itself or the log, or when a source or the configuration
// is the log.
void RefuseConfigurationThatEmptiesAnInput(ConverterRun& run);

// The file that the OUTPUTFILE line in hand opened (one that was there
// already), before it is emptied: refused, as above, when it is the
// configuration or a SOURCEFILE's file.
void RefuseOpenedOutputThatIsAnInput(ConverterRun& run, const std::optional<FileIdentity>& opened);

// The file that "NACONV.DAT" opened (one that was there already), before it
// is emptied: refused, as below, when it is the configuration, the source
// or the output.
void RefuseOpenedLogThatIsInUse(ConverterRun& run, const std::optional<FileIdentity>& opened);

// After the configuration: the files it opened, now that they all exist,
// compared by identity once more (a link that led nowhere before may lead
// to one of the others now). Refuses a source that is the output, or a
// source or output that is the log.
void RefuseFilesInUseTwice(ConverterRun& run);

}  // namespace naconv
