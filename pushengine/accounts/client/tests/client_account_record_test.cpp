// An account's values and stored password in "cfg.bin", judged by a Python reader of the file
// that unseals the endpoint key and decrypts the password under it with the relay's own
// codecs: passwords of any script, a restart, a key renewal, and a cut or a failed write at
// every step of one; the endpoint's keys never in the clear, wherever the device seals them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "cut_sweep.h"
#include "python_judge.h"
#include "yx/base/security_utils.h"
#include "yx/client_accounts/client_account_record.h"
#include "yx/core/protected_storage.h"
#include "yx/transport/endpoint_info.h"

using namespace yx::test;

namespace {

std::string hexOf(const std::string& bytes)
{
    return yx::test::hexOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

YxBlob keyOf(char fill) { return YxBlob(reinterpret_cast<const unsigned char*>(std::string(16, fill).data()), 16); }

// `previous`: the key it renews, 0 for none.
YxEndpointInfo endpointWith(char fill, char previous = 0)
{
    return YxEndpointInfo(YxTransportProfile(YxObject()), YxObjectList(YxObject()), keyOf(fill), YxBlob(),
                          previous ? keyOf(previous) : YxBlob());
}

std::string bytesOf(const YxBlob& blob)
{
    return blob.isNull() ? std::string() : std::string(reinterpret_cast<const char*>(blob.getData()), blob.getSize());
}

// The platform's protected storage: named secrets in memory, lasting across the engine's
// restarts as the platform's do; `refuses` makes every write fail.
class MemoryProtectedStorage : public YxProtectedStorage {
public:
    YxBlob getSecret(const char* name) override
    {
        const auto kept = secrets.find(name);
        return kept == secrets.end() ? YxBlob()
                                     : YxBlob(reinterpret_cast<const unsigned char*>(kept->second.data()),
                                              static_cast<uint32_t>(kept->second.size()));
    }
    YxResult setSecret(const char* name, const YxBlob& value) override
    {
        if (refuses)
            return yx::kFailed;
        secrets[name] = bytesOf(value);
        return yx::kOk;
    }
    YxResult removeSecret(const char* name) override
    {
        if (refuses)
            return yx::kFailed;
        secrets.erase(name);
        return yx::kOk;
    }
    std::map<std::string, std::string> secrets;
    bool refuses = false;
};

YxString utf8(const std::string& text) { return YxString(text.c_str(), -1, YxStringEncoding::UTF8); }

std::string utf8Of(const YxString& text)
{
    if (text.isNull())
        return "<null>";
    YxResult r = yx::kOk;
    const YxNarrowString bytes = text.getNonUnicodeChars(YxStringEncoding::UTF8, &r);
    return std::string(bytes.data(), bytes.length());
}

class AccountRecord : public StoreTest {
protected:
    AccountRecord() : StoreTest("cfg") { restart(); }
    ~AccountRecord() override
    {
        record.reset();
        config.reset();
        store.reset();
    }

    // The engine started again over what the files hold.
    void restart()
    {
        record.reset();
        config.reset();
        store = openStore();
        YxResult result = 1;
        config = std::make_unique<YxClientConfig>(store.get(), result, nullptr);
        ASSERT_EQ(result, 0u);
        if (!config->hasAccount(1)) {
            ASSERT_EQ(config->createAccount(utf8("conn"), 1, utf8("user"), utf8("a@b"), 7), 1);
        }
        ASSERT_EQ(config->commit(), 0u);
        record = std::make_unique<YxClientAccountRecord>(config.get(), &security, 1);
        record->setKeySealing(storeKey, withStorage ? &storage : nullptr);
        record->loadSettings();
    }
    // What the keys are sealed under: the store key, else the account's key in the storage.
    std::string sealingKey()
    {
        if (storeKey.getSize() > 0)
            return bytesOf(storeKey);
        const auto kept = storage.secrets.find(narrow(YxClientAccountRecord::sealingSecretName(1)));
        return kept == storage.secrets.end() ? std::string() : kept->second;
    }
    // key=…, password=…, status=… as the Python reader finds them in the file.
    std::vector<std::string> judged()
    {
        return runPython("account_judge.py '" + hostPath(primaryPath()) + "' 1 '" + hexOf(sealingKey()) + "'");
    }
    // Whether the file holds account 1, read by a configuration of its own.
    bool accountInTheFile()
    {
        record.reset();
        config.reset();
        store = openStore();
        YxResult result = 1;
        const YxClientConfig reader(store.get(), result, nullptr);
        return result == 0u && reader.hasAccount(1);
    }
    bool holdsSealingKey() { return storage.secrets.count(narrow(YxClientAccountRecord::sealingSecretName(1))) > 0; }
    static std::string keyLine(char fill) { return "key=" + hexOf(std::string(16, fill)); }
    // Whether the store's files hold any of the keys' bytes as they are.
    bool holdsInTheClear(const std::string& keys)
    {
        for (const std::string& path : {primaryPath(), std::string("/Home/cfg.tmp")})
            for (const char fill : keys)
                if (hostBytes(path).find(std::string(16, fill)) != std::string::npos)
                    return true;
        return false;
    }

    YxSecurityUtils security;
    YxBlob storeKey = keyOf('S');
    MemoryProtectedStorage storage;
    bool withStorage = true;
    StorePtr store;
    std::unique_ptr<YxClientConfig> config;
    std::unique_ptr<YxClientAccountRecord> record;
};

}  // namespace

TEST_F(AccountRecord, APasswordOfAnyScriptDecryptsInPythonUnderTheEndpointKeyAfterARestart)
{
    ASSERT_TRUE(security.isSeeded());
    const YxEndpointInfo endpoint = endpointWith('A');
    ASSERT_EQ(record->setEndpointInfo(&endpoint), 0u);
    for (const std::string password : {"secret", "pässwörd", "пароль 한국어 🔑", "x"}) {
        SCOPED_TRACE(password);
        ASSERT_EQ(record->setPassword(utf8(password), true), 0u);
        EXPECT_EQ(judged(), (std::vector<std::string>{keyLine('A'), "password=" + hexOf(password), "status=null",
                                                      "address=null"}));
        restart();
        EXPECT_EQ(utf8Of(record->getStoredPassword()), password);
        EXPECT_EQ(utf8Of(record->getPassword()), password) << "the stored one when none is in memory";
        EXPECT_TRUE(record->isPasswordLocallyStored());
    }
}

TEST_F(AccountRecord, APasswordNotToBeStoredOrWithoutAKeyStaysInMemoryOnly)
{
    ASSERT_EQ(record->setPassword(utf8("no key yet"), true), 0u);
    EXPECT_EQ(judged()[1], "password=null") << "nothing to encrypt under";
    EXPECT_EQ(utf8Of(record->getPassword()), "no key yet");
    const YxEndpointInfo endpoint = endpointWith('A');
    ASSERT_EQ(record->setEndpointInfo(&endpoint), 0u);
    ASSERT_EQ(record->setPassword(utf8("kept"), true), 0u);
    ASSERT_EQ(record->setPassword(utf8("memory only"), false), 0u);
    EXPECT_EQ(judged()[1], "password=null") << "the stored one is removed";
    EXPECT_FALSE(record->isPasswordLocallyStored());
    EXPECT_EQ(utf8Of(record->getPassword()), "memory only");
    restart();
    EXPECT_TRUE(record->getPassword().isNull());
}

// A renewal writes the new key and the password encrypted again in one commit: whatever write
// a cut or a failure hits, the file holds a key its password's blob decrypts under.
TEST_F(AccountRecord, ARenewalCutOrFailedAtEveryStepLeavesAPasswordThatDecrypts)
{
    const std::string password = "пароль";
    const YxEndpointInfo first = endpointWith('A'), renewed = endpointWith('B', 'A');
    auto fresh = [&] {
        ASSERT_EQ(record->setEndpointInfo(&first), 0u);
        ASSERT_EQ(record->setPassword(utf8(password), true), 0u);
    };
    const std::vector<std::string> before{keyLine('A'), "password=" + hexOf(password), "status=null", "address=null"};
    const std::vector<std::string> after{keyLine('B'), "password=" + hexOf(password), "status=null", "address=null"};
    bool cut = true;
    for (long step = 1; cut; ++step) {
        SCOPED_TRACE("cut at step " + std::to_string(step));
        fresh();
        cut = cutAt(step, [&] { return record->setEndpointInfo(&renewed) == 0u; });
        restart();
        const auto now = judged();
        EXPECT_TRUE(now == before || (now == after)) << now[0] << " " << now[1];
        EXPECT_FALSE(holdsInTheClear("AB"));
        EXPECT_EQ(utf8Of(record->getStoredPassword()), password);
        ASSERT_LT(step, 20);
    }
    EXPECT_EQ(judged(), after) << "the run to its end renews";
    bool failed = true;
    for (long step = 1; failed; ++step) {
        SCOPED_TRACE("failure at step " + std::to_string(step));
        fresh();
        failed = failedAt(step, [&] { return record->setEndpointInfo(&renewed) == 0u; });
        const auto now = judged();
        EXPECT_TRUE(failed ? now == before || now == after : now == after) << now[0] << " " << now[1];
        EXPECT_FALSE(holdsInTheClear("AB"));
        const YxBlob key = record->getEncryptionKey();
        EXPECT_EQ(keyLine(key.getSize() == 16 ? static_cast<char>(key.getData()[0]) : '?'), now[0])
            << "memory as the file";
        EXPECT_EQ(utf8Of(record->getStoredPassword()), password);
        restart();
        EXPECT_EQ(utf8Of(record->getStoredPassword()), password);
        ASSERT_LT(step, 20);
    }
}

// A password reaches no file in the clear, as UTF-8 or UTF-16, whatever the record is asked to
// do with it (stored under a key, kept in memory, with no key yet, SMTP, renewed) nor whatever
// write of storing it a cut hits: the store's folder is searched, its journals included.
TEST_F(AccountRecord, NoPasswordReachesAFileInTheClear)
{
    const std::filesystem::path folder = std::filesystem::path(hostPath(primaryPath())).parent_path();
    auto leaked = [&](const std::string& password) {
        std::u16string wide;
        for (const char c : password)
            wide.push_back(static_cast<char16_t>(c));
        const std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            if (bytes.find(password) != std::string::npos || bytes.find(utf16) != std::string::npos)
                return entry.path().filename().string();
        }
        return std::string();
    };
    const YxEndpointInfo first = endpointWith('A'), renewed = endpointWith('B');
    const struct {
        const char* password;
        std::function<void(const YxString&)> use;
    } uses[] = {
        {"NoKeyYet-1", [&](const YxString& p) { ASSERT_EQ(record->setPassword(p, true), 0u); }},
        {"StoredUnderA-2",
         [&](const YxString& p) {
             ASSERT_EQ(record->setEndpointInfo(&first), 0u);
             ASSERT_EQ(record->setPassword(p, true), 0u);
         }},
        {"MemoryOnly-3", [&](const YxString& p) { ASSERT_EQ(record->setPassword(p, false), 0u); }},
        {"InMemory-4", [&](const YxString& p) { record->setInMemoryPassword(p); }},
        {"Smtp-5", [&](const YxString& p) { record->setSMTPPassword(p); }},
        {"Renewed-6",
         [&](const YxString& p) {
             ASSERT_EQ(record->setPassword(p, true), 0u);
             ASSERT_EQ(record->setEndpointInfo(&renewed), 0u);
         }},
    };
    for (const auto& use : uses) {
        SCOPED_TRACE(use.password);
        use.use(utf8(use.password));
        ASSERT_EQ(config->commit(), 0u);
        EXPECT_EQ(leaked(use.password), "");
    }
    bool cut = true;
    for (long step = 1; cut; ++step) {
        SCOPED_TRACE("cut at step " + std::to_string(step));
        const std::string password = "CutPassword-" + std::to_string(step);
        cut = cutAt(step, [&] { return record->setPassword(utf8(password), true) == 0u; });
        EXPECT_EQ(leaked(password), "");
        restart();
        ASSERT_LT(step, 20);
    }
}

