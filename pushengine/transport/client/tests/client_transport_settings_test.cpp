// The transport settings' secrets judged from cfg.bin by Python (the store key derived from
// the installation's engine key and kwdhost's IMEI, X25519 by the cryptography package),
// the protected storage on a device without IMEI, the moves out of the clear, and the
// counters, hints and routing.
#include <gtest/gtest.h>

#include <map>

#include "connection_fixture.h"
#include "kwd/security/protected_storage.h"
#include "python_judge.h"
#include "relay_codecs.h"
#include "yx/client_transport/client_transport_settings.h"

namespace yx::test {
namespace {

constexpr YxResult kNotFound = 0xC0010005;

YxBlob bytes(uint8_t first, uint32_t n)
{
    YxBlob blob(n);
    for (uint32_t i = 0; i < n; ++i)
        blob.getData()[i] = static_cast<unsigned char>(first + i);
    return blob;
}

class TransportSettings : public ConnectionManagerTest {
protected:
    explicit TransportSettings(const std::string& telephony = std::string("[telephony]\nimei=") + kImei + "\n")
        : ConnectionManagerTest("[storage]\nHome=200000\n" + telephony)
    {
        auto values = installationValues();
        YxSecurityUtils::setInstallationValues(values["engine_key"].c_str(), values["challenge_label"].c_str(),
                                               static_cast<uint32_t>(std::stoul(values["whitening"], nullptr, 0)));
        ui([&] { security = std::make_unique<YxSecurityUtils>(); });
        fresh();
    }
    ~TransportSettings() override
    {
        ui([&] {
            settings.reset();
            security.reset();
        });
        YxSecurityUtils::clearInstallationValues();
    }
    // A new settings object over the same configuration, as after a restart.
    void fresh()
    {
        ui([&] { settings = std::make_unique<YxClientTransportSettings>(context.get(), security.get()); });
    }
    using Stored = std::map<std::string, std::string>;
    Stored judge(const std::string& imei = kImei)
    {
        Stored fields;
        for (const std::string& line :
             runPython("secrets_judge.py '" + hostPath("/Home/cfg.bin") + "' '" + YX_INSTALLATION_INI + "' " + imei)) {
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
        EXPECT_FALSE(fields.empty());
        return fields;
    }
    // Whether any file of the device's home folder holds these bytes as they are.
    bool homeHoldsInTheClear(const YxBlob& secret)
    {
        return hostFolderHolds(hostPath("/Home"),
                               std::string(reinterpret_cast<const char*>(secret.getData()), secret.getSize()));
    }
    std::string protectedSecret(const char* name)
    {
        std::string value = "(none)";
        ui([&] {
            Kwd::Security::ProtectedStorage storage;
            Kwd::Base::String text;
            if (!IsFailed(storage.Construct()) && !IsFailed(storage.GetValue(Kwd::Base::String(name), text)))
                value = hex(YxBlob::createFromBase64(kwdStringToYxString(text)));
        });
        return value;
    }
    void putConfig(YxCfgGlobalKey key, const YxObject& value)
    {
        ui([&] {
            ASSERT_EQ(context->getConfig()->setValue(key, value), yx::kOk);
            ASSERT_EQ(context->getConfig()->commit(), yx::kOk);
        });
    }
    // A clear relay entry as an older engine left it, with the local address.
    // `previous`: the key a renewal replaced, which an older engine kept in the clear too.
    void putClearRelayEntry(const YxBlob& key, uint32_t localHost, const YxBlob& previous = YxBlob())
    {
        YxEndpointInfo* info = nullptr;
        ui([&] {
            info = relayInfo(key);
            info->setPreviousKey(previous);
        });
        putConfig(Yx_CFG_LOC_ADDR, YxLong((int64_t{0x1A2B3C} << 40) + localHost));
        putConfig(Yx_CFG_REL_END_INFO, YxClientTransportSettings::getEndpointInfoObject(info));
        ui([&] { info->release(); });
    }
    // After a restart: the keys, the stored network settings, and the relay key they give.
    std::string relayKeyAfterRestart()
    {
        fresh();
        std::string key = "(no relay endpoint)";
        ui([&] {
            settings->ensureKeys();
            settings->loadNetworkSettings();
            if (YxEndpointInfo* relay = settings->getEndpointInfo(0, nullptr, nullptr)) {
                key = hex(relay->getKey());
                previousAfterRestart = hex(relay->getPreviousKey());
                relay->release();
            }
        });
        return key;
    }
    std::string previousAfterRestart;
    YxEndpointInfo* relayInfo(const YxBlob& key)
    {
        YxObjectList chain;
        chain.addShort(32);
        chain.addShort(64);
        return new YxEndpointInfo(YxTransportProfile(), chain, key, bytes(0x40, 32), YxBlob());
    }

    std::unique_ptr<YxSecurityUtils> security;
    std::unique_ptr<YxClientTransportSettings> settings;
};

class TransportSettingsWithoutImei : public TransportSettings {
protected:
    TransportSettingsWithoutImei() : TransportSettings("") {}
};

TEST_F(TransportSettings, AFirstStartStoresThePublicKeyAndThePrivateKeyEncryptedOnly)
{
    std::string publicKey, privateKey;
    ui([&] {
        EXPECT_TRUE(settings->ensureKeys());
        EXPECT_TRUE(settings->hasStoreKey());
        publicKey = hex(settings->getPublicKey());
        privateKey = hex(settings->getPrivateKey());
    });
    const Stored stored = judge();
    EXPECT_EQ(stored.at("public_key"), publicKey);
    EXPECT_EQ(stored.at("private_key"), privateKey) << "decrypted under the store key Python derives";
    EXPECT_EQ(stored.at("pair_matches"), "true");
    EXPECT_EQ(stored.at("clear_private_key"), "false");
    EXPECT_EQ(protectedSecret(YxClientTransportSettings::kPrivateKeySecret), "(none)");
    EXPECT_EQ(privateKey.find(publicKey), std::string::npos);
    ui([&] { EXPECT_FALSE(homeHoldsInTheClear(settings->getPrivateKey())); });

    fresh();
    ui([&] {
        settings->ensureKeys();
        EXPECT_EQ(hex(settings->getPrivateKey()), privateKey) << "read back, not made anew";
        EXPECT_EQ(hex(settings->getPublicKey()), publicKey);
    });
}

TEST_F(TransportSettingsWithoutImei, ThePrivateKeyGoesToTheProtectedStorage)
{
    std::string privateKey;
    ui([&] {
        settings->ensureKeys();
        EXPECT_FALSE(settings->hasStoreKey());
        privateKey = hex(settings->getPrivateKey());
    });
    const Stored stored = judge("");
    EXPECT_EQ(stored.at("private_key"), "null");
    EXPECT_EQ(stored.at("clear_private_key"), "false");
    EXPECT_NE(stored.at("public_key"), "null");
    EXPECT_EQ(protectedSecret(YxClientTransportSettings::kPrivateKeySecret), privateKey);
    fresh();
    ui([&] {
        settings->ensureKeys();
        EXPECT_EQ(hex(settings->getPrivateKey()), privateKey);
    });
}

TEST_F(TransportSettingsWithoutImei, AProtectedStorageThatRefusesNeverLeavesTheKeyInTheClear)
{
    ui([&] { ctx().protectedStorage.failWrites = true; });
    ui([&] { settings->ensureKeys(); });
    const Stored stored = judge("");
    EXPECT_EQ(stored.at("clear_private_key"), "false");
    EXPECT_EQ(stored.at("private_key"), "null");
    ui([&] { ctx().withProtectedStorage = false; });
    fresh();
    ui([&] { settings->ensureKeys(); });
    EXPECT_EQ(judge("").at("clear_private_key"), "false") << "no storage at all";
}

TEST_F(TransportSettings, AClearPrivateKeyMovesAtTheNextStart)
{
    const YxBlob clear = bytes(0x11, 32);
    putConfig(Yx_CFG_PRV_KEY, clear);
    putConfig(Yx_CFG_PUB_KEY, bytes(0x70, 32));
    ui([&] {
        settings->ensureKeys();
        EXPECT_EQ(hex(settings->getPrivateKey()), hex(clear)) << "the stored pair is kept";
    });
    const Stored stored = judge();
    EXPECT_EQ(stored.at("clear_private_key"), "false");
    EXPECT_EQ(stored.at("private_key"), hex(clear));
    EXPECT_FALSE(homeHoldsInTheClear(clear)) << "no copy left behind";
}

TEST_F(TransportSettingsWithoutImei, AClearPrivateKeyMovesToTheProtectedStorage)
{
    const YxBlob clear = bytes(0x21, 32);
    putConfig(Yx_CFG_PRV_KEY, clear);
    putConfig(Yx_CFG_PUB_KEY, bytes(0x70, 32));
    ui([&] { settings->ensureKeys(); });
    EXPECT_EQ(judge("").at("clear_private_key"), "false");
    EXPECT_EQ(protectedSecret(YxClientTransportSettings::kPrivateKeySecret), hex(clear));
}

TEST_F(TransportSettings, AKeyThatCannotBeDecryptedIsReplacedByANewPair)
{
    std::string first;
    ui([&] {
        settings->ensureKeys();
        first = hex(settings->getPrivateKey());
    });
    // Encrypted under another device's store key: as after the IMEI changed.
    ui([&] {
        const YxBlob other = security->encryptAES(bytes(0x33, 16), bytes(0x01, 32));
        context->getConfig()->setValue(Yx_CFG_PRV_KEY_ENCRYPTED, other);
        context->getConfig()->commit();
    });
    fresh();
    std::string second;
    ui([&] {
        settings->ensureKeys();
        second = hex(settings->getPrivateKey());
    });
    EXPECT_NE(second, first);
    EXPECT_EQ(second.size(), 64u);
    const Stored stored = judge();
    EXPECT_EQ(stored.at("private_key"), second);
    EXPECT_EQ(stored.at("pair_matches"), "true");
}

TEST_F(TransportSettings, ResetKeysMakesANewPairAndLeavesNoOldEntry)
{
    std::string first;
    ui([&] {
        settings->ensureKeys();
        first = hex(settings->getPrivateKey());
        settings->resetKeys();
        EXPECT_NE(hex(settings->getPrivateKey()), first);
    });
    const Stored stored = judge();
    EXPECT_EQ(stored.at("pair_matches"), "true");
    EXPECT_EQ(stored.at("clear_private_key"), "false");
}

TEST_F(TransportSettings, TheRelayKeyIsStoredEncryptedAndReadBack)
{
    const YxTransportAddress local(0x1A2B3C, 0x80000100, 0);
    ui([&] {
        settings->ensureKeys();
        YxEndpointInfo* info = relayInfo(bytes(0xA0, 16));
        settings->setRelayInfo(&local, info);
        info->release();
        EXPECT_EQ(settings->getLocalAddress()->getHostId(), 0x80000100u);
    });
    const Stored stored = judge();
    EXPECT_EQ(stored.at("relay.2"), hex(bytes(0xA0, 16)));
    EXPECT_EQ(stored.at("relay.3"), hex(bytes(0x40, 32)));
    EXPECT_EQ(stored.at("clear_relay"), "false");
    EXPECT_EQ(stored.at("local_address"), std::to_string((int64_t{0x1A2B3C} << 40) + 0x80000100LL));
    EXPECT_TRUE(std::find(observer.events.begin(), observer.events.end(), "notification(24)") != observer.events.end());

    EXPECT_EQ(relayKeyAfterRestart(), hex(bytes(0xA0, 16)));
    ui([&] {
        EXPECT_EQ(settings->getLocalAddress()->getNOCId(), 0x1A2B3Cu);
        EXPECT_EQ(settings->getLocalAddress()->getHostId(), 0x80000100u);
        YxEndpointInfo* relay = settings->getEndpointInfo(0, nullptr, nullptr);
        ASSERT_NE(relay, nullptr);
        EXPECT_EQ(relay->getCodecChain().getSize(), 2u);
        relay->release();
    });
}

TEST_F(TransportSettings, AClearRelayEntryMovesAtTheNextLoad)
{
    putClearRelayEntry(bytes(0xB0, 16), 0x80000200, bytes(0xB8, 16));
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        EXPECT_EQ(relayKeyAfterRestart(), hex(bytes(0xB0, 16)));
        EXPECT_EQ(previousAfterRestart, hex(bytes(0xB8, 16)));
        const Stored stored = judge();
        EXPECT_EQ(stored.at("clear_relay"), "false");
        EXPECT_EQ(stored.at("relay.2"), hex(bytes(0xB0, 16)));
        EXPECT_EQ(stored.at("relay.4"), hex(bytes(0xB8, 16))) << "the previous key, sealed too";
        EXPECT_FALSE(homeHoldsInTheClear(bytes(0xB0, 16)));
        EXPECT_FALSE(homeHoldsInTheClear(bytes(0xB8, 16)));
    }
}

TEST_F(TransportSettingsWithoutImei, TheRelayKeyGoesToTheProtectedStorage)
{
    putClearRelayEntry(bytes(0xC0, 16), 0x80000300, bytes(0xC8, 16));
    EXPECT_EQ(relayKeyAfterRestart(), hex(bytes(0xC0, 16)));
    EXPECT_EQ(previousAfterRestart, hex(bytes(0xC8, 16)));
    const Stored stored = judge("");
    EXPECT_EQ(stored.at("clear_relay"), "false");
    EXPECT_EQ(stored.count("relay.2"), 0u) << "no key in the configuration";
    EXPECT_EQ(stored.count("relay.4"), 0u) << "nor the previous one";
    EXPECT_FALSE(homeHoldsInTheClear(bytes(0xC8, 16)));
    EXPECT_EQ(protectedSecret(YxClientTransportSettings::kRelayKeySecret), hex(bytes(0xC0, 16)));
    EXPECT_EQ(protectedSecret(YxClientTransportSettings::kRelayPreviousKeySecret), hex(bytes(0xC8, 16)));
    EXPECT_EQ(relayKeyAfterRestart(), hex(bytes(0xC0, 16))) << "read back from the protected storage";
}

TEST_F(TransportSettingsWithoutImei, AClearRelayEntryStaysUntilItsKeyCanBeKept)
{
    putClearRelayEntry(bytes(0xD0, 16), 0x80000400);
    for (const bool storageRefuses : {true, false}) {
        SCOPED_TRACE(storageRefuses ? "storage refuses" : "storage takes it");
        ui([&] { ctx().protectedStorage.failWrites = storageRefuses; });
        EXPECT_EQ(relayKeyAfterRestart(), hex(bytes(0xD0, 16)));
        EXPECT_EQ(judge("").at("clear_relay"), storageRefuses ? "true" : "false");
    }
    EXPECT_EQ(relayKeyAfterRestart(), hex(bytes(0xD0, 16))) << "read back from the protected storage";
}

TEST_F(TransportSettings, PacketIdsStartAtOneAndSkipZeroOnWrapping)
{
    ui([&] {
        EXPECT_EQ(settings->getNextPacketId(), 1);
        EXPECT_EQ(settings->getNextPacketId(), 2);
        for (int i = 3; i < 65535; ++i)
            settings->getNextPacketId();
        EXPECT_EQ(settings->getNextPacketId(), 65535);
        EXPECT_EQ(settings->getNextPacketId(), 1) << "0 is never handed out";
    });
}

TEST_F(TransportSettings, SequenceNumbersCountPerInstanceAndContent)
{
    ui([&] {
        EXPECT_EQ(settings->getNextSendSequenceNumber(1, nullptr, 0x100), 1);
        EXPECT_EQ(settings->getNextSendSequenceNumber(1, nullptr, 0x100), 2);
        EXPECT_EQ(settings->getNextSendSequenceNumber(1, nullptr, 0x101), 1) << "another content";
        EXPECT_EQ(settings->getNextSendSequenceNumber(2, nullptr, 0x100), 1) << "another instance";
        EXPECT_EQ(settings->getNextReceiveSequenceNumber(1, nullptr, 0x100), 1) << "receive apart from send";
        settings->resetSendSequenceNumbers(1, nullptr, 0x100, 40);
        EXPECT_EQ(settings->getNextSendSequenceNumber(1, nullptr, 0x100), 41);
        EXPECT_EQ(settings->getNextReceiveSequenceNumber(1, nullptr, 0x100), 2) << "the other half unchanged";
        settings->resetReceiveSequenceNumbers(1, nullptr, 0x100, 65535);
        EXPECT_EQ(settings->getNextReceiveSequenceNumber(1, nullptr, 0x100), 0) << "wraps";
        EXPECT_EQ(settings->getNextSendSequenceNumber(1, nullptr, 0x100), 42);
        settings->resetSendSequenceNumbers(3, nullptr, 7, 65535);
        EXPECT_EQ(settings->getNextSendSequenceNumber(3, nullptr, 7), 0);
    });
}

TEST_F(TransportSettings, RelayIdHintsAreKeptPerHost)
{
    const YxTransportAddress a(0x1A2B3C, 1, 0), sameHost(0x1A2B3C, 1, 5), other(0x1A2B3C, 0x40000010, 0);
    ui([&] {
        EXPECT_EQ(settings->getRelayIdHint(&a), 0) << "never seen";
        settings->setRelayIdHint(&a, 7);
        EXPECT_EQ(settings->getRelayIdHint(&sameHost), 7);
        EXPECT_EQ(settings->getRelayIdHint(&other), 0);
        settings->setRelayIdHint(&a, 0xFF);
        EXPECT_EQ(settings->getRelayIdHint(&a), 0xFF);
    });
}

TEST_F(TransportSettings, EndpointsRouteToTheRelayOrToTheAccount)
{
    ui([&] {
        YxEndpointInfo* info = relayInfo(bytes(0xD0, 16));
        settings->setRelayInfo(nullptr, info);
        info->release();
        EXPECT_EQ(settings->getLocalAddress()->getNOCId(), YxClientTransportSettings::kProvisionalNocId);
        context->addAccount(3);
    });
    const struct {
        const char* name;
        uint8_t instance;
        uint32_t host;
        bool relay;
        YxResult result;
    } rows[] = {
        {"relay host 1, any instance", 9, 1, true, 0},
        {"relay host 13", 3, 13, true, 0},
        {"host 4 of an unknown instance", 9, 4, false, kNotFound},
        {"host 9 of an unknown instance", 9, 9, false, kNotFound},
        {"host 14 of an unknown instance", 9, 14, false, kNotFound},
        {"a connector of an unknown instance", 9, 0x40000010, false, kNotFound},
        {"a connector of a known instance", 3, 0x40000010, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui([&] {
            const YxTransportAddress peer(0x1A2B3C, row.host, row.instance);
            YxResult result = 0;
            YxEndpointInfo* found = settings->getEndpointInfo(row.instance, &peer, &result);
            EXPECT_EQ(result, row.result);
            if (row.relay) {
                ASSERT_NE(found, nullptr);
                EXPECT_EQ(hex(found->getKey()), hex(bytes(0xD0, 16)));
            } else {
                EXPECT_EQ(found, nullptr) << "the account has no endpoint yet";
            }
            if (found)
                found->release();
        });
    }
    ui([&] {
        const YxTransportAddress connector(0x1A2B3C, 0x40000010, 3);
        YxEndpointInfo* info = relayInfo(bytes(0xE0, 16));
        settings->setEndpointInfo(3, &connector, true, info);
        info->release();
        YxEndpointInfo* found = settings->getEndpointInfo(3, &connector, nullptr);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(hex(found->getKey()), hex(bytes(0xE0, 16)));
        found->release();
    });
}

TEST(EndpointInfoMap, TheMapFormRoundTripsAndMissingEntriesGiveNullHandles)
{
    EXPECT_TRUE(YxClientTransportSettings::getEndpointInfoObject(nullptr).isNull());
    EXPECT_EQ(YxClientTransportSettings::createEndpointInfoFromObject(YxIntArrayMap(YxObject())), nullptr);
    YxIntArrayMap partial;
    partial.put(2, bytes(1, 16));
    YxEndpointInfo* info = YxClientTransportSettings::createEndpointInfoFromObject(partial);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(hex(info->getKey()), hex(bytes(1, 16)));
    EXPECT_TRUE(info->getPublicKey().isNull());
    EXPECT_TRUE(info->getCodecChain().isNull());
    const YxIntArrayMap again = YxClientTransportSettings::getEndpointInfoObject(info);
    EXPECT_EQ(again.getCount(), 5);
    info->release();
}

}  // namespace
}  // namespace yx::test
