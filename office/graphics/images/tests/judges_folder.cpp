#include "dib_fixture.h"

const char* dib_testing::JudgesFolder() { return IMAGES_TESTS_DIR "/judges"; }
