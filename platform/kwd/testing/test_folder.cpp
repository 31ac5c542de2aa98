#include "kwdhost/test_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kwdhost {

namespace {

// Long parameterised names are cut: the folder's name must stay within a file name's limit.
constexpr std::size_t kNameLimit = 120;

std::string RunningTestName()
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "kwdhost";
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return name.substr(0, kNameLimit);
}

}  // namespace

TestFolder::TestFolder()
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("kwdhost-" + RunningTestName() + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a folder " << pattern << ": " << std::strerror(errno);
        return;
    }
    path_ = pattern;
}

TestFolder::~TestFolder()
{
    if (!path_.empty() && !testing::Test::HasFailure()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace kwdhost
