#include "fs/glue_oam.h"

int OamGetChar() { return 0; }
