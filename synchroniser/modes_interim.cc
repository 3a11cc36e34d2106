// The modes do no work yet: each returns at once.
#include "synchroniser/modes.h"

void AlignPaths(Run&) {}
void KillAreas(Run&) {}
