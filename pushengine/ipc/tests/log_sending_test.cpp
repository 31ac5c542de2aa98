// Application.SendLogFiles over real sockets, judged by the IPC client, beside a real mail
// account: the engine's packed logs (Python's zipfile reads the package and finds the rolled
// logs byte for byte) and the diagnostic block go into the account's Outbox as one message;
// every refusal sends nothing and packs nothing, and only the engine's own folders are mailed.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mail_ipc_fixture.h"
#include "kwd/host/write_faults.h"
#include "python_judge.h"
#include "testing/case_sample.h"

namespace yx::test::logs {

constexpr long long kInvalidParameter = 0xC0010002;
constexpr const char* kOutbox = "00000002";

class LogSending : public MailIPCTest {
protected:
    void SetUp() override
    {
        startServers(false);
        conn = connect(context->xml, "xml");
        std::filesystem::create_directories(host.HostPath("/Home/logs"));
    }
    json send(const json& account, const std::vector<std::pair<long long, json>>& message)
    {
        return ask(conn, "Application.SendLogFiles", list({account, intMap(message)}));
    }
    static std::string description(const json& answer)
    {
        const std::string text = resultOf(answer).value("desc", "");
        return text.substr(0, text.find(" [Err = "));
    }
    void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(host.HostPath(path), std::ios::binary) << bytes;
    }
    // The Outbox's messages of the account, whole.
    std::vector<json> outbox(uint8_t id)
    {
        std::vector<json> messages;
        const json listed = mailAsk(conn, "GetMessageList", {shortOf(id), str(kOutbox), null(), null()});
        for (const json& item : listed["data"].value("v", json::array()))
            messages.push_back(mailAsk(conn, "GetMessage", {shortOf(id), str(kOutbox), item, null(), null()})["data"]);
        return messages;
    }
    std::vector<std::string> packages()
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(host.HostPath("/Home/logs")))
            if (entry.path().extension() == ".zip")
                found.push_back(entry.path().string());
        return found;
    }
    int conn = 0;
};

std::string bytesOf(size_t count, unsigned seed)
{
    std::string bytes;
    for (size_t i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes += static_cast<char>(seed >> 16);
    }
    return bytes;
}

TEST_F(LogSending, TheLogsAndTheDiagnosticBlockGoOutAsOneMessageOfTheOutbox)
{
    const uint8_t named = addAccount(true, 3);
    const uint8_t bare = addAccount(false, 3);
    ui([&] { ASSERT_EQ(accountOf(named)->record().setAccountDisplayName(YxString(u"Work")), yx::kOk); });
    write("/Home/logs/yx-2026-12-30.log", bytesOf(70000, 1));
    write("/Home/logs/yx-2026-12-31.log", "short\n");
    write("/Home/logs/yx.log", "live, never packed\n");
    const json to = list({intMap({{Yx_KEY_MAIL_ADDRESS, str("support@relay.test")}})});

    const json answer = send(
        null(),
        {{Yx_KEY_MAIL_SUBJECT, str("Logs")}, {Yx_KEY_MAIL_BODY, str("Please look.")}, {Yx_KEY_MAIL_RECIPIENT_TO, to}});
    ASSERT_EQ(code(answer), 0) << answer.dump();

    const std::vector<json> sent = outbox(named);
    ASSERT_EQ(sent.size(), 1u);
    int status = 0;
    ui([&] { status = accountOf(named)->getAccountStatus(); });
    const std::string account = [&](uint8_t id, const std::string& name) {
        return "Account '" + name + "':\n    Instance id: " + std::to_string(id) +
               "\n    Email: user@acme.test\n    Status: " + std::to_string(status) +
               "\n    Has problematic service: false";
    }(named, "Work");
    const std::string block =
        "Please look.\n\n----------------------------------------\n\n"
        "Firmware Version: <null>\nBuild Version: <null>\nPhone Number: <null>\n"
        "Vendor: <null>\nModel: <null>\nLocale: <null>\nIP Address: <null>\n"
        "Identity: <null>\nHardware Id: <null>\nRelay Hostname: <null>\nRelay Port: 0\n"
        "Number of Accounts: 2\n" +
        account + "\n" + "Account '<null>':\n    Instance id: " + std::to_string(bare) +
        "\n    Email: user@acme.test\n    Status: " + std::to_string(status) + "\n    Has problematic service: false";
    EXPECT_EQ(valueAt(sent[0], Yx_KEY_MAIL_BODY), str(block)) << "a newline between accounts, none after the last";

    const json attachments = valueAt(sent[0], Yx_KEY_SYNC_ATTACHMENT_LIST).value("v", json::array());
    ASSERT_EQ(attachments.size(), 1u) << sent[0].dump();
    const std::vector<std::string> made = packages();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(valueAt(attachments[0], Yx_KEY_SYNC_FILENAME), str(std::filesystem::path(made[0]).filename().string()));
    const JudgeRun judged =
        runJudge(std::string(YX_IPC_JUDGES_DIR) + "/log_package_judge.py", {made[0], host.HostPath("/Home/logs")}, "");
    EXPECT_EQ(judged.exitStatus, 0);
    std::vector<std::string> lines = linesOf(judged.out);
    std::sort(lines.begin(), lines.end() - (lines.empty() ? 0 : 1));
    EXPECT_EQ(lines, (std::vector<std::string>{"yx-2026-12-30.log same", "yx-2026-12-31.log same", "crc ok"}))
        << "the rolled logs byte for byte, never the live one";
}

