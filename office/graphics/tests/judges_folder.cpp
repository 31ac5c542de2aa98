#include "dib_fixture.h"

const char* dib_testing::JudgesFolder() { return GRAPHICS_TESTS_DIR "/judges"; }
