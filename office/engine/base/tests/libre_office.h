// LibreOffice converting a test's files, headless, in one start for many files and with one
// profile for the whole test program: a start costs some two thirds of a CPU second, a
// fresh profile a fifth more.
#pragma once

#include <string>
#include <vector>

namespace base_testing {

// Converts each of `sources` to `target` (an extension, or a filter string such as
// "csv:Text - txt - csv (StarCalc):44,34,76") into `outdir`, made if missing, in one start;
// the converted files' paths, named as LibreOffice names them. A failed start, a file not
// converted or two sources of one base name (the second would overwrite the first) fail
// the test.
std::vector<std::string> ConvertWithLibreOffice(const std::vector<std::string>& sources, const std::string& target,
                                                const std::string& outdir);

}  // namespace base_testing
