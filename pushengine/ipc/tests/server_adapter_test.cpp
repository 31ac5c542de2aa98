// What the adapter base does with a sync service of its content: the folder texts that name
// mail's special folders, and the registration with the service's database.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection_fixture.h"
#include "mail_like_service.h"
#include "wire_bytes.h"
#include "yx/client_accounts/client_account.h"
#include "yx/ipc/server_adapter.h"
#include "yx/transport/automated_data_transfer_service.h"
#include "yx/transport/endpoint_info.h"

namespace yx::test {
namespace {

// An adapter of mail's content, recording the changes it hears.
class MailContentAdapter : public YxDeviceIPCServerAdapter {
public:
    MailContentAdapter() : YxDeviceIPCServerAdapter(nullptr, u"Mail") {}
    bool isAdapterForContentId(uint16_t content) override { return content == kMailContent; }
    YxResult onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier*, YxSyncFolderIdentifier*,
                                YxSyncFolderIdentifier*, uint8_t op, YxSyncItemChangeKey*,
                                const YxSyncItemData*) override
    {
        changes.push_back({service, op});
        return yx::kOk;
    }
    void receptionStarted(YxObject id, YxObject, long, bool*) override { receptions.push_back(YxString(id)); }
    std::vector<std::pair<YxClientSyncService*, uint8_t>> changes;
    std::vector<YxString> receptions;
};

// The text of the identifier a folder text gives, or "none".
std::string folderOf(MailContentAdapter& adapter, MailLikeService& mail, const YxString& text, int32_t kind)
{
    YxSyncItemIdentifier* id = adapter.stringToSyncId(mail.service.get(), text, kind);
    if (!id)
        return "none";
    auto* folder = dynamic_cast<TextFolderId*>(id);
    const std::string seen = folder ? utf8(YxString(folder->text.c_str())) : "item";
    id->release();
    return seen;
}

TEST(ServerAdapterBase, EightDigitsUpTo256NameASpecialFolderAnyOtherTextAnOrdinaryOne)
{
    MailLikeService mail;
    MailContentAdapter adapter;
    const struct {
        const char16_t* text;
        const char* folder;
    } rows[] = {
        {u"00000005", "special 5"},   {u"00000000", "special 0"},
        {u"00000100", "special 256"}, {u"000000fF", "special 255"},
        {u"00000101", "00000101"},  // 257
        {u"00000105", "00000105"},  // 261
        {u"000005", "000005"},        {u"000000005", "000000005"},
        {u"0000000g", "0000000g"},  // eight characters, not eight digits
        {u"-0000005", "-0000005"},    {u"bad", "none"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(folderOf(adapter, mail, YxString(row.text), YxDeviceIPCServerAdapter::kFolderIdKind), row.folder)
            << utf8(YxString(row.text));
    // Only folder texts name special folders; other kinds and no text give none of them.
    EXPECT_EQ(folderOf(adapter, mail, YxString(u"0000000000000005"), YxDeviceIPCServerAdapter::kItemIdKind), "item");
    EXPECT_EQ(folderOf(adapter, mail, YxString(u"00000005"), 7), "none");
    EXPECT_EQ(folderOf(adapter, mail, YxString(YxObject()), YxDeviceIPCServerAdapter::kFolderIdKind), "none");
    EXPECT_EQ(adapter.stringToSyncId(nullptr, YxString(u"00000005"), YxDeviceIPCServerAdapter::kFolderIdKind), nullptr);
}

// A change the database reports, and whether the adapter heard it.
bool hears(MailContentAdapter& adapter, MailLikeService& mail)
{
    adapter.changes.clear();
    Held item(7), folder(1);
    mail.database.notifyHandlers(mail.service.get(), item, folder, folder, Yx_SYNC_OP_ADDED, nullptr, nullptr);
    return adapter.changes.size() == 1 && adapter.changes[0].first == mail.service.get() &&
           adapter.changes[0].second == Yx_SYNC_OP_ADDED;
}

TEST(ServerAdapterBase, HearsTheDatabaseOfItsContentOnlyWhileTheServiceRuns)
{
    MailLikeService mail;
    MailContentAdapter adapter;
    EXPECT_FALSE(hears(adapter, mail));
    adapter.registerIPCSyncServiceAdapter(mail.service.get());
    EXPECT_TRUE(hears(adapter, mail));
    adapter.registerIPCSyncServiceAdapter(mail.service.get());
    EXPECT_TRUE(hears(adapter, mail)) << "registered twice, heard once";
    adapter.unregisterIPCSyncServiceAdapter(mail.service.get());
    EXPECT_FALSE(hears(adapter, mail));
    adapter.unregisterIPCSyncServiceAdapter(mail.service.get());
    adapter.registerIPCSyncServiceAdapter(nullptr);
    adapter.unregisterIPCSyncServiceAdapter(nullptr);

    // A service of another content is never joined, and its stop leaves mail's joined.
    MailLikeService contacts(0x101);
    adapter.registerIPCSyncServiceAdapter(contacts.service.get());
    EXPECT_FALSE(hears(adapter, contacts));
    adapter.registerIPCSyncServiceAdapter(mail.service.get());
    adapter.unregisterIPCSyncServiceAdapter(contacts.service.get());
    EXPECT_TRUE(hears(adapter, mail));
}

TEST(ServerAdapterBase, AnAdapterThatGoesIsNeverCalledByTheDatabase)
{
    MailLikeService mail;
    const int32_t before = mail.database.getNotificationHandlerCount();
    auto adapter = std::make_unique<MailContentAdapter>();
    adapter->registerIPCSyncServiceAdapter(mail.service.get());
    EXPECT_EQ(mail.database.getNotificationHandlerCount(), before + 1);
    adapter.reset();
    EXPECT_EQ(mail.database.getNotificationHandlerCount(), before);
    Held item(7), folder(1);
    EXPECT_EQ(
        mail.database.notifyHandlers(mail.service.get(), item, folder, folder, Yx_SYNC_OP_ADDED, nullptr, nullptr),
        yx::kOk);
}

// An account that knows its connector, so that it has its download services.
class AccountWithDownloads : public ConnectionManagerTest {
protected:
    AccountWithDownloads() : ConnectionManagerTest("[storage]\nHome=200000\n", true)
    {
        ui([&] {
            ctx().dataFolder = u"/Home/";
            const uint8_t id = context->getConfig()->createAccount(YxString(u"acme"), 3, YxString(u"user"),
                                                                   YxString(u"user@acme.test"), 7);
            account = new YxClientAccountImpl(context.get(), id);
            ctx().adoptAccount(account);
            const YxTransportAddress address(0x1A2B3C, 0x40000010, 1);
            account->setEndpointAddress(address);
            const YxEndpointInfo info = connectorEndpointInfo();
            account->setEndpointInfo(address, &info);
        });
    }
    ~AccountWithDownloads() override
    {
        ui([&] { ctx().dropAccount(account); });
    }
    // Whether a download of the content reaches the adapter.
    bool hearsDownload(MailContentAdapter& adapter, uint16_t content, const char16_t* name)
    {
        adapter.receptions.clear();
        YxAutomatedDataTransferServiceImpl* downloads = account->getAutomatedDataTransferService(content);
        EXPECT_NE(downloads, nullptr);
        if (!downloads)
            return false;
        downloads->startDownload(YxString(name), YxObject());
        downloads->cancelDownload(YxString(name));
        return adapter.receptions.size() == 1 && utf8(adapter.receptions[0]) == utf8(YxString(name));
    }

    YxClientAccountImpl* account = nullptr;
};

TEST_F(AccountWithDownloads, TheAdapterHearsItsContentsDownloadsOnlyWhileTheServiceRuns)
{
    ui([&] {
        ASSERT_NE(account->getAutomatedDataTransferProvider(), nullptr);
        MailLikeService mail(kMailContent, account), contacts(0x101, account);
        MailContentAdapter adapter;
        EXPECT_FALSE(hearsDownload(adapter, kMailContent, u"a"));
        adapter.registerIPCSyncServiceAdapter(mail.service.get());
        EXPECT_TRUE(hearsDownload(adapter, kMailContent, u"b"));
        adapter.registerIPCSyncServiceAdapter(mail.service.get());
        EXPECT_TRUE(hearsDownload(adapter, kMailContent, u"c")) << "joined twice, heard once";
        adapter.registerIPCSyncServiceAdapter(contacts.service.get());
        EXPECT_FALSE(hearsDownload(adapter, 0x101, u"d")) << "another content's downloads";
        adapter.unregisterIPCSyncServiceAdapter(contacts.service.get());
        EXPECT_TRUE(hearsDownload(adapter, kMailContent, u"e"));
        adapter.unregisterIPCSyncServiceAdapter(mail.service.get());
        EXPECT_FALSE(hearsDownload(adapter, kMailContent, u"f"));
    });
}

TEST_F(AccountWithDownloads, AnAdapterThatGoesIsNeverCalledByTheDownloads)
{
    ui([&] {
        MailLikeService mail(kMailContent, account);
        auto adapter = std::make_unique<MailContentAdapter>();
        adapter->registerIPCSyncServiceAdapter(mail.service.get());
        adapter.reset();
        YxAutomatedDataTransferServiceImpl* downloads = account->getAutomatedDataTransferService(kMailContent);
        ASSERT_NE(downloads, nullptr);
        downloads->startDownload(YxString(u"g"), YxObject());
        downloads->cancelDownload(YxString(u"g"));
    });
}

}  // namespace
}  // namespace yx::test
