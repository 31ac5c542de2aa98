#pragma once

#include <string>

namespace kwdhost {

// A folder of the running test's own, made fresh by mkdtemp under TMPDIR and named after
// the test, so that test programs run at once (ctest -j, two trees, CI beside a developer)
// never share a file. It goes with what it holds when the test passed; a failed test's
// stays, pictures and all, to be looked at.
class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // Empty, with the test failed, when no folder could be made.
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace kwdhost
