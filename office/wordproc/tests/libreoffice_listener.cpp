#include "libreoffice_listener.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

extern char** environ;

namespace wordproc_testing {
namespace {

void CheckField(const std::string& field)
{
    if (field.find_first_of("\t\n") != std::string::npos) {
        throw std::invalid_argument("a tab or line break in '" + field + "'");
    }
}

}  // namespace

LibreOfficeListener::LibreOfficeListener(std::string program, int convert_seconds)
    : program_(std::move(program)), convert_seconds_(convert_seconds)
{}

// The socket, not a pipe, is the converter's standard input and output: a write to a converter
// that has died fails with EPIPE instead of a signal that would end the test program.
LibreOfficeListener::~LibreOfficeListener()
{
    if (socket_ >= 0) {
        ::close(socket_);  // its end of input: the converter stops LibreOffice and exits
    }
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::vector<std::string> LibreOfficeListener::Convert(const std::vector<std::string>& documents,
                                                      const std::string& folder, const std::string& infilter)
{
    CheckField(infilter);
    CheckField(folder);
    std::string request = infilter + "\t" + folder;
    for (const std::string& document : documents) {
        CheckField(document);
        request += "\t" + document;
    }
    if (documents.empty()) {
        return {};
    }
    std::lock_guard<std::mutex> hold(lock_);
    if (socket_ < 0 && error_.empty()) {
        Start();
    }
    if (error_.empty()) {
        Send(request + "\n");
    }
    std::vector<std::string> answers;
    while (error_.empty() && answers.size() < documents.size()) {
        const std::string line = ReadLine();
        if (line.rfind("error ", 0) == 0) {
            error_ = line.substr(6);
        } else if (error_.empty()) {
            answers.push_back(line == "ok" ? std::string() : line.substr(line.find(' ') + 1));
        }
    }
    if (!error_.empty()) {
        throw std::runtime_error("LibreOffice's listener: " + error_);
    }
    return answers;
}

void LibreOfficeListener::Start()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        error_ = std::string("socketpair: ") + std::strerror(errno);
        return;
    }
    const std::string parent = std::to_string(::getpid());
    char python[] = VORN_SYSTEM_PYTHON;
    char script[] = LIBREOFFICE_LISTENER_SCRIPT;
    const std::string seconds = std::to_string(convert_seconds_);
    std::vector<char*> argv{python, script, const_cast<char*>(parent.c_str()), const_cast<char*>(program_.c_str())};
    if (convert_seconds_ > 0) {
        argv.push_back(const_cast<char*>(seconds.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const int failure = ::posix_spawn(&pid_, python, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (failure != 0) {
        pid_ = -1;
        ::close(ends[0]);
        error_ = std::string("cannot start " VORN_SYSTEM_PYTHON ": ") + std::strerror(failure);
        return;
    }
    socket_ = ends[0];
}

void LibreOfficeListener::Send(const std::string& request)
{
    for (size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(socket_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error_ = "the converter went away (" + std::string(std::strerror(errno)) + ")";
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

std::string LibreOfficeListener::ReadLine()
{
    for (;;) {
        const size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        char chunk[4096];
        const ssize_t n = ::recv(socket_, chunk, sizeof(chunk), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error_ = "the converter ended without answering (its messages are on the test's error output)";
            return std::string();
        }
        buffered_.append(chunk, static_cast<size_t>(n));
    }
}

std::vector<std::string> ConvertWithListener(const std::vector<std::string>& documents, const std::string& folder,
                                             const std::string& infilter)
{
    static LibreOfficeListener listener;
    return listener.Convert(documents, folder, infilter);
}

}  // namespace wordproc_testing
