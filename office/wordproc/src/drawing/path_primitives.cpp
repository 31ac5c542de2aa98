// The path primitives and their table.
#include "wordproc/drawing/path_primitives.h"
