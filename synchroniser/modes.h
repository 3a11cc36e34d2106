// The entry operations of the four modes. Each gets the output file open
// and empty, the area control file open, and returns with the output file
// still open; each returns at once when the run is already aborted.
#pragma once

struct Run;

void ScanSquishAreas(Run& run);
void UpdateDescriptions(Run& run);
void AlignPaths(Run& run);
void KillAreas(Run& run);
