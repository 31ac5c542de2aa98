// The page model's Python codec as the judge of pages: streams it writes, and one summary
// line per page it reads (page_judge.py).
#pragma once

#include <string>
#include <vector>

class KDWPage;

namespace painter_testing {

// Runs page_judge.py with `arguments`; its output.
std::string Judge(const std::string& arguments);
// What the judge prints of a page: its size and master, then kind and rectangle of each
// data object.
std::string Summary(const KDWPage* page);
std::vector<std::string> Lines(const std::string& text);

}  // namespace painter_testing