TEST_F(AccountRecord, TheValuesComeBackAfterARestart)
{
    ASSERT_EQ(record->setAccountStatus(Yx_ACCOUNT_ACTIVE, 7), 0u);
    ASSERT_EQ(record->setAccountDisplayName(utf8("Work")), 0u);
    ASSERT_EQ(record->setOWAUrl(utf8("https://mail.example/owa")), 0u);
    ASSERT_EQ(record->setSMTPUsername(utf8("smtp user")), 0u);
    ASSERT_EQ(record->setIspType(3), 0u);
    ASSERT_EQ(record->setAllowSelfSignedCertificate(true), 0u);
    ASSERT_EQ(record->setDataPendingOnConnector(true), 0u);
    ASSERT_EQ(record->setPendingRefreshData(Yx_CFG_ACCOUNT_CONTACTS_REFRESH_PENDING, true), 0u);
    record->setSMTPPassword(utf8("never written"));
    const YxTransportAddress connector(0xABCDEF, 0x40000010, 2);
    ASSERT_EQ(record->setEndpointAddress(connector), 0u);
    EXPECT_EQ(judged()[2], "status=3");
    EXPECT_EQ(judged()[3], "address=" + std::to_string(0xABCDEF) + ":" + std::to_string(0x40000010) + ":2");
    restart();
    EXPECT_EQ(record->getAccountStatus(), Yx_ACCOUNT_ACTIVE);
    EXPECT_EQ(record->getStatusReason(), 7);
    EXPECT_EQ(utf8Of(record->getAccountDisplayName()), "Work");
    EXPECT_EQ(utf8Of(record->getEnterprise()), "conn") << "as the configuration created it";
    EXPECT_EQ(utf8Of(record->getUsername()), "user");
    EXPECT_EQ(utf8Of(record->getOWAUrl()), "https://mail.example/owa");
    EXPECT_EQ(utf8Of(record->getSMTPUsername()), "smtp user");
    EXPECT_EQ(record->getServerId(), 7);
    EXPECT_EQ(record->getScope(), 1);
    EXPECT_EQ(record->getIspType(), 3);
    EXPECT_TRUE(record->getAllowSelfSignedCertificate());
    EXPECT_TRUE(record->isDataPendingOnConnector());
    EXPECT_TRUE(record->getPendingRefreshData(Yx_CFG_ACCOUNT_CONTACTS_REFRESH_PENDING));
    EXPECT_FALSE(record->getPendingRefreshData(Yx_CFG_ACCOUNT_MAIL_REFRESH_PENDING));
    EXPECT_TRUE(record->getSMTPPassword().isNull()) << "memory only";
    EXPECT_TRUE(record->getEmailValue().length() > 0);
    EXPECT_EQ(record->getOnlineState(), 0);
    ASSERT_NE(record->getEndpointAddress(), nullptr);
    EXPECT_TRUE(record->getEndpointAddress()->equals(&connector));
    config->setValue(1, Yx_CFG_ACCOUNT_PAUSED, YxBoolean(true));
    ASSERT_EQ(config->commit(), 0u);
    restart();
    EXPECT_EQ(record->getOnlineState(), Yx_ONLINE_STATE_PAUSED) << "a paused account comes back paused, not online";
}

