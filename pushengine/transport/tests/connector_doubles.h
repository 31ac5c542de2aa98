// A connector built on the library, for its tests: its settings (its own key pair, its
// address, the logins and logouts it is told of and the relay moves it hears), its callbacks
// recorded, and the installation's values set before any security utilities are made.
#pragma once

#include <string>
#include <vector>

#include "relay_codecs.h"
#include "transport_recorders.h"
#include "yx/base/security_utils.h"
#include "yx/transport/connector_provisioning_content_handler.h"

namespace yx::test {

inline const YxTransportAddress kConnector(0x1A2B3C, 0x40000010, 0);

// The installation's values before any security utilities are made.
struct Installed {
    Installed()
    {
        auto values = installationValues();
        YxSecurityUtils::setInstallationValues(values["engine_key"].c_str(), values["challenge_label"].c_str(),
                                               static_cast<uint32_t>(std::stoul(values["whitening"], nullptr, 0)));
    }
    ~Installed() { YxSecurityUtils::clearInstallationValues(); }
};

// The connector's settings: its own key pair, its address, and logins as the test decides.
class ConnectorSettings : public TestSettings {
public:
    ConnectorSettings()
    {
        local = kConnector;
        security.generateCurve25519KeyPair(keys);
    }
    YxBlob getPublicKey() override { return keys[1]; }
    YxBlob getPrivateKey() override { return keys[0]; }
    void setRelayInfo(const YxTransportAddress* relay, YxEndpointInfo*) override { movedTo.push_back(*relay); }
    // A null peer is the relay, whose information these tests do not keep.
    YxEndpointInfo* getEndpointInfo(uint8_t instance, const YxTransportAddress* peer, YxResult* result) override
    {
        return peer ? TestSettings::getEndpointInfo(instance, peer, result) : nullptr;
    }
    YxError login(const YxTransportAddress*, const YxTransportAddress* account, void* token, const YxString& enterprise,
                  uint16_t scope, const YxString& username, const YxString& password, const YxString&, long ispServerId,
                  const YxString&, const YxString&, const YxString&) override
    {
        logins.push_back({token, account->getInstanceId(), narrow(enterprise), scope, narrow(username),
                          narrow(password), ispServerId});
        return loginAnswer;
    }
    void logout(const YxTransportAddress*, const YxTransportAddress* account) override
    {
        logouts.push_back(account->getInstanceId());
    }
    static std::string narrow(const YxString& value)
    {
        std::string out;
        for (uint32_t i = 0; !value.isNull() && i < value.length(); ++i)
            out += static_cast<char>(value.c_str()[i]);
        return out;
    }
    struct Login {
        void* token;
        uint8_t instance;
        std::string enterprise;
        uint16_t scope;
        std::string username, password;
        long ispServerId;
    };
    YxBlob keys[2];
    YxError loginAnswer;
    std::vector<Login> logins;
    std::vector<uint8_t> logouts;
    std::vector<YxTransportAddress> movedTo;
};

// The connector built on the library: every callback recorded as "name:token:code[:extra]".
class TestConnector : public YxConnectorProvisioningContentHandler {
public:
    using YxConnectorProvisioningContentHandler::YxConnectorProvisioningContentHandler;
    void relayRegistrationCompleteCallback(const YxError&) override {}
    void relayRegistrationInvalidCallback(const YxError&) override {}
    void relayChallengeInvalidCallback(const YxError&) override {}
    void registerEndpointCallback(void*, const YxError&) override {}
    void getNackCodeDetailsCallback(void* token, const YxError& e, int32_t code) override
    {
        note("nackDetails", token, e, std::to_string(code));
    }
    void registerConnectorCallback(void* token, const YxError& e, int32_t number, const YxString& t) override
    {
        note("registerConnector", token, e, std::to_string(number) + ":" + ConnectorSettings::narrow(t));
    }
    void unregisterConnectorCallback(void* token, const YxError& e) override { note("unregisterConnector", token, e); }
    void addStagedAccountCallback(void* token, const YxError& e, const YxString& t) override
    {
        note("addStaged", token, e, t.isNull() ? "null" : ConnectorSettings::narrow(t));
    }
    void updateAccountCallback(void* token, const YxError& e) override { note("updateAccount", token, e); }
    void deleteAccountCallback(void* token, const YxError& e) override { note("deleteAccount", token, e); }
    void deleteStagedAccountCallback(void* token, const YxError& e) override { note("deleteStaged", token, e); }
    void updateStagedAccountCallback(void* token, const YxError& e, const YxString& t) override
    {
        note("updateStaged", token, e, t.isNull() ? "null" : ConnectorSettings::narrow(t));
    }
    void recoverClientListCallback(void* token, const YxError& e, const YxObjectList& list, const YxObject&) override
    {
        note("recover", token, e, std::to_string(list.isNull() ? -1 : static_cast<int>(list.getSize())));
    }
    void renewEncryptionKeyCallback(void* token, const YxError& e) override { note("renew", token, e); }
    void fullDataRecoveryCallback(void* token, const YxError& e) override { note("recovery", token, e); }
    void connectorInfoNotification(const YxTransportPacketHeader*, void*, const YxIntArrayMap& record) override
    {
        outcomes.push_back("info:" + ConnectorSettings::narrow(record.getString(yx::provisioning::prov_name)));
    }
    void note(const char* name, void* token, const YxError& e, const std::string& extra = "")
    {
        std::string line = std::string(name) + ":" + std::to_string(reinterpret_cast<uintptr_t>(token)) + ":" +
                           std::to_string(e.isNull() ? 0 : e.getCode());
        if (!extra.empty())
            line += ":" + extra;
        outcomes.push_back(line);
    }
    std::vector<std::string> outcomes;
};

}  // namespace yx::test