TEST_F(LogSending, WithoutLogsTheMessageCarriesTheBlockAloneAndTheEnginesFilesMayBeAttached)
{
    const uint8_t id = addAccount(true, 3);
    write("/Home/acct/settings-dump.txt", "engine data");
    const json attached = list({intMap({{Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, str("/Home/acct/settings-dump.txt")}}),
                                intMap({{Yx_KEY_SYNC_FILENAME, str("earlier.pdf")}})});
    ASSERT_EQ(code(send(shortOf(id), {{Yx_KEY_SYNC_ATTACHMENT_LIST, attached}, {Yx_KEY_MAIL_MEETING_DATA, null()}})),
              0);
    EXPECT_TRUE(packages().empty());
    const std::vector<json> sent = outbox(id);
    ASSERT_EQ(sent.size(), 1u);
    const std::string body = valueAt(sent[0], Yx_KEY_MAIL_BODY).value("v", "");
    EXPECT_EQ(body.rfind("\n\n----------------------------------------\n\nFirmware Version: ", 0), 0u)
        << "no body: the block alone";
    const json attachments = valueAt(sent[0], Yx_KEY_SYNC_ATTACHMENT_LIST).value("v", json::array());
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(valueAt(attachments[0], Yx_KEY_SYNC_FILENAME), str("settings-dump.txt"));
    EXPECT_EQ(valueAt(attachments[1], Yx_KEY_SYNC_FILENAME), str("earlier.pdf"));
}

// Each refusal ends the command before anything is packed or sent. A client names the paths
// it attaches: only files of the engine's log and data folders are its to mail out.
TEST_F(LogSending, RefusalsSendNothingAndPackNothing)
{
    write("/Home/logs/yx-2026-12-30.log", "rolled\n");
    const json nothing = send(shortOf(0), {});
    EXPECT_EQ(code(nothing), 100);
    EXPECT_EQ(result(nothing), kNotFound);
    EXPECT_EQ(description(nothing), "no active mail service");
    EXPECT_EQ(description(send(null(), {})), "no active mail service");

    const uint8_t id = addAccount(true, 3);
    std::filesystem::create_directories(host.HostPath("/Media/private"));
    write("/Media/private/photo.jpg", "someone's photo");
    write("/Home/Druvan.cfg", "relay_name=relay\n");
    const auto attaching = [](const std::string& path) {
        return list({intMap({{Yx_KEY_MAIL_ATTACHMENT_LOCAL_PATH, str(path)}})});
    };
    struct Row {
        json account;
        json attachments;
        long long code, result;
        std::string text;
    };
    const std::string notReadable = " is not in a folder it may be read from";
    const Row rows[] = {
        {shortOf(77), list(), 302, kNotFound, "no such account or service."},
        {shortOf(id), num("int", 3), 101, kInvalidParameter, "malformed attachment list"},
        {shortOf(id), list({str("/Home/logs/yx-2026-12-30.log")}), 101, kInvalidParameter, "malformed attachment"},
        {shortOf(id), attaching("/Home/logs/none.log"), 101, kInvalidParameter,
         "attachment file /Home/logs/none.log not found"},
        {null(), attaching("/Media/private/photo.jpg"), 101, kInvalidParameter,
         "attachment file /Media/private/photo.jpg" + notReadable},
        {null(), attaching("/Home/logs/../Druvan.cfg"), 101, kInvalidParameter,
         "attachment file /Home/logs/../Druvan.cfg" + notReadable},
        {null(), attaching("/Home/Druvan.cfg"), 101, kInvalidParameter,
         "attachment file /Home/Druvan.cfg" + notReadable},
        {null(), attaching("/Home/logsx/a.log"), 101, kInvalidParameter,
         "attachment file /Home/logsx/a.log" + notReadable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const json answer = send(row.account, {{Yx_KEY_SYNC_ATTACHMENT_LIST, row.attachments}});
        EXPECT_EQ(code(answer), row.code);
        EXPECT_EQ(result(answer), row.result);
        EXPECT_EQ(description(answer), row.text);
    }
    EXPECT_TRUE(outbox(id).empty());
    EXPECT_TRUE(packages().empty());
}

}  // namespace yx::test::logs

