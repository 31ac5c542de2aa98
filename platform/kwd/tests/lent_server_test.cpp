// How the tests of one program share a stand-in: one holder at a time, made fresh before each
// next holder, and started anew when it cannot be.
#include <filesystem>
#include <optional>
#include <string>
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

std::vector<std::string> StandIn(const std::string& fresh) { return {"/usr/bin/python3", "-c", kStandIn, fresh}; }

struct Told {
    int pid = 0;
    std::string folder;
    int port = -1;
};

Told TellOf(const kwdhost::LentServer& server)
{
    const nlohmann::json info = nlohmann::json::parse(server.Info(), nullptr, false);
    return info.is_object() ? Told{info.value("pid", 0), info.value("folder", ""), info.value("port", -1)} : Told{};
}

TEST(LentServer, TheNextHolderTakesTheSameStandInMadeFresh)
{
    Told first;
    {
        kwdhost::LentServer server(StandIn("ok"));
        first = TellOf(server);
        ASSERT_NE(first.pid, 0);
        EXPECT_TRUE(std::filesystem::is_directory(first.folder)) << first.folder;
    }
    kwdhost::LentServer again(StandIn("ok"));
    EXPECT_EQ(TellOf(again).pid, first.pid);
    EXPECT_EQ(TellOf(again).folder, first.folder);
    EXPECT_EQ(TellOf(again).port, first.port + 1) << "the port its fresh start named";
}

TEST(LentServer, HoldersAtOnceEachHaveTheirOwn)
{
    std::optional<kwdhost::LentServer> one(std::in_place, StandIn("ok"));
    kwdhost::LentServer two(StandIn("ok"));
    const Told toldOne = TellOf(*one), toldTwo = TellOf(two);
    EXPECT_NE(toldOne.pid, toldTwo.pid);
    EXPECT_NE(toldOne.folder, toldTwo.folder);
    // Another command is another stand-in, even while one of the first is idle.
    one.reset();
    kwdhost::LentServer other(StandIn("no"));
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

}  // namespace
