#include "dib_fixture.h"

const char* dib_testing::JudgesFolder() { return METAFILE_TESTS_DIR "/judges"; }
