// The print judge's documents (print_judge.py pdf: A4 pages, each with its own coloured band
// and a large number), made once for the test program and copied to each test's own path.
#pragma once

#include <string>

namespace engine_testing {

// Writes to `path` a PDF of `pages` pages, every page turned a quarter (qpdf) when `turned`.
// Each document is made once for the process; each test opens its own copy, so that nothing
// the engine keeps of a path carries from one test to the next.
void CopyJudgePdf(int pages, bool turned, const std::string& path);

}  // namespace engine_testing
