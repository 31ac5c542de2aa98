// The host tools' progress bar: the step's name, a bar and its percentage, redrawn in
// place on one line, and a new line when the step changes or the work is done.
//
// It draws only when its stream is a terminal: piped or redirected to a file, the output
// of a tool holds its messages and no bar frames.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vorn::tools {

class ProgressBar {
public:
    // Draws on `out` when `out` is a terminal, unless `quiet`.
    explicit ProgressBar(std::FILE* out, bool quiet = false);
    ~ProgressBar() { finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(const std::string& step, uint64_t done, uint64_t total);
    // Ends the line of the step drawn last, so that a message can follow.
    void finish();
    bool draws() const { return draws_; }

private:
    std::FILE* out_;
    bool draws_;
    std::string step_;
    int percent_ = -1;
};

}  // namespace vorn::tools
