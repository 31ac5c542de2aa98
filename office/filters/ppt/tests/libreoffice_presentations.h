// LibreOffice's PowerPoint 97 presentations (tests/make_presentations.py), with the texts
// and pictures of LibreOffice's PDF of each: made once for every test program of a build.
#pragma once

#include <string>

#include "fixture_cache.h"

namespace ppt_test {

inline const std::string& LibreOfficePresentations()
{
    static const std::string folder =
        base_testing::MadeFixtureFolder(PPT_TESTS_DIR "/make_presentations.py", PPT_FIXTURE_CACHE);
    return folder;
}

}  // namespace ppt_test
