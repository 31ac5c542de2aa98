#include "testing/judge_host.h"

#include <pthread.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tools_common/run_command.h"

extern char** environ;

namespace judge_host {
namespace {

// The interpreter of this process, started on the first question.
struct Host {
    pid_t owner = 0;  // the process that started it: a forked child must not share its socket
    pid_t pid = -1;
    int socket = -1;
};

Host host;

// One question at a time on the socket, whichever thread asks. A child forked while another
// thread held it finds it free: the parent's interpreter is not the child's.
pthread_mutex_t asking = PTHREAD_MUTEX_INITIALIZER;
[[maybe_unused]] const int freedInForkedChildren =
    pthread_atfork(nullptr, nullptr, [] { pthread_mutex_init(&asking, nullptr); });

struct Asking {
    Asking() { pthread_mutex_lock(&asking); }
    ~Asking() { pthread_mutex_unlock(&asking); }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;
};

void stop()
{
    if (host.pid <= 0)
        return;
    close(host.socket);
    if (host.owner == getpid())
        waitpid(host.pid, nullptr, 0);
    host = Host{};
}

// At the program's exit the interpreter is told to end (EOF) and waited for, so that no
// interpreter outlives its test and its time counts as the test's.
struct StopAtExit {
    ~StopAtExit() { stop(); }
} stopAtExit;

bool start()
{
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (child == 0) {
        dup2(ends[1], 0);
        dup2(ends[1], 1);
        execl(VORN_JUDGE_PYTHON, VORN_JUDGE_PYTHON, VORN_JUDGE_HOST_SCRIPT, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    host = Host{getpid(), child, ends[0]};
    return true;
}

void appendField(std::string* request, const std::string& field)
{
    *request += std::to_string(field.size()) + "\n" + field;
}

bool sendAll(const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = send(host.socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool readLine(std::string* line)
{
    line->clear();
    for (char c; recv(host.socket, &c, 1, 0) == 1;) {
        if (c == '\n')
            return true;
        *line += c;
    }
    return false;
}

bool readBytes(size_t count, std::string* bytes)
{
    bytes->resize(count);
    for (size_t got = 0; got < count;) {
        const ssize_t n = recv(host.socket, bytes->data() + got, count - got, 0);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

JudgeRun runJudge(const std::string& script, const std::vector<std::string>& arguments, const std::string& input,
                  Errors errors)
{
    const Asking oneAtATime;
    if (host.pid > 0 && host.owner != getpid())
        host = Host{};  // the parent's: left to the parent
    if (host.pid <= 0 && !start())
        return {-1, {}};
    std::vector<std::string> fields{std::filesystem::current_path().string(), script, input,
                                    errors == Errors::kWithOutput ? "12" : "1", std::to_string(arguments.size())};
    fields.insert(fields.end(), arguments.begin(), arguments.end());
    for (char** entry = environ; *entry; ++entry)
        fields.emplace_back(*entry);
    std::string request;
    appendField(&request, std::to_string(fields.size()));
    for (const std::string& field : fields)
        appendField(&request, field);
    std::string status, length, out;
    if (!sendAll(request) || !readLine(&status) || !readLine(&length) || !readBytes(std::stoul(length), &out)) {
        stop();  // the interpreter ended: the next question starts another
        return {-1, {}};
    }
    return {std::stoi(status), std::move(out)};
}

JudgeRun runJudgeLine(const std::string& line, Errors errors)
{
    std::vector<std::string> words;
    if (splitPlainWords(line, &words) && !words.empty()) {
        const std::string script = words.front();
        words.erase(words.begin());
        return runJudge(script, words, {}, errors);
    }
    vorn::tools::CommandOutcome outcome = vorn::tools::run_command(
        std::string(VORN_JUDGE_PYTHON) + " " + line + (errors == Errors::kWithOutput ? " 2>&1" : ""));
    return {outcome.exit_code, std::move(outcome.out)};
}

bool splitPlainWords(const std::string& line, std::vector<std::string>* words)
{
    words->clear();
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            quoted = c != '\'';
            if (quoted)
                words->back() += c;
            continue;
        }
        if (c == ' ' || c == '\t') {
            inWord = false;
            continue;
        }
        if (std::strchr("<>|&;$`\"\\()*?[]{}~#!\n", c))
            return false;
        if (!inWord)
            words->emplace_back();
        inWord = true;
        if (c == '\'')
            quoted = true;
        else
            words->back() += c;
    }
    return !quoted;
}

}  // namespace judge_host
