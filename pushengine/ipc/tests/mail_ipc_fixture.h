// The engine's IPC servers beside real accounts whose mail services run over the mail store's
// files (what the platform's factory makes), so that the adapter "Mail" answers from SQLite
// tables the sqlite3 shell can read too.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "connection_fixture.h"
#include "contacts_platform.h"
#include "ipc_fixture.h"
#include "mail_platform.h"
#include "memory_sync_database.h"
#include "wire_bytes.h"
#include "yx/api/contacts_api.h"
#include "yx/api/mail_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/platform/qxv_address_book.h"
#include "yx/records/mail.h"
#include "yx/stores/client_sync_data_store.h"
#include "yx/stores/client_sync_database.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/stores/common_client_sync_identifiers.h"
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_keys.h"

namespace yx::test {

inline constexpr uint16_t kMailService = 256;
inline constexpr uint16_t kLocalAddressBook = 278;
inline constexpr uint16_t kCalendarService = 257;
inline constexpr uint16_t kContactsService = 258;
inline constexpr long long kNotFound = 0xC0010005;
inline constexpr long long kNotReady = 0xC0010007;
inline constexpr long long kFailedResult = 0xC0010004;
inline constexpr long long kBadParameter = 0xC0010002;
inline constexpr long long kNotSupported = 0xC0010003;
inline constexpr long long kOutOfMemory = 0xC0010001;

// The text of special folder n.
inline std::string special(int n)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", n);
    return text;
}

// The mail stores beside the contacts stores over the platform's own address book, so that the
// local account's book answers the adapter's look-ups of a sender's name.
class MailAndContactsPlatform : public MailPlatform {
public:
    MailAndContactsPlatform() { contacts.service = kLocalAddressBook; }
    YxResult createSyncServiceStores(YxClientAccount* account, uint16_t id, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** data, YxSyncServiceInfo** info) override
    {
        if (id == contacts.service)
            return contacts.createSyncServiceStores(account, id, database, data, info);
        if (id == kCalendarService || id == kContactsService) {
            // A calendar in memory: what a meeting answer needs of one is that it runs (and of
            // the server's contacts, that a reload of them can start).
            auto* appointments = new MemoryDatabase;
            *database = appointments;
            *data = new YxClientSyncDataStore(appointments, nullptr);
            *info = new CalendarInfo;
            return yx::kOk;
        }
        return MailPlatform::createSyncServiceStores(account, id, database, data, info);
    }
    struct CalendarInfo : YxSyncServiceInfo {};
    ContactsPlatform contacts;
};

class MailIPCTest : public IPCTest {
protected:
    // The mail store's files are larger than the quota of the other tests' /Home; `more` adds
    // to the device's profile (its zone).
    explicit MailIPCTest(bool realProvision = false, const std::string& more = "")
        : IPCTest(withoutHomeQuota(kIPCProfile) + more, realProvision)
    {
        std::filesystem::create_directories(host.HostPath("/Home/mail"));
        std::filesystem::create_directories(host.HostPath("/Home/acct"));
        ui([&] {
            platform = std::make_unique<MailAndContactsPlatform>();
            context->syncPlatform = platform.get();
            context->dataFolder = u"/Home/acct/";
            context->setPaused(false, 0, 0);
        });
    }
    ~MailIPCTest() override
    {
        ui([&] {
            for (YxClientAccountImpl* account : accounts)
                context->dropAccount(account);
            context->syncPlatform = nullptr;
            platform.reset();
        });
    }
    // A real account of the scope; with `mail`, its mail service started and ready.
    uint8_t addAccount(bool mail = true, int32_t scope = 3)
    {
        uint8_t id = 0;
        ui([&] {
            id = context->getConfig()->createAccount(YxString(u"acme"), scope, YxString(u"user"),
                                                     YxString(u"user@acme.test"), 7);
            auto* account = new YxClientAccountImpl(context.get(), id);
            context->adoptAccount(account);
            const YxTransportAddress address(0x1A2B3C, 0x40000010, id);
            account->setEndpointAddress(address);
            const YxEndpointInfo info = connectorEndpointInfo();
            account->setEndpointInfo(address, &info);
            accounts.push_back(account);
        });
        if (mail)
            startMail(id);
        return id;
    }
    void startMail(uint8_t id) { startService(id, kMailService); }
    // The account's service started and ready.
    void startService(uint8_t id, uint16_t service)
    {
        ui([&] { EXPECT_EQ(accountOf(id)->setServiceState(service, 1), yx::kOk); });
        bool ready = false;
        for (int i = 0; i < 20 && !ready; ++i) {
            ASSERT_TRUE(host.Advance(200));
            ui([&] {
                YxClientService* started = accountOf(id)->getActiveServiceById(service);
                ready = started && started->isInitialized();
            });
        }
        ASSERT_TRUE(ready) << "service " << service << " of account " << int{id} << " did not start";
    }
    // The local account with its address book over the platform's book; that service.
    YxClientSyncService* startLocalAddressBook()
    {
        YxClientSyncService* book = nullptr;
        ui([&] {
            EXPECT_EQ(platformBook.addressBook().Construct(), E_SUCCESS);
            platform->contacts.platformBook = &platformBook;
            auto* local = new YxClientAccountImpl(context.get(), YxClientConfig::kLocalAccount);
            context->adoptAccount(local);
            accounts.push_back(local);
            EXPECT_EQ(local->setServiceState(kLocalAddressBook, 1), yx::kOk);
        });
        for (int i = 0; i < 20 && !book; ++i) {
            EXPECT_TRUE(host.Advance(200));
            ui([&] { book = dynamic_cast<YxClientSyncService*>(YxContactsGetLocalAddressBookService(context.get())); });
        }
        EXPECT_NE(book, nullptr) << "the local address book did not start";
        return book;
    }
    YxClientAccountImpl* accountOf(uint8_t id)
    {
        for (YxClientAccountImpl* account : accounts)
            if (account->getAccountId() == id)
                return account;
        return nullptr;
    }
    // On the loop.
    YxClientMailService* mailOf(uint8_t id)
    {
        YxClientAccountImpl* account = accountOf(id);
        return account ? dynamic_cast<YxClientMailService*>(account->getActiveServiceById(kMailService)) : nullptr;
    }

