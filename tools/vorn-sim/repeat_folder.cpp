#include "vorn_sim/repeat_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vorn::sim {

void RepeatFolder::feed(std::string_view bytes)
{
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            partial_.append(bytes);
            return;
        }
        partial_.append(bytes.substr(0, end + 1));
        bytes.remove_prefix(end + 1);
        if (partial_ == "\n") {
            // Blank lines set the log apart; a count on them would only clutter it.
            print_held();
            std::fputc('\n', out_);
        } else if (count_ > 0 && partial_ == held_) {
            ++count_;
        } else {
            print_held();
            held_.swap(partial_);
            count_ = 1;
        }
        partial_.clear();
    }
}

void RepeatFolder::flush()
{
    print_held();
    if (!partial_.empty()) {
        std::fwrite(partial_.data(), 1, partial_.size(), out_);
        partial_.clear();
    }
    std::fflush(out_);
}

void RepeatFolder::print_held()
{
    if (count_ == 0)
        return;
    if (count_ == 1) {
        std::fwrite(held_.data(), 1, held_.size(), out_);
    } else {
        const std::string_view line(held_.data(), held_.size() - 1);  // without its newline
        std::fprintf(out_, "%.*s (x%u)\n", int(line.size()), line.data(), count_);
    }
    std::fflush(out_);
    held_.clear();
    count_ = 0;
}

FoldedEcho::FoldedEcho(RepeatFolder& folder) : folder_(folder)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return;
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    reader_ = std::thread([this] {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(read_fd_, buffer, sizeof buffer);
            if (got > 0)
                folder_.feed(std::string_view(buffer, size_t(got)));
            else if (got == 0 || errno != EINTR)
                return;
        }
    });
}

FoldedEcho::~FoldedEcho() { finish(); }

void FoldedEcho::finish()
{
    // The child has ended, so once our own write end is closed the reader sees the end of
    // what the run wrote.
    if (write_fd_ >= 0) {
        ::close(write_fd_);
        write_fd_ = -1;
    }
    if (reader_.joinable())
        reader_.join();
    if (read_fd_ >= 0) {
        ::close(read_fd_);
        read_fd_ = -1;
    }
}

}  // namespace vorn::sim
