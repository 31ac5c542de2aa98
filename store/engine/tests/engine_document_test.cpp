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
