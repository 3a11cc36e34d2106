// The converter never empties its own input: creating the output empties
// the file it names, and creating the log empties "NACONV.DAT" in the
// current directory. A configuration that would do either to its source or
// to itself is refused before anything is created.
#pragma once

struct ConverterRun;

// Reads the open configuration file through, taking its OUTPUTFILE and
// SOURCEFILE lines as the reader will take them, up to the line at which
// the reader would stop; refuses it when an output would be a source, the
// configuration itself or the log, or when a source or the configuration
// is the log. Then rewinds the file for the reader.
void RefuseConfigurationThatEmptiesAnInput(ConverterRun& run);

// After the configuration: the files it opened, now that they all exist,
// compared by identity once more (a link that led nowhere before may lead
// to one of the others now). Refuses a source that is the output, or a
// source or output that is the log.
void RefuseFilesInUseTwice(ConverterRun& run);
