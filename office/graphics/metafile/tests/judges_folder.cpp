#include "dib_fixture.h"

const char* dib_testing::JudgesFolder() { return METAFILE_JUDGES_DIR; }