TEST_F(AccountRecord, TheLocalAccountHasNoEndpointAddressAndKeepsItsStatus)
{
    YxClientAccountRecord local(config.get(), &security, YxClientConfig::kLocalAccount);
    local.loadSettings();
    EXPECT_EQ(local.getEndpointAddress(), nullptr);
    EXPECT_EQ(local.getAccountStatus(), Yx_ACCOUNT_LOCAL);
    EXPECT_EQ(local.setEndpointAddress(YxTransportAddress(1, 2, 3)), yx::kInvalidParameter);
    EXPECT_EQ(record->getEndpointAddress()->getHostId(), 0u) << "another account starts with an empty address";
}

// Each row: a service's stored state, and what the queries answer of it.
TEST_F(AccountRecord, ServiceStatesAnswerAsTheConfigurationHoldsThem)
{
    struct Row {
        uint16_t service;
        int state;  // -1: active with no state stored; -2: not active
        bool problem, paused, disabled;
    };
    const Row rows[] = {{0x100, 1, false, false, false}, {0x101, 2, true, false, false},
                        {0x102, 3, true, false, false},  {0x105, 4, false, true, false},
                        {0x11B, 0, false, false, true},  {0x11C, -1, false, false, false},
                        {0x116, -2, false, false, true}};
    for (const Row& row : rows) {
        if (row.state != -2) {
            ASSERT_TRUE(config->activateService(1, row.service));
        }
        if (row.state >= 0) {
            ASSERT_EQ(config->setServiceState(1, row.service, static_cast<uint8_t>(row.state), 0), 0u);
        }
    }
    restart();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.service);
        EXPECT_EQ(record->isServiceInProblemState(row.service), row.problem);
        EXPECT_EQ(record->isServicePaused(row.service), row.paused);
        EXPECT_EQ(record->isServiceDisabled(row.service), row.disabled);
    }
    EXPECT_EQ(record->getServiceState(0x11C), 255) << "active, nothing stored";
    YxObjectList problems(4);
    EXPECT_TRUE(record->hasAnyServicesInProblemState(&problems));
    ASSERT_EQ(problems.getSize(), 2u);
    EXPECT_EQ(YxInteger(problems.getAt(0)).getValue(), 0x101);
    EXPECT_EQ(YxInteger(problems.getAt(1)).getValue(), 0x102);
    EXPECT_TRUE(record->hasAnyServicesInProblemState(nullptr));
    ASSERT_EQ(config->setServiceState(1, 0x101, 1, 0), 0u);
    ASSERT_EQ(config->setServiceState(1, 0x102, 4, 0), 0u);
    EXPECT_FALSE(record->hasAnyServicesInProblemState(nullptr));
}