namespace yx::test::logs {

// A write that fails at any step of SendLogFiles (packing the logs, storing the message in
// the Outbox): an OK answer means the message and its package are in the Outbox, and a
// refusal leaves neither a message nor a package behind.
TEST_F(LogSending, AFailedWriteAtAnyStepIsAnsweredAsItEnded)
{
    const uint8_t id = addAccount(true, 3);
    const auto listed = [&] {
        const json answer = mailAsk(conn, "GetMessageList", {shortOf(id), str(kOutbox), null(), null()})["data"];
        return answer.is_object() ? answer.value("v", json::array()) : json::array();
    };
    long steps = 0;
    const auto sendOnce = [&](long failAt) {
        Kwd::Host::WriteFaults::Reset();
        write("/Home/logs/yx-2026-12-30.log", bytesOf(5000, 3));
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(failAt);
        const json answer = send(shortOf(id), {{Yx_KEY_MAIL_SUBJECT, str("Logs")}});
        steps = Kwd::Host::WriteFaults::Steps();
        Kwd::Host::WriteFaults::Reset();
        return answer;
    };
    ASSERT_EQ(code(sendOnce(0)), 0);
    ASSERT_EQ(code(sendOnce(0)), 0);
    ASSERT_GT(steps, 0);
    const long total = steps;
    const case_sample::Sample sample(case_sample::CurrentTest(), static_cast<size_t>(total), 16);
    for (long n = 1; n <= total; ++n) {
        if (!sample.takes(static_cast<size_t>(n - 1)))
            continue;
        SCOPED_TRACE(n);
        const json before = listed();
        const std::vector<std::string> packagesBefore = packages();
        const json answer = sendOnce(n);
        json added = json::array();
        for (const json& item : listed())
            if (std::find(before.begin(), before.end(), item) == before.end())
                added.push_back(item);
        if (code(answer) != 0) {
            EXPECT_EQ(code(answer), 100) << answer.dump();
            const std::string text = description(answer);
            EXPECT_TRUE(text == "failed to pack the log files" || text == "failed to send message") << text;
            EXPECT_TRUE(added.empty()) << "a refusal sends nothing";
            for (const std::string& package : packages())
                EXPECT_NE(std::find(packagesBefore.begin(), packagesBefore.end(), package), packagesBefore.end())
                    << package << " is left by a refusal";
            continue;
        }
        ASSERT_EQ(added.size(), 1u) << answer.dump();
        const json message = mailAsk(conn, "GetMessage", {shortOf(id), str(kOutbox), added[0], null(), null()})["data"];
        const json attachments = valueAt(message, Yx_KEY_SYNC_ATTACHMENT_LIST).value("v", json::array());
        ASSERT_EQ(attachments.size(), 1u) << "an OK message carries its package: " << message.dump();
        const std::string name = valueAt(attachments[0], Yx_KEY_SYNC_FILENAME).value("v", "");
        EXPECT_EQ(std::filesystem::path(name).extension(), ".zip") << name;
        EXPECT_TRUE(std::filesystem::exists(host.HostPath("/Home/logs/" + name))) << name;
    }
}

}  // namespace yx::test::logs
