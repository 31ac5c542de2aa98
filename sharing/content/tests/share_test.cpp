#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/upload_request.h"
#include "content/web2mobile_content_manager.h"
#include "kwdhost/host.h"
#include "tools_common/run_command.h"
#include "vexel_testing/vexel_fixture_client.h"

using Kwd::RequestId;
using Kwd::Base::String;
using Vexel::Web2MobileContentManager;

namespace {

// A device with the content database, the sharing service stand-in, and the user events
// the manager posted.
class Share : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(fixture.HttpPort(), 0);
        host.Call([&] {
            ASSERT_EQ(manager.Construct(), E_SUCCESS);
            manager.SetUserEventSink([this](RequestId id, Kwd::Base::Collection::IList*) { events.push_back(id); });
            manager.SetShareService({String(fixture.Url("/content/push").c_str()), L"Bearer t0ken", L"dev<&>1", L""});
        });
    }

    struct Row {
        std::string id;
        int type;
        std::string title;
        std::string description;
    };

    void GiveRow(const std::string& id, int type, const std::string& title, const std::string& description)
    {
        GiveRows({{id, type, title, description}});
    }

    // All in one transaction, so that a long table costs one run of sqlite3.
    void GiveRows(const std::vector<Row>& rows)
    {
        std::string sql = "BEGIN;";
        for (const Row& row : rows) {
            sql +=
                "INSERT INTO contents (cntid, typeid, timestamp, hrefpage, hrefcontent, title, "
                "itemdesc, listheight, filepath, viewcnt) VALUES (" +
                Quoted(row.id) + "," + std::to_string(row.type) + ",1,'http://p/" + row.id + "','http://c/" + row.id +
                "'," + Quoted(row.title) + "," + Quoted(row.description) + ",100,'/Home/C/',0);";
        }
        sql += "COMMIT;";
        auto outcome = vorn::tools::run_command("sqlite3 -batch " +
                                                vorn::tools::shell_quoted(host.HostPath("/Home/vexel_contents.db3")) +
                                                " " + vorn::tools::shell_quoted(sql));
        ASSERT_EQ(outcome.exit_code, 0);
    }

    // A text literal of any bytes (a NUL, invalid UTF-8), as a row written by the app may hold.
    static std::string Quoted(const std::string& text)
    {
        static const char kHex[] = "0123456789ABCDEF";
        std::string out = "CAST(X'";
        for (char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
        return out + "' AS TEXT)";
    }

    bool Share1(const std::string& id, const std::vector<String>& buddies)
    {
        bool ok = false;
        host.Call([&] { ok = manager.RequestShare({{String(id.c_str())}}, buddies); });
        return ok;
    }

    bool WaitUntilDone()
    {
        return host.WaitFor([&] {
            bool running = true;
            host.Call([&] { running = manager.IsProgressingShare(); });
            return !running;
        });
    }

    kwdhost::Host host;
    VexelFixture fixture;
    Web2MobileContentManager manager;
    std::vector<RequestId> events;
};