// Each row: where the device can seal the endpoint's keys, and whether a key is taken. Taken,
// the keys come back after a restart and never reach the files in the clear; refused, the
// file keeps what it held.
TEST_F(AccountRecord, TheEndpointKeysAreSealedWhereverTheDeviceKeepsThem)
{
    struct Row {
        const char* name;
        bool storeKey, storage, storageRefuses;
        YxResult result;
    };
    const Row rows[] = {{"the store key", true, true, false, yx::kOk},
                        {"the store key, no storage", true, false, false, yx::kOk},
                        {"the account's key in the storage", false, true, false, yx::kOk},
                        {"a storage that refuses", false, true, true, yx::kUnsupported},
                        {"neither", false, false, false, yx::kUnsupported}};
    const std::string password = "пароль";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        storeKey = row.storeKey ? keyOf('S') : YxBlob();
        withStorage = row.storage;
        storage.secrets.clear();
        storage.refuses = row.storageRefuses;
        config->setValue(1, Yx_CFG_ACCOUNT_ENDPOINT_INFO, YxObject());
        config->setValue(1, Yx_CFG_ACCOUNT_PASSWORD, YxObject());
        ASSERT_EQ(config->commit(), 0u);
        restart();
        const std::vector<std::string> empty = judged();
        const YxEndpointInfo endpoint = endpointWith('A', 'P');
        ASSERT_EQ(record->setEndpointInfo(&endpoint), row.result);
        ASSERT_EQ(record->setPassword(utf8(password), true), 0u);
        EXPECT_FALSE(holdsInTheClear("AP"));
        EXPECT_EQ(storage.secrets.count(narrow(YxClientAccountRecord::sealingSecretName(1))),
                  !row.storeKey && row.storage && !row.storageRefuses ? 1u : 0u)
            << "a sealing key of the account's own only without a store key";
        restart();
        if (row.result != 0u) {
            EXPECT_EQ(judged(), empty) << "nothing written";
            EXPECT_TRUE(record->getEncryptionKey().isNull());
            continue;
        }
        EXPECT_EQ(judged(), (std::vector<std::string>{keyLine('A'), "password=" + hexOf(password), "status=null",
                                                      "address=null"}));
        ASSERT_NE(record->getEndpointInfo(), nullptr);
        EXPECT_EQ(bytesOf(record->getEndpointInfo()->getPreviousKey()), std::string(16, 'P'));
        EXPECT_EQ(utf8Of(record->getStoredPassword()), password);
    }
}

