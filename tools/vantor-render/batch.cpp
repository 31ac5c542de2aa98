#include "batch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantor_render {

namespace {

// A copy of `fd` above the standard streams, so that none of them is ever taken for it (one of
// them closed would be the lowest free number); -1 when `fd` is not open.
int AboveTheStreams(int fd) { return fd >= 0 ? fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1) : -1; }

// Closes `fd` and gives its copy above the standard streams.
int MovedAboveTheStreams(int fd)
{
    const int moved = AboveTheStreams(fd);
    if (fd >= 0) {
        close(fd);
    }
    return moved;
}

// A file in memory that takes one of the process's standard streams for a line's length.
class CaughtStream {
public:
    explicit CaughtStream(int stream)
        : stream_(stream), file_(MovedAboveTheStreams(memfd_create("vantor-render-batch", MFD_CLOEXEC)))
    {}
    ~CaughtStream()
    {
        if (file_ >= 0) {
            close(file_);
        }
    }
    CaughtStream(const CaughtStream&) = delete;
    CaughtStream& operator=(const CaughtStream&) = delete;

    bool Ready() const { return file_ >= 0; }
    // Empties the file and puts it in the stream's place; `saved` keeps where the stream was.
    bool Take(int saved)
    {
        saved_ = saved;
        return ftruncate(file_, 0) == 0 && lseek(file_, 0, SEEK_SET) == 0 && dup2(file_, stream_) == stream_;
    }
    // Gives the stream back and reads what was written to it.
    bool GiveBack(std::string& caught)
    {
        if (dup2(saved_, stream_) != stream_) {
            return false;
        }
        const off_t size = lseek(file_, 0, SEEK_END);
        if (size < 0) {
            return false;
        }
        caught.resize(static_cast<size_t>(size));
        return pread(file_, caught.data(), caught.size(), 0) == size;
    }

private:
    int stream_;
    int file_;
    int saved_ = -1;
};

void FlushAll()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
}

bool WriteAll(int fd, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

std::vector<std::string> Arguments(const char* tool, const std::string& line)
{
    std::vector<std::string> arguments = {tool};
    if (line.empty()) {
        return arguments;
    }
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        arguments.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return arguments;
        }
        start = tab + 1;
    }
}

// A variable's setting, NAME=VALUE, as the line's leading words give them (as env(1) takes
// them): the name letters, digits and underscores, not starting with a digit.
bool IsSetting(const std::string& word)
{
    const size_t equals = word.find('=');
    if (equals == 0 || equals == std::string::npos || std::isdigit(static_cast<unsigned char>(word[0]))) {
        return false;
    }
    return std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(equals),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The environment of one line: the settings leading its arguments, taken off them, hold for
// its run and no longer; the variables get back what they held before.
class LineEnvironment {
public:
    // Takes the leading settings off `arguments` (after argv[0]) and makes them.
    explicit LineEnvironment(std::vector<std::string>& arguments)
    {
        auto first = arguments.begin() + 1;
        auto end = first;
        while (end != arguments.end() && IsSetting(*end)) {
            ++end;
        }
        for (auto word = first; word != end; ++word) {
            const size_t equals = word->find('=');
            const std::string name = word->substr(0, equals);
            const char* held = std::getenv(name.c_str());
            // Kept in the order made, so that a name set twice gets back its first value.
            held_.push_back({name, held != nullptr ? std::optional<std::string>(held) : std::nullopt});
            setenv(name.c_str(), word->c_str() + equals + 1, 1);
        }
        arguments.erase(first, end);
    }
    ~LineEnvironment()
    {
        for (auto setting = held_.rbegin(); setting != held_.rend(); ++setting) {
            if (setting->second) {
                setenv(setting->first.c_str(), setting->second->c_str(), 1);
            } else {
                unsetenv(setting->first.c_str());
            }
        }
    }
    LineEnvironment(const LineEnvironment&) = delete;
    LineEnvironment& operator=(const LineEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> held_;
};

// Says what failed, with the system's reason: false, for the line that could not be answered.
bool Complain(const char* tool, const char* what)
{
    std::fprintf(stderr, "%s: batch: %s: %s\n", tool, what, std::strerror(errno));
    return false;
}

}  // namespace

int RunBatch(std::FILE* in, const char* tool, CommandRun run)
{
    // Taken first: with standard output or error closed there is no stream to answer on or to
    // give back (a closed stream is refused, never answered into another).
    const int answers = AboveTheStreams(STDOUT_FILENO);
    const int messages = AboveTheStreams(STDERR_FILENO);
    CaughtStream out(STDOUT_FILENO);
    CaughtStream err(STDERR_FILENO);
    if (!out.Ready() || !err.Ready() || answers < 0 || messages < 0) {
        Complain(tool, "cannot catch a command's output");
        for (const int fd : {answers, messages}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        return 1;
    }
    // One line's run and its answer; false (said) when its output could not be caught.
    const auto answer = [&](const std::string& line) {
        if (line.find('\0') != std::string::npos) {
            // No argument of a start can hold one: the line is refused as a start refuses misuse.
            const std::string said = std::string(tool) + ": batch: a NUL byte in a command line\n";
            return WriteAll(answers, "status 2 out 0 err " + std::to_string(said.size()) + "\n" + said) ||
                   Complain(tool, "cannot write an answer");
        }
        std::vector<std::string> arguments = Arguments(tool, line);
        const LineEnvironment environment(arguments);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        FlushAll();
        if (!out.Take(answers) || !err.Take(messages)) {
            return Complain(tool, "cannot catch a command's output");
        }
        const int status = run(static_cast<int>(arguments.size()), argv.data());
        FlushAll();
        std::string printed;
        std::string said;
        if (!out.GiveBack(printed) || !err.GiveBack(said)) {
            return Complain(tool, "cannot read a command's output back");
        }
        const std::string head = "status " + std::to_string(status) + " out " + std::to_string(printed.size()) +
                                 " err " + std::to_string(said.size()) + "\n";
        return WriteAll(answers, head + printed + said) || Complain(tool, "cannot write an answer");
    };
    bool answered = true;
    std::string line;
    for (int c; answered && (c = std::fgetc(in)) != EOF;) {
        if (c == '\n') {
            answered = answer(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    // The last line may end without its line feed (an empty line is the tool without arguments).
    if (answered && !line.empty()) {
        answered = answer(line);
    }
    if (answered && std::ferror(in)) {
        answered = Complain(tool, "cannot read the command lines");
    }
    close(answers);
    close(messages);
    return answered ? 0 : 1;
}

}  // namespace vantor_render
