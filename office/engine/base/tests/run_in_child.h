// A piece of a test run in a child process: the child starts from this process's state as
// it stands (a document built once serves every run that starts from it), its test results
// are this test's, and whatever it changes ends with it.
#pragma once

#include <functional>

namespace base_testing {

// Whether a child can start from this process: it runs one thread (a child holds the
// forking thread alone, and whatever locks the others held).
bool CanRunInChild();

// How a child ended: its body's value (-1 if it ended otherwise), and whether it failed (a
// failure among its results, a block it lost, or an end of another kind: a signal, a
// sanitizer's report, an exit of its own, each a failure of this test).
struct ChildEnd {
    int value = -1;
    bool failed = true;
};
// `body` run in a child process (its value 0 or more), its test results (its threads'
// too) reported here as they were there. The child shares what lies outside the process
// (files, descriptors opened for writing); those opened for reading stand after it where
// they stood before.
ChildEnd RunInChild(const std::function<int()>& body);

}  // namespace base_testing
