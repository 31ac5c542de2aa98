// A boot log as a person reads it: a line the phone prints many times in a row (a display
// update each frame) shows once with its count, "disp_Main_Update (x79)". The saved boot
// log keeps every line; only what is printed is folded.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

namespace vorn::sim {

class RepeatFolder {
public:
    explicit RepeatFolder(std::FILE* out) : out_(out) {}

    // Takes bytes as they come, lines cut anywhere; a line is printed once the next
    // different one begins, or at flush().
    void feed(std::string_view bytes);
    // Prints what is held, a line not yet ended as it stands.
    void flush();

private:
    void print_held();

    std::FILE* out_;
    std::string partial_;  // the line being received, not yet ended
    std::string held_;     // the last whole line, with its newline
    unsigned count_ = 0;   // how many times in a row held_ came
};

// The live echo of one run of the phone folded: the run's child writes to write_fd(), a
// thread of ours reads and folds, and finish() waits for all the run wrote.
class FoldedEcho {
public:
    explicit FoldedEcho(RepeatFolder& folder);
    ~FoldedEcho();
    FoldedEcho(const FoldedEcho&) = delete;
    FoldedEcho& operator=(const FoldedEcho&) = delete;

    // -1 when no pipe could be made: the run then has no live echo.
    int write_fd() const { return write_fd_; }
    // Call once the run's child has ended.
    void finish();

private:
    RepeatFolder& folder_;
    int read_fd_ = -1;
    int write_fd_ = -1;
    std::thread reader_;
};

}  // namespace vorn::sim