// A key sealed under a store key the device no longer derives, or under a sealing key the
// storage lost, is no key: the password reads as none, not as another's bytes.
TEST_F(AccountRecord, AKeyThatNoLongerUnsealsLeavesNoKeyAndNoPassword)
{
    const std::string password = "secret";
    for (const bool lostStorage : {false, true}) {
        SCOPED_TRACE(lostStorage ? "the storage lost the sealing key" : "another store key");
        storeKey = lostStorage ? YxBlob() : keyOf('S');
        restart();
        const YxEndpointInfo endpoint = endpointWith('A');
        ASSERT_EQ(record->setEndpointInfo(&endpoint), 0u);
        ASSERT_EQ(record->setPassword(utf8(password), true), 0u);
        if (lostStorage)
            storage.secrets.clear();
        else
            storeKey = keyOf('T');
        restart();
        EXPECT_TRUE(record->getEncryptionKey().isNull());
        EXPECT_TRUE(record->getStoredPassword().isNull());
        EXPECT_FALSE(record->isPasswordLocallyStored());
        EXPECT_EQ(judged()[0], "key=undecryptable") << "the judge finds no key either";
    }
}

// An account built before the device had derived its store key (made before the engine's
// first start or first registration) sealed its keys under its own key in the storage; after
// a restart the store key is there: the keys still come back.
TEST_F(AccountRecord, KeysSealedBeforeTheStoreKeyExistedComeBackAfterARestart)
{
    const std::string password = "secret";
    storeKey = YxBlob();
    restart();
    const YxEndpointInfo endpoint = endpointWith('A', 'P');
    ASSERT_EQ(record->setEndpointInfo(&endpoint), 0u);
    ASSERT_EQ(record->setPassword(utf8(password), true), 0u);
    ASSERT_TRUE(holdsSealingKey());
    storeKey = keyOf('S');
    restart();
    ASSERT_NE(record->getEndpointInfo(), nullptr);
    EXPECT_EQ(bytesOf(record->getEncryptionKey()), std::string(16, 'A'));
    EXPECT_EQ(bytesOf(record->getEndpointInfo()->getPreviousKey()), std::string(16, 'P'));
    EXPECT_EQ(utf8Of(record->getStoredPassword()), password);
}

