// A one-line progress bar on a terminal: the step's name, a bar and its percentage,
// redrawn in place; a new line when the step changes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vorn::mkflash {

class ProgressBar {
public:
    explicit ProgressBar(std::FILE* out) : out_(out) {}
    ~ProgressBar() { finish(); }
    void update(const std::string& step, uint64_t done, uint64_t total);
    void finish();

private:
    std::FILE* out_;
    std::string step_;
    int percent_ = -1;
};

} // namespace vorn::mkflash
