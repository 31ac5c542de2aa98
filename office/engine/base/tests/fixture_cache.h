// Fixture folders that a generator script beside the tests makes (LibreOffice's files and
// what the judges read of them), made once for every test program of a build.
#pragma once

#include <string>
#include <vector>

namespace base_testing {

// The folder that `generator` (a Python script, given the folder to fill and then `arguments`)
// made, on first use, under `cache` in a folder keyed by the script's text and the arguments:
// suites run side by side wait on the cache's lock while the first makes it, a folder appears
// under its key only once it is whole, and a failed run fails the test and is not kept, so the
// next program tries again.
std::string MadeFixtureFolder(const std::string& generator, const std::string& cache,
                              const std::vector<std::string>& arguments = {});

}  // namespace base_testing