// The service reads back, through xml.etree, exactly the stored texts, whatever they hold.
TEST_F(Share, TheServiceReadsTheStoredContentForEveryType)
{
    struct Case {
        int type;
        const char* letter;
        std::string title;
        std::string description;
    };
    const Case cases[] = {
        {1, "U", "a link", "plain"},
        {2, "I", "pic ]]> end", "x]]>y]]>z"},
        {3, "T", "<b>&amp;</b>", "line one\nline two ]]"},
        {4, "V", "]]>", "]]]]>>"},
        {5, "M", "map", "{37.5,127.0} Seoul"},
        {6, "P", "phone", "+82 10"},
    };
    for (const Case& c : cases) {
        const std::string id = "c" + std::to_string(c.type);
        GiveRow(id, c.type, c.title, c.description);
        events.clear();
        ASSERT_TRUE(Share1(id, {L"ann", L"b&b", L"c<d>"}));
        ASSERT_TRUE(WaitUntilDone());
        EXPECT_EQ(events, std::vector<RequestId>{9951});
        const nlohmann::json request = fixture.Requests().back();
        EXPECT_EQ(request["method"], "POST");
        EXPECT_EQ(request["path"], "/content/push");
        EXPECT_EQ(request["headers"]["Authorization"], "Bearer t0ken");
        ASSERT_TRUE(request.contains("upload")) << request.dump();
        const nlohmann::json& upload = request["upload"];
        ASSERT_FALSE(upload.contains("error")) << upload.dump();
        EXPECT_EQ(upload["type"], c.letter);
        EXPECT_EQ(upload["deviceID"], "dev<&>1");
        EXPECT_EQ(upload["postType"], "device");
        EXPECT_EQ(upload["title"], c.title);
        EXPECT_EQ(upload["description"], c.description);
        EXPECT_EQ(upload["pageURL"], "http://p/" + id);
        EXPECT_EQ(upload["contentURL"], "http://c/" + id);
        EXPECT_EQ(upload["shareUsers"], (nlohmann::json{"ann", "b&b", "c<d>"}));
    }
}