    struct Sent {
        std::string subject = "Subject";
        std::string body;
        long long delivered = 1767225600000;
        std::string from = "sender@relay.test";
        std::string fromName = "Sender";
        bool unread = true;
        long long conversation = 0;
        // An attachment in the list, and its content in the record.
        std::string attachment;
        // Recipients: their kind, address and display name.
        struct Recipient {
            int32_t kind;
            std::string address, name;
        };
        std::vector<Recipient> recipients;
    };
    // A message stored in a folder of the account (special folder n, or the folder's text);
    // its id text.
    std::string store(uint8_t id, const std::string& folderText, const Sent& sent)
    {
        std::string idText;
        ui([&] { storeOnLoop(id, folderText, sent, idText); });
        return idText;
    }
    // Runs `fill` on the loop as if the messages had been stored before the adapter started:
    // the store forwards none of its changes (as when the sync stores what a server sent) and
    // the adapter is off the account's service, so thousands of messages are stored without
    // a local change for the sync map and a change event each (most of a long fill's CPU).
    void fillUnheard(uint8_t id, const std::function<void()>& fill)
    {
        ui([&] {
            YxClientMailService* service = mailOf(id);
            ASSERT_NE(service, nullptr);
            context->unregisterIPCSyncServiceAdapter(service);
            {
                const StReflectionGaurd guard(service->getDataStore());
                fill();
            }
            context->registerIPCSyncServiceAdapter(service);
        });
    }
    // The same, on the loop.
    void storeOnLoop(uint8_t id, const std::string& folderText, const Sent& sent, std::string& idText)
    {
        YxClientMailService* service = mailOf(id);
        ASSERT_NE(service, nullptr);
        YxSyncFolderIdentifier* folder = nullptr;
        YxClientSyncDataStore* data = service->getDataStore();
        if (folderText.size() == 8 && folderText.rfind("000000", 0) == 0)
            folder = YxMailGetSpecialFolderIdentifier(service, std::stoi(folderText, nullptr, 16));
        else {
            folder = data->createFolderIdentifier();
            ASSERT_EQ(folder->deserializeFromString(text(folderText)), yx::kOk);
        }
        ASSERT_NE(folder, nullptr);
        YxMail mail;
        mail.setSubject(text(sent.subject));
        if (!sent.body.empty())
            mail.setBody(text(sent.body));
        mail.setDeliveryTime(YxDateTime(static_cast<int64_t>(sent.delivered)));
        mail.setUnread(sent.unread);
        mail.setSender(YxMailAddress(0, text(sent.from), text(sent.fromName), 0));
        if (sent.conversation)
            mail.setConversationId(sent.conversation);
        for (const Sent::Recipient& to : sent.recipients)
            mail.addRecipient(to.kind, YxMailAddress(0, text(to.address), text(to.name), 0), -1);
        if (!sent.attachment.empty()) {
            YxObjectList attachments;
            attachments.add(YxSyncAttachment(text(sent.attachment), 5, text("text/plain")));
            mail.put(Yx_KEY_SYNC_ATTACHMENT_LIST, attachments);
            const unsigned char content[] = {'b', 'y', 't', 'e', 's'};
            mail.put(Yx_KEY_SYNC_ATTACHMENT_DATA, YxBlob(content, sizeof content));
        }
        YxSyncItemIdentifier* item = nullptr;
        YxSyncItemChangeKey* key = nullptr;
        ASSERT_EQ(service->getSyncDatabase()->addItem(folder, mail, &item, &key), yx::kOk);
        idText = utf8(item->serializeToString());
        item->release();
        if (key)
            key->release();
        folder->release();
    }
    json mailAsk(int conn, const std::string& cmd, const std::vector<json>& args)
    {
        return ask(conn, "Mail." + cmd, list(args));
    }
    // The answer, the engine's clock turning until it comes (an end is reported on a turn).
    json laterAnswer(int conn, int id, int since)
    {
        for (int turn = 0; turn < 20; ++turn) {
            EXPECT_TRUE(host.Advance(100));
            const json answer = client().waitFor(conn, {{"id", id}}, since, 50);
            if (answer.is_object())
                return answer;
        }
        return json();
    }
    static json code(const json& answer) { return resultOf(answer).value("code", -1); }
    static long long result(const json& answer) { return resultOf(answer).value("result", -1LL); }
    // The texts of a list of strings.
    static std::vector<std::string> texts(const json& list)
    {
        std::vector<std::string> out;
        for (const json& item : list.value("v", json::array()))
            out.push_back(item.value("v", std::string("<") + item.value("t", "?") + ">"));
        return out;
    }
    std::vector<std::string> sqlite(const std::string& sql) { return sqliteRows(host.HostPath(kMailDb), sql); }

    std::unique_ptr<MailAndContactsPlatform> platform;
    std::vector<YxClientAccountImpl*> accounts;
    YxQXVAddressBook platformBook{nullptr, nullptr};
};

}  // namespace yx::test