// Deleting an account removes its sealing key only once the file no longer holds it: whatever
// write a cut or a failure hits, an account still in the file keeps a password that decrypts.
TEST_F(AccountRecord, DeletingAnAccountRemovesItsSealingKeyOnlyOnceItsEntryIsGone)
{
    storeKey = YxBlob();
    const std::string password = "пароль";
    const std::vector<std::string> whole{keyLine('A'), "password=" + hexOf(password), "status=null", "address=null"};
    auto fresh = [&] {
        // An empty store, for the next account to take id 1 again.
        record.reset();
        config.reset();
        store.reset();
        for (const std::string& path : {primaryPath(), std::string("/Home/cfg.tmp")})
            std::remove(hostPath(path).c_str());
        storage.secrets.clear();
        restart();
        const YxEndpointInfo endpoint = endpointWith('A');
        ASSERT_EQ(record->setEndpointInfo(&endpoint), 0u);
        ASSERT_EQ(record->setPassword(utf8(password), true), 0u);
        ASSERT_TRUE(holdsSealingKey());
    };
    auto accountWholeOrGone = [&] {
        if (accountInTheFile()) {
            EXPECT_TRUE(holdsSealingKey()) << "an account in the file keeps its key";
            EXPECT_EQ(judged(), whole);
        }
    };
    bool cut = true;
    for (long step = 1; cut; ++step) {
        SCOPED_TRACE("cut at step " + std::to_string(step));
        fresh();
        cut = cutAt(step, [&] { return record->deleteStoredAccount() == 0u; });
        accountWholeOrGone();
        ASSERT_LT(step, 20);
    }
    bool failed = true;
    for (long step = 1; failed; ++step) {
        SCOPED_TRACE("failure at step " + std::to_string(step));
        fresh();
        failed = failedAt(step, [&] { return record->deleteStoredAccount() == 0u; });
        const bool inMemory = !config->getAccount(1).isNull();
        EXPECT_EQ(inMemory, accountInTheFile()) << "memory as the file";
        EXPECT_TRUE(failed || !inMemory);
        accountWholeOrGone();
        EXPECT_EQ(holdsSealingKey(), failed) << "removed once the entry is gone";
        ASSERT_LT(step, 20);
    }
    EXPECT_FALSE(accountInTheFile());
    fresh();
    storage.refuses = true;
    EXPECT_EQ(record->deleteStoredAccount(), yx::kFailed) << "a key the storage keeps is reported";
    EXPECT_FALSE(accountInTheFile());
    storage.refuses = false;
}

