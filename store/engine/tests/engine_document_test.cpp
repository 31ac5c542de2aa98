#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "store_harness.h"

namespace {

std::string HeaderOf(const nlohmann::json& request, const std::string& name)
{
    for (const auto& field : request["headers"]) {
        std::string key = field[0];
        std::transform(key.begin(), key.end(), key.begin(), ::tolower);
        if (key == name) {
            return field[1];
        }
    }
    return "<none>";
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(StoreDocuments, ATransactionTravelsAsAnXmlPostAndCompletesOnceForEveryCallback)
{
    StoreHarness store("DebugMode=1\n");
    ASSERT_TRUE(store.fixture.Started());
    ASSERT_NE(store.engine, nullptr);
    store.fixture.Script("categoryProductList", {{{"kind", "document"}, {"products", 3}}});
    ASSERT_EQ(store.SendProductList(12, 3), E_SUCCESS);
    ASSERT_TRUE(store.WaitFor([&] { return !store.CompletionsOf(12).empty(); }));
    store.host.RunUntilIdle();

    std::vector<Completion> done = store.CompletionsOf(12);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].type, EGOSTRA_INTERFACE_SPEC);
    EXPECT_EQ(done[0].functionId, EGOSTRA_FUNC_CATEGORY_PRODUCT_LIST);
    EXPECT_EQ(done[0].listSize, 3);

    nlohmann::json seen = store.fixture.Requests();
    ASSERT_EQ(seen.size(), 1u);
    const nlohmann::json& post = seen[0];
    EXPECT_EQ(post["method"], "POST");
    EXPECT_EQ(post["path"], "/store/api");
    EXPECT_EQ(HeaderOf(post, "host"), "127.0.0.1:" + std::to_string(store.fixture.HttpPort()));
    EXPECT_EQ(HeaderOf(post, "content-type"), "text/xml");
    EXPECT_EQ(HeaderOf(post, "content-length"), std::to_string(post["length"].get<int>()));
    EXPECT_EQ(post["headers"].size(), 3u) << post["headers"].dump();  // nothing but the three
    EXPECT_EQ(post["document"]["name"], "categoryProductList");
    EXPECT_EQ(post["document"]["transactionId"], "12");

    std::string request = Slurp(store.HostPath("/Home/Doc/request_12.xml"));
    EXPECT_EQ(static_cast<int>(request.size()), post["length"].get<int>());
    EXPECT_TRUE(std::filesystem::exists(store.HostPath("/Home/Doc/response_12.xml")));
}

