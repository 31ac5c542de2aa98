// How the tests of one program share a stand-in: one holder at a time, made fresh before each
// next holder, and started anew when it cannot be.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kwdhost/lent_server.h"

namespace {

// A stand-in that only answers the control socket's `fresh`, as its first argument says
// ("ok" with the count of its fresh starts as its "port", or anything else for a refusal),
// and tells its process id and its folder.
constexpr const char* kStandIn = R"(
import itertools, json, os, socket, sys
listener = socket.create_server(("127.0.0.1", 0))
print(json.dumps({"control": listener.getsockname()[1], "port": 0, "pid": os.getpid(), "folder": sys.argv[-1]}),
      flush=True)
for count in itertools.count(1):
    connection, _ = listener.accept()
    with connection:
        connection.makefile().readline()
        answer = {"ok": True, "port": count} if sys.argv[1] == "ok" else {"error": "refused"}
        connection.sendall((json.dumps(answer) + "\n").encode())
)";

// `tag` makes a command no other test starts, whose stand-ins no other test left idle.
std::vector<std::string> StandIn(const std::string& fresh, const std::string& tag = "")
{
    std::vector<std::string> argv{"/usr/bin/python3", "-c", kStandIn, fresh};
    if (!tag.empty()) {
        argv.push_back(tag);
    }
    return argv;
}

struct Told {
    int pid = 0;
    std::string folder;
    int port = -1;
    int control = 0;
};

Told TellOf(const kwdhost::LentServer& server)
{
    const nlohmann::json info = nlohmann::json::parse(server.Info(), nullptr, false);
    return info.is_object()
               ? Told{info.value("pid", 0), info.value("folder", ""), info.value("port", -1), info.value("control", 0)}
               : Told{};
}

TEST(LentServer, TheNextHolderTakesTheSameStandInMadeFresh)
{
    Told first;
    {
        kwdhost::LentServer server(StandIn("ok", "same"));
        first = TellOf(server);
        ASSERT_NE(first.pid, 0);
        EXPECT_TRUE(std::filesystem::is_directory(first.folder)) << first.folder;
    }
    kwdhost::LentServer again(StandIn("ok", "same"));
    EXPECT_EQ(TellOf(again).pid, first.pid);
    EXPECT_EQ(TellOf(again).folder, first.folder);
    EXPECT_EQ(TellOf(again).port, first.port + 1) << "the port its fresh start named";
}

TEST(LentServer, HoldersAtOnceEachHaveTheirOwn)
{
    std::optional<kwdhost::LentServer> one(std::in_place, StandIn("ok", "at once"));
    kwdhost::LentServer two(StandIn("ok", "at once"));
    const Told toldOne = TellOf(*one), toldTwo = TellOf(two);
    EXPECT_NE(toldOne.pid, toldTwo.pid);
    EXPECT_NE(toldOne.folder, toldTwo.folder);
    // Another command is another stand-in, even while one of the first is idle.
    one.reset();
    kwdhost::LentServer other(StandIn("no", "at once"));
    EXPECT_NE(TellOf(other).pid, toldOne.pid);
    EXPECT_NE(TellOf(other).pid, toldTwo.pid);
}

TEST(LentServer, AStandInThatCannotBeMadeFreshIsReplaced)
{
    Told first;
    {
        kwdhost::LentServer server(StandIn("refuse"));
        first = TellOf(server);
    }
    kwdhost::LentServer next(StandIn("refuse"));
    EXPECT_NE(TellOf(next).pid, first.pid);
    EXPECT_NE(TellOf(next).pid, 0);
    EXPECT_FALSE(std::filesystem::exists(first.folder)) << "the replaced stand-in's folder goes with it";
}

// Another server that took the control port of an ended stand-in: it answers every line it is
// sent as a stand-in made fresh would.
class Impostor {
public:
    explicit Impostor(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<unsigned short>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listening_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 4) == 0;
        thread_ = std::thread([this] {
            for (int client; (client = ::accept(fd_, nullptr, nullptr)) >= 0; ::close(client)) {
                char c = 0;
                while (::read(client, &c, 1) == 1 && c != '\n') {
                }
                const std::string answer = R"({"ok": true, "port": 77})"
                                           "\n";
                (void)!::write(client, answer.data(), answer.size());
            }
        });
    }
    ~Impostor()
    {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    bool Listening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
    std::thread thread_;
};

// A stand-in that ended while it was lent (its control port since taken by another server),
// or that stops answering (stopped, as a wedged one is), is replaced by the next holder rather
// than waited for or taken for made fresh. One stopped is let go on again
// after a while if it is still waited for: the wait that never ends would otherwise be the
// test's time-out, and the stand-in's own answer then makes the test fail.
TEST(LentServer, AStandInThatEndedOrStopsAnsweringIsReplaced)
{
    for (const int signal : {SIGKILL, SIGSTOP}) {
        SCOPED_TRACE(strsignal(signal));
        Told first;
        {
            kwdhost::LentServer server(StandIn("ok", strsignal(signal)));
            first = TellOf(server);
            ASSERT_GT(first.pid, 0);
            ASSERT_EQ(::kill(first.pid, signal), 0);
            siginfo_t ended{};
            if (signal == SIGKILL) {
                ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(first.pid), &ended, WEXITED | WNOWAIT), 0);
            }
        }
        std::optional<Impostor> impostor;
        if (signal == SIGKILL) {
            impostor.emplace(first.control);
            ASSERT_TRUE(impostor->Listening());
        }
        std::mutex lock;
        std::condition_variable changed;
        bool taken = false;
        std::thread release([&] {
            std::unique_lock<std::mutex> hold(lock);
            if (!changed.wait_for(hold, std::chrono::seconds(5), [&] { return taken; })) {
                ::kill(first.pid, SIGCONT);
            }
        });
        const auto start = std::chrono::steady_clock::now();
        kwdhost::LentServer next(StandIn("ok", strsignal(signal)), std::chrono::milliseconds(500));
        {
            std::lock_guard<std::mutex> hold(lock);
            taken = true;
        }
        changed.notify_all();
        release.join();
        EXPECT_NE(TellOf(next).pid, first.pid);
        EXPECT_GT(TellOf(next).pid, 0);
        EXPECT_NE(TellOf(next).port, 77) << "the impostor was taken for the stand-in";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(std::filesystem::exists(first.folder)) << "the replaced stand-in's folder goes with it";
    }
}

}  // namespace