// A cut at any write of the status, the connector's address or the stored password leaves,
// after a restart, the whole old value or the whole new one (status with its reason), and
// a failed write leaves memory as the file holds it.
TEST_F(AccountRecord, ACutOrFailureAtAnyWriteOfASetterLeavesTheOldOrTheNewValue)
{
    const YxEndpointInfo endpoint = endpointWith('K');
    ASSERT_EQ(record->setEndpointInfo(&endpoint), 0u);
    ASSERT_EQ(record->setPassword(utf8("old"), true), 0u);
    ASSERT_EQ(record->setAccountStatus(2, 0), 0u);
    ASSERT_EQ(record->setEndpointAddress(YxTransportAddress(0x1A2B3C, 0x40000010, 0)), 0u);
    const auto snapshot = [&] {
        return std::to_string(record->getAccountStatus()) + "/" + std::to_string(record->getStatusReason()) + " " +
               std::to_string(record->getEndpointAddress()->getInstanceId()) + " " +
               utf8Of(record->getStoredPassword());
    };
    const std::string before = snapshot();
    const struct {
        const char* name;
        std::function<bool()> write;
        std::function<void()> undo;
        std::string after;
    } rows[] = {
        {"status", [&] { return record->setAccountStatus(3, 7) == 0u; }, [&] { record->setAccountStatus(2, 0); },
         "3/7 0 old"},
        {"address", [&] { return record->setEndpointAddress(YxTransportAddress(0x1A2B3C, 0x40000010, 1)) == 0u; },
         [&] { record->setEndpointAddress(YxTransportAddress(0x1A2B3C, 0x40000010, 0)); }, "2/0 1 old"},
        {"password", [&] { return record->setPassword(utf8("new"), true) == 0u; },
         [&] { record->setPassword(utf8("old"), true); }, "2/0 0 new"},
    };
    for (const auto& row : rows) {
        bool cut = true;
        for (long step = 1; cut; ++step) {
            SCOPED_TRACE(std::string(row.name) + ", cut at write " + std::to_string(step));
            ASSERT_LT(step, 20);
            cut = cutAt(step, row.write);
            restart();
            const std::string now = snapshot();
            EXPECT_TRUE(now == before || now == row.after) << now;
            row.undo();
        }
        bool failed = true;
        for (long step = 1; failed; ++step) {
            SCOPED_TRACE(std::string(row.name) + ", write " + std::to_string(step) + " fails");
            ASSERT_LT(step, 20);
            failed = failedAt(step, row.write);
            const std::string inMemory = snapshot();
            restart();
            EXPECT_EQ(snapshot(), inMemory) << "memory as the file";
            EXPECT_TRUE(inMemory == before || inMemory == row.after) << inMemory;
            row.undo();
        }
    }
}