// Whatever a title or description holds, the body parses through xml.etree: what XML cannot
// carry is dropped, unreadable bytes read as U+FFFD, and a "]]>" never ends a section early,
// not even one a dropped control had kept apart.
TEST_F(Share, EveryBodyParsesWhateverTheTextHolds)
{
    struct Case {
        std::string text;
        std::string read;
    };
    std::vector<Case> cases;
    for (char control = 0; control < 0x20; ++control) {
        const std::string text = "a" + std::string(1, control) + "b";
        const char* read = control == '\t' ? "a\tb" : control == '\n' || control == '\r' ? "a\nb" : "ab";
        cases.push_back({text, read});
    }
    const Case others[] = {
        {"a\r\nb\n\rc", "a\nb\n\nc"},  // XML reads every line end as one line feed
        {"]]>", "]]>"},
        {"x]\x01]>y]]\x1b>", "x]]>y]]>"},
        {"del\x7F c1\xC2\x85", "del\x7F c1\xC2\x85"},  // both are XML characters
        // The database reads these as U+FFFD; the share's buddy below carries U+FFFE itself.
        {"\xEF\xBF\xBE-\xEF\xBF\xBF", "\xEF\xBF\xBD-\xEF\xBF\xBD"},
        {"lone \xED\xA0\x80 surrogate", "lone \xEF\xBF\xBD surrogate"},
        {"bad \xFF\xC3", "bad \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    cases.insert(cases.end(), std::begin(others), std::end(others));
    std::vector<Row> rows;
    for (std::size_t at = 0; at < cases.size(); ++at) {
        rows.push_back({"h" + std::to_string(at), 3, cases[at].text, "d " + cases[at].text});
    }
    GiveRows(rows);
    for (std::size_t at = 0; at < cases.size(); ++at) {
        const Case& c = cases[at];
        SCOPED_TRACE(testing::PrintToString(c.text));
        ASSERT_TRUE(Share1(rows[at].id, {L"ann"}));
        ASSERT_TRUE(WaitUntilDone());
        const nlohmann::json upload = fixture.Requests().back()["upload"];
        if (upload.contains("error")) {
            ADD_FAILURE() << upload.dump();
            continue;
        }
        EXPECT_EQ(upload["title"], c.read);
        EXPECT_EQ(upload["description"], "d " + c.read);
    }
    // A buddy id holding a NUL, a control, U+FFFE and U+FFFF goes through the escaped path.
    const String buddy(std::u16string(u"b\xFFFF\x01\0y\xFFFE", 6));
    ASSERT_TRUE(Share1(rows[0].id, {L"ann", buddy}));
    ASSERT_TRUE(WaitUntilDone());
    const nlohmann::json upload = fixture.Requests().back()["upload"];
    ASSERT_FALSE(upload.contains("error")) << upload.dump();
    EXPECT_EQ(upload["shareUsers"], nlohmann::json::array({"ann", "by"}));
}

// Empty lists send nothing (9953). A share asked while one runs waits behind it and goes
// once that one ends, whatever its answer: every content handed over reaches the service,
// in order; one whose content is gone by then fails alone (9952).
TEST_F(Share, EmptyListsSendNothingAndARunningShareQueuesTheNext)
{
    GiveRow("a1", 3, "t", "first");
    GiveRow("a2", 3, "t", "second");
    EXPECT_TRUE(Share1("a1", {}));
    host.Call([&] { EXPECT_TRUE(manager.RequestShare({}, {L"ann"})); });
    EXPECT_EQ(events, (std::vector<RequestId>{9953, 9953}));
    EXPECT_TRUE(fixture.Requests().empty());

    const nlohmann::json firstAnswers[] = {{{"status", 200}, {"delay_ms", 300}}, {{"status", 500}, {"delay_ms", 300}}};
    for (const nlohmann::json& first : firstAnswers) {
        SCOPED_TRACE(first.dump());
        fixture.Script("/content/push", {first, {{"status", 200}}});
        const std::size_t before = fixture.Requests().size();
        events.clear();
        EXPECT_TRUE(Share1("a1", {L"ann"}));
        EXPECT_TRUE(Share1("gone", {L"bob"}));
        EXPECT_TRUE(Share1("a2", {L"bob", L"cy"}));
        ASSERT_TRUE(host.WaitFor([&] { return fixture.Requests().size() == before + 2; }));
        ASSERT_TRUE(WaitUntilDone());
        const nlohmann::json requests = fixture.Requests();
        ASSERT_EQ(requests.size(), before + 2);
        EXPECT_EQ(requests[before]["upload"]["description"], "first");
        EXPECT_EQ(requests[before]["upload"]["shareUsers"], nlohmann::json::array({"ann"}));
        EXPECT_EQ(requests[before + 1]["upload"]["description"], "second");
        EXPECT_EQ(requests[before + 1]["upload"]["shareUsers"], nlohmann::json::array({"bob", "cy"}));
        std::vector<RequestId> expected = {9951, 9951, 9951};
        if (first.value("status", 0) != 200) {
            expected.push_back(9952);
        }
        expected.push_back(9952);  // the content gone
        EXPECT_EQ(events, expected);
    }
}

TEST_F(Share, AShareThatCannotGoOrIsRefusedIsAFailure)
{
    GiveRow("a1", 3, "t", "d");
    // No such content: nothing is sent.
    EXPECT_FALSE(Share1("missing", {L"ann"}));
    EXPECT_EQ(events, std::vector<RequestId>{9952});
    // The service refuses, or drops the connection.
    for (const nlohmann::json& answer : {nlohmann::json{{"status", 500}}, nlohmann::json{{"drop", true}}}) {
        fixture.Script("/content/push", {answer});
        events.clear();
        EXPECT_TRUE(Share1("a1", {L"ann"}));
        ASSERT_TRUE(WaitUntilDone());
        EXPECT_EQ(events, (std::vector<RequestId>{9951, 9952})) << answer.dump();
    }
    // No service address: nothing can be sent.
    host.Call([&] { manager.SetShareService({L"", L"", L"", L""}); });
    events.clear();
    EXPECT_FALSE(Share1("a1", {L"ann"}));
    EXPECT_EQ(events, std::vector<RequestId>{9952});
}

TEST(UploadRequest, ACdataSectionNeverEndsInsideTheText)
{
    struct Case {
        std::string text;
        std::string section;
    };
    const Case cases[] = {
        {"", "<![CDATA[]]>"},
        {"plain", "<![CDATA[plain]]>"},
        {"]]>", "<![CDATA[]]]]><![CDATA[>]]>"},
        {"a]]>b]]>", "<![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]>"},
        {"]]]>", "<![CDATA[]]]]]><![CDATA[>]]>"},
        {"]] >", "<![CDATA[]] >]]>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Vexel::CdataSection(c.text), c.section) << c.text;
    }
    EXPECT_EQ(Vexel::EscapeXmlText("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&apos;");
}

}  // namespace
