#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "net/http/trust_stores.h"
#include "tls_certificate.h"

using Kwd::Net::Http::Internal::TrustStores;

namespace {

struct Outcome {
    bool exited = false;  // within the time given
    int status = 0;
    std::string terminal;  // what it wrote to its terminal
};

// Runs `body` in a child whose controlling terminal is a new pseudo-terminal, as a phone
// started from a developer's shell has one; its exit status is what `body` returns.
Outcome OnATerminal(const std::function<int()>& body)
{
    int terminal = -1;
    pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        ::_exit(body());
    }
    Outcome outcome;
    if (child < 0) {
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{terminal, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;  // still there: it waits on its terminal
        }
        char bytes[256];
        ssize_t got = ::read(terminal, bytes, sizeof(bytes));
        if (got <= 0) {
            outcome.exited = true;  // the child's side closed with it
            break;
        }
        outcome.terminal.append(bytes, static_cast<std::size_t>(got));
    }
    if (!outcome.exited) {
        ::kill(child, SIGKILL);
    }
    ::waitpid(child, &outcome.status, 0);
    ::close(terminal);
    return outcome;
}

}  // namespace

// A text makes a store only when each of its blocks reads, and reading one never asks anyone
// for a pass phrase: a block locked by one refuses the text, with a terminal there to ask on.
TEST(TrustStores, EveryBlockReadsOrTheTextMakesNoStore)
{
    TestCertificate pair;
    ASSERT_TRUE(pair.Make());
    const std::string certificate = ReadText(pair.certificate);
    const std::string key = ReadText(pair.key);
    const std::string begin = "-----BEGIN CERTIFICATE-----\n";
    const std::string locked = Locked(certificate);
    // clang-format off
    struct { const char* what; std::string text; bool store; } cases[] = {
        {"nothing",                            "",                                                       true},
        {"text without blocks",                "not a certificate\n",                                   true},
        {"a certificate",                      certificate,                                              true},
        {"a certificate and its key",          certificate + key,                                        true},
        {"a block of another kind",            "-----BEGIN NOTE-----\naGk=\n-----END NOTE-----\n",      true},
        {"a cut block",                        certificate.substr(0, certificate.size() / 2),            false},
        {"a block without its end",            certificate.substr(0, certificate.find("-----END")),      false},
        {"a block that is not base64",         begin + "*not base64*\n-----END CERTIFICATE-----\n",      false},
        {"a certificate block holding a key",  begin + key.substr(key.find('\n') + 1, key.find("-----END") - key.find('\n') - 1) +
                                               "-----END CERTIFICATE-----\n",                           false},
        {"a locked certificate",               locked,                                                   false},
        {"a good certificate, then a locked one", certificate + locked,                                  false},
    };
    // clang-format on
    Outcome outcome = OnATerminal([&] {
        int wrong = 0;
        TrustStores stores;
        for (const auto& c : cases) {
            if ((stores.For(c.text) != nullptr) != c.store) {
                std::fprintf(stderr, "[wrong: %s]\n", c.what);
                ++wrong;
            }
        }
        return wrong;
    });
    ASSERT_TRUE(outcome.exited) << "still waiting on its terminal after: " << outcome.terminal;
    EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0) << outcome.terminal;
    EXPECT_EQ(outcome.terminal.find("phrase"), std::string::npos) << outcome.terminal;
    EXPECT_EQ(outcome.terminal.find("wrong"), std::string::npos) << outcome.terminal;
}
