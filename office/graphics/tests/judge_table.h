// The bridge to the Python judges (numpy, PIL, cairo): cases are gathered into one JSON
// table, one Python process judges the whole table, and its answer comes back as one line of
// numbers per case.
#pragma once

#include <string>
#include <vector>

namespace dib_testing {

// One table of cases for one judge script under tests/judges.
// The folder of the judges a JudgeTable runs: each test program that links this fixture
// defines it, so that the fixture is compiled once for all of them.
const char* JudgesFolder();

class JudgeTable {
public:
    explicit JudgeTable(std::string script) : script_(std::move(script)) {}
    // A judge of another folder than the program's own.
    JudgeTable(std::string script, std::string folder) : script_(std::move(script)), folder_(std::move(folder)) {}
    // Adds a case: a JSON object; returns its row number.
    size_t Add(const std::string& caseJson);
    // Runs the judge over all cases; one vector of numbers per case (decimal or 0x hex).
    std::vector<std::vector<long>> Judge(const std::string& scratchFolder) const;

private:
    std::string script_;
    std::string folder_;
    std::vector<std::string> cases_;
};

}  // namespace dib_testing
