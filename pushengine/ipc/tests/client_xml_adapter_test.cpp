// The engine's handler on the XML API server (the context's, which a test context makes and
// the phone's does not), beside a real account whose mail service runs: the engine's, an
// account's and a service's registrations, the one request it serves (a task's cancellation)
// and the refusal of any other, judged by the small asyncio client; ids and their texts.
#include "mail_ipc_fixture.h"
#include "xml_api_client.h"
#include "yx/api/client_xml_adapter.h"
#include "yx/api/mail_api.h"

namespace yx::test {
namespace {

constexpr const char* kUnsupportedRc = "-1073676285";  // 0xC0010003 in signed decimal

class ClientXmlAdapter : public MailIPCTest {
protected:
    void SetUp() override
    {
        startServers();  // the link the server's socket needs
        id = addAccount();
        ui([&] {
            adapter = std::make_unique<YxClientXMLAdapter>(context.get());
            adapter->registerGlobalAsyncHandlers();
            ASSERT_EQ(context->xmlApiServer->start(0), yx::kOk);
            port = context->xmlApiServer->getListeningPort();
        });
    }
    void TearDown() override
    {
        ui([&] {
            adapter->unregisterGlobalAsyncHandlers();
            adapter.reset();
        });
    }
    // The answers to each request, sent in turn on one connection.
    json answers(const std::vector<std::string>& requests)
    {
        json sends = json::array();
        for (const std::string& request : requests)
            sends.push_back({0, request});
        const json answer =
            runXmlApiClient(port, {{"connections", 1}, {"sends", sends}, {"expect", {requests.size()}}});
        return answer["received"][0];
    }
    std::string target(int iid, int cid, int cmd)
    {
        return "<req iid=\"" + std::to_string(iid) + "\" cid=\"" + std::to_string(cid) + "\" cmd=\"" +
               std::to_string(cmd) + "\" tkn=\"k\"/>";
    }

