// The modes do no work yet: each returns at once.
#include "synchroniser/modes.h"

void KillAreas(Run&) {}
