#include "judge_table.h"

// The cairo mask judge is the engine graphics' own.
const char* dib_testing::JudgesFolder() { return GRAPHICS_JUDGES_DIR; }
