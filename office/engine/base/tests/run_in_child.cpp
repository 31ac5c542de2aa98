#include "run_in_child.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base_testing {
namespace {

// The child's report: each result as its type, line, file and message, then the body's
// value; every field its length, a colon and its bytes.
void Put(std::string& out, std::string_view field)
{
    out += std::to_string(field.size());
    out += ':';
    out += field;
}

std::optional<std::string_view> Take(std::string_view& in)
{
    const size_t colon = in.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    size_t size = 0;
    for (const char c : in.substr(0, colon)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        size = size * 10 + static_cast<size_t>(c - '0');
    }
    if (size > in.size() - colon - 1) {
        return std::nullopt;
    }
    const std::string_view field = in.substr(colon + 1, size);
    in.remove_prefix(colon + 1 + size);
    return field;
}

std::optional<int> Number(std::optional<std::string_view> field)
{
    if (!field || field->empty() || field->size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : *field) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string ReadAll(int fd)
{
    std::string in;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return in;
        }
        in.append(buffer, static_cast<size_t>(got));
    }
}

[[noreturn]] void Child(int fd, const std::function<int()>& body)
{
    std::string report;
    {
        ::testing::TestPartResultArray results;
        // The body's own threads' (a reporter of this thread, such as a test's capture the
        // child inherits, would take this thread's before one of all threads).
        ::testing::TestPartResultArray otherThreads;
        int value = 0;
        {
            ::testing::ScopedFakeTestPartResultReporter captureOthers(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &otherThreads);
            ::testing::ScopedFakeTestPartResultReporter capture(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            value = body();
#if defined(__SANITIZE_ADDRESS__)
            // The leak check at exit is the parent's, and sees nothing of the child's: a block
            // the body lost is looked for here, while the child's state is the body's.
            if (__lsan_do_recoverable_leak_check() != 0) {
                ADD_FAILURE() << "the child leaked (the leak check's report above)";
            }
#endif
        }
        for (const ::testing::TestPartResultArray* array : {&results, &otherThreads}) {
            for (int i = 0; i < array->size(); ++i) {
                const ::testing::TestPartResult& result = array->GetTestPartResult(i);
                Put(report, std::to_string(static_cast<int>(result.type())));
                Put(report, std::to_string(result.line_number() < 0 ? 0 : result.line_number()));
                Put(report, result.file_name() != nullptr ? result.file_name() : "");
                Put(report, result.message());
            }
        }
        Put(report, "end");
        Put(report, std::to_string(value));
    }
    std::cout.flush();
    std::fflush(nullptr);
    // No exit handlers: they belong to the parent (the leak check among them).
    _exit(WriteAll(fd, report) ? 0 : 1);
}

// The child's results reported as this test's (`failed` set by a failure among them); its
// value, or none if the report is cut short.
std::optional<int> Report(std::string_view in, bool& failed)
{
    for (;;) {
        const std::optional<std::string_view> first = Take(in);
        if (!first) {
            return std::nullopt;
        }
        if (*first == "end") {
            const std::optional<int> value = Number(Take(in));
            return value && in.empty() ? value : std::nullopt;
        }
        const std::optional<int> type = Number(first);
        const std::optional<int> line = Number(Take(in));
        const std::optional<std::string_view> file = Take(in);
        const std::optional<std::string_view> message = Take(in);
        if (!type || !line || !file || !message) {
            return std::nullopt;
        }
        const auto kind = static_cast<::testing::TestPartResult::Type>(*type);
        failed = failed || kind == ::testing::TestPartResult::kNonFatalFailure ||
                 kind == ::testing::TestPartResult::kFatalFailure;
        const std::string fileName(*file);
        ::testing::internal::AssertHelper(kind, fileName.empty() ? nullptr : fileName.c_str(), *line == 0 ? -1 : *line,
                                          std::string(*message).c_str()) = ::testing::Message();
    }
}

// Where this process's descriptors opened for reading stand: a child shares their offsets
// with it, which a stream's buffer here takes as they were.
std::vector<std::pair<int, off_t>> ReadOffsets()
{
    std::vector<std::pair<int, off_t>> offsets;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = -1;
        const std::string name = entry.path().filename();
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) {
            continue;
        }
        const int flags = fcntl(fd, F_GETFL);
        const off_t at = flags >= 0 && (flags & O_ACCMODE) == O_RDONLY ? lseek(fd, 0, SEEK_CUR) : -1;
        if (at >= 0) {
            offsets.emplace_back(fd, at);
        }
    }
    return offsets;
}

}  // namespace

bool CanRunInChild()
{
    std::error_code error;
    const std::filesystem::directory_iterator threads("/proc/self/task", error);
    return !error && std::distance(threads, std::filesystem::directory_iterator()) == 1;
}

ChildEnd RunInChild(const std::function<int()>& body)
{
    int pipeEnds[2];
    // Closed in the programs the body starts, which may outlive it.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for a child: " << std::strerror(errno);
        return {};
    }
    // What this process has buffered would be written twice.
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const std::vector<std::pair<int, off_t>> offsets = ReadOffsets();
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "no child: " << std::strerror(errno);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return {};
    }
    if (child == 0) {
        // A child whose parent is gone (a test run stopped by its timeout) goes with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(1);  // gone before the request was made
        }
        close(pipeEnds[0]);
        Child(pipeEnds[1], body);
    }
    close(pipeEnds[1]);
    const std::string report = ReadAll(pipeEnds[0]);
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    for (const auto& [fd, at] : offsets) {
        lseek(fd, at, SEEK_SET);
    }
    ChildEnd end;
    end.failed = false;
    const std::optional<int> value = Report(report, end.failed);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !value) {
        ADD_FAILURE() << "the child ended "
                      << (WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status))
                                              : "with status " + std::to_string(WEXITSTATUS(status)))
                      << (value ? "" : ", its report cut short");
        return {};
    }
    end.value = *value;
    return end;
}

}  // namespace base_testing