TEST(StoreDocuments, RequestAndResponseFilesStayOnlyFromDebugModeOne)
{
    // clang-format off
    struct { const char* settings; bool kept; } cases[] = {
        {"DebugMode=-1\n", false},
        {"DebugMode=0\n",  false},
        {"DebugMode=1\n",  true},
        {"DebugMode=2\n",  true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        StoreHarness store(c.settings);
        ASSERT_EQ(store.SendProductList(7), E_SUCCESS);
        ASSERT_TRUE(store.WaitFor([&] { return !store.CompletionsOf(7).empty(); }));
        store.host.RunUntilIdle();
        EXPECT_EQ(store.CompletionsOf(7)[0].type, EGOSTRA_INTERFACE_SPEC);
        EXPECT_EQ(std::filesystem::exists(store.HostPath("/Home/Doc/request_7.xml")), c.kept);
        EXPECT_EQ(std::filesystem::exists(store.HostPath("/Home/Doc/response_7.xml")), c.kept);
        EXPECT_TRUE(std::filesystem::is_empty(store.HostPath("/Home/Temp")));
    }
}

// Passwords and the like go to the server, over HTTPS, and nowhere else: no file on the phone,
// no log line, no log file, whatever the debug mode.
TEST(StoreDocuments, SecretsReachTheServerOverHttpsAndNeverAFileOrALog)
{
    const std::string password = "pw-s3cr3t-7731";
    const std::string repeat = "pw-again-9917";
    for (const char* settings : {"DebugMode=0\n", "DebugMode=1\n", "DebugMode=2\n", "DebugMode=3\n"}) {
        SCOPED_TRACE(settings);
        StoreHarness store(settings);
        CGostraReqSpecLogin login;
        login.SetEmailId(Kwd::Base::String(L"me@example.com"));
        login.SetPassword(Kwd::Base::String(password.c_str()));
        login.SetTransactionId(21);
        CGostraReqSpecJoinRegister join;
        join.SetEmailId(Kwd::Base::String(L"me@example.com"));
        join.SetPassword(Kwd::Base::String(password.c_str()));
        join.SetRePassword(Kwd::Base::String(repeat.c_str()));
        join.SetTransactionId(22);
        ASSERT_EQ(store.Send(EGOSTRA_INTERFACE_SPEC, login), E_SUCCESS);
        ASSERT_EQ(store.Send(EGOSTRA_INTERFACE_SPEC, join), E_SUCCESS);
        ASSERT_TRUE(store.WaitFor([&] { return store.Completions().size() == 2; }));
        store.host.RunUntilIdle();
        for (int tId : {21, 22}) {
            ASSERT_EQ(store.CompletionsOf(tId).size(), 1u);
            EXPECT_EQ(store.CompletionsOf(tId)[0].type, EGOSTRA_INTERFACE_SPEC);
            EXPECT_FALSE(std::filesystem::exists(store.HostPath("/Home/Doc/request_" + std::to_string(tId) + ".xml")));
            EXPECT_FALSE(std::filesystem::exists(store.HostPath("/Home/Doc/response_" + std::to_string(tId) + ".xml")));
        }
        nlohmann::json seen = store.fixture.Requests();
        ASSERT_EQ(seen.size(), 2u);
        for (const auto& request : seen) {
            EXPECT_EQ(request["scheme"], "https");
            bool carried = false;
            for (const auto& param : request["document"]["params"]) {
                carried = carried || param[1] == password;
            }
            EXPECT_TRUE(carried) << request.dump();
        }
        if (std::string(settings) >= "DebugMode=2") {  // the masked copy is what is logged
            std::vector<std::string> lines = store.LogLines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("<param name=\"password\">****</param>") != std::string::npos;
            }));
        }
        store.Stop();
        if (std::string(settings) == "DebugMode=3\n") {  // the engine's lines reached its log file
            EXPECT_TRUE(store.AnyFileHolds("CGostraEngInterface::HandleRequest ("));
        }
        for (const std::string& secret : {password, repeat}) {
            for (const std::string& line : store.LogLines()) {
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
            }
            // The fixture's own files are not the phone's: only the device's app folders count.
            EXPECT_FALSE(store.AnyFileHolds(secret));
        }
    }
}

// The answer a connection brings back is the answer to the request that went out on it: the
// transaction the server writes into it (another one, or none) does not re-address it.
TEST(StoreDocuments, AnAnswerReachesTheRequestItAnswersWhateverIdItNames)
{
    // clang-format off
    struct { const char* name; const char* attributes; } cases[] = {
        {"no transaction",      "id=\"2030\" returnCode=\"0\""},
        {"another transaction", "id=\"2030\" returnCode=\"0\" transactionId=\"99\""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness store;
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TarvineProtocol version=\"1.0\">\n";
        const std::string body = head + "<response " + c.attributes + "></response>\n</TarvineProtocol>\n";
        store.fixture.Script("categoryProductList", {{{"body", body}}});
        ASSERT_EQ(store.SendProductList(12), E_SUCCESS);
        ASSERT_TRUE(store.WaitFor([&] { return store.Completions().size() == 1; }));
        store.host.RunUntilIdle();
        std::vector<Completion> done = store.Completions();
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].tId, 12);
        EXPECT_EQ(done[0].type, EGOSTRA_INTERFACE_SPEC);
    }
}