    std::unique_ptr<YxClientXMLAdapter> adapter;
    uint8_t id = 0;
    uint16_t port = 0;
};

TEST_F(ClientXmlAdapter, ItRefusesEveryRequestButACancellationWhichItAnswers)
{
    uint32_t task = 0;
    ui([&] { task = context->addLocalAsyncTask(9001, YxObject(), 600000, false); });
    const json received = answers(
        {"<req cid=\"0\" cmd=\"12\" tkn=\"k\"/>", "<req cid=\"0\" cmd=\"95\" tid=\"" + std::to_string(task) + "\"/>"});
    ASSERT_EQ(received.size(), 2u) << received.dump();
    EXPECT_EQ(received[0]["attrs"], json({{"cmd", "12"}, {"rc", kUnsupportedRc}, {"tkn", "k"}}));
    EXPECT_EQ(received[1]["attrs"], json({{"cmd", "95"}, {"rc", "0"}}));
    ui([&] {
        const YxClientTask* cancelled = context->getTask(task);
        EXPECT_TRUE(!cancelled || cancelled->state >= Yx_TASK_STATE_CANCELLING) << "the task is cancelled";
        EXPECT_EQ(context->xmlApiServer->pendingRequestCount(), 0u) << "both requests are finished";
    });
}

TEST_F(ClientXmlAdapter, AccountsAndServicesAreServedWhileRegistered)
{
    YxClientSyncService* mail = nullptr;
    int32_t handlersBefore = 0;
    ui([&] {
        YxClientAccountImpl* account = accountOf(id);
        mail = mailOf(id);
        handlersBefore = mail->getSyncDatabase()->getNotificationHandlerCount();
        adapter->registerAccountAsyncHandlers(account);
        adapter->registerSyncServiceHandlers(mail);
        EXPECT_EQ(mail->getSyncDatabase()->getNotificationHandlerCount(), handlersBefore + 1);
        // A null service is only logged.
        adapter->registerSyncServiceHandlers(nullptr);
        adapter->registerMediaServiceHandlers(nullptr);
        adapter->unregisterServiceHandlers(nullptr);
    });
    const json served = answers({target(id, 0, 12), target(id, kMailService, 12), target(id, kCalendarService, 12)});
    ASSERT_EQ(served.size(), 3u);
    EXPECT_EQ(served[0]["attrs"],
              json({{"iid", std::to_string(id)}, {"cmd", "12"}, {"rc", kUnsupportedRc}, {"tkn", "k"}}));
    EXPECT_EQ(served[1]["attrs"]["rc"], kUnsupportedRc);
    EXPECT_EQ(served[1]["attrs"]["cid"], std::to_string(kMailService));
    EXPECT_EQ(served[2]["attrs"]["rc"], "5003") << "no handler for a service not registered";

    ui([&] {
        adapter->unregisterSyncServiceHandlers(mail);
        adapter->unregisterAccountAsyncHandlers(accountOf(id));
        EXPECT_EQ(mail->getSyncDatabase()->getNotificationHandlerCount(), handlersBefore);
    });
    const json gone = answers({target(id, 0, 12), target(id, kMailService, 12)});
    ASSERT_EQ(gone.size(), 2u);
    for (const json& answer : gone)
        EXPECT_EQ(answer["attrs"]["rc"], "5003");
}

TEST_F(ClientXmlAdapter, FolderTextsOfEightDigitsUpTo256NameSpecialMailFolders)
{
    const std::string message = store(id, special(1), Sent{});
    ui([&] {
        YxClientSyncService* mail = mailOf(id);
        struct Releasing {
            void operator()(YxRefObject* made) const
            {
                if (made)
                    made->release();
            }
        };
        using Made = std::unique_ptr<YxSyncItemIdentifier, Releasing>;
        auto idOf = [&](const std::string& text, int32_t kind) {
            return Made(
                YxClientXMLAdapter::stringToSyncId(mail, YxString(text.c_str(), -1, YxStringEncoding::UTF8), kind));
        };
        const Made sent(YxMailGetSpecialFolderIdentifier(mail, 5));
        ASSERT_NE(sent, nullptr);
        const Made five = idOf("00000005", 1);
        ASSERT_NE(five, nullptr);
        EXPECT_TRUE(five->equals(sent.get())) << "the special folder 5";
        // Eight characters with a zero among them are no number: never the special folder 5.
        const Made cut(YxClientXMLAdapter::stringToSyncId(mail, YxString(u"0005\0xyz", 8), 1));
        EXPECT_TRUE(!cut || !cut->equals(sent.get()));
        // 257 is past the special folders: the text is read as an ordinary folder's (which this
        // store's eight-byte ids make none of).
        const Made past = idOf("00000101", 1);
        auto* pastFolder = dynamic_cast<YxSyncFolderIdentifier*>(past.get());
        EXPECT_TRUE(!past || (pastFolder && !pastFolder->isFolderPredefined()));
        YxSyncFolderIdentifier* made = nullptr;
        ASSERT_EQ(YxMailAddFolder(mail, YxString(u"Work"), nullptr, &made), yx::kOk);
        const Made work(made);
        const Made again = idOf(utf8(work->serializeToString()), 1);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->equals(work.get())) << "an ordinary folder's text names it";
        const Made item = idOf(message, 101);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(utf8(YxClientXMLAdapter::syncIdToString(item.get())), message);
        EXPECT_EQ(idOf("", 101), nullptr);
        EXPECT_EQ(idOf("00000005", 7), nullptr) << "neither an item nor a folder";
        EXPECT_TRUE(YxClientXMLAdapter::syncIdToString(nullptr).isNull());
    });
    // Without a context's server there is nothing to answer on.
    YxClientXMLAdapter alone(nullptr);
    EXPECT_EQ(alone.requestReceived(0, 0, 12, nullptr, nullptr), yx::kFailed);
}

}  // namespace
}  // namespace yx::test
