// The connection manager inside the core's recording test context: the context's own
// tasks, configuration and observers, a recording device, and a transport manager whose
// settings know the relay's key. Trigger texts come from the test relay's yxtrigger.py.
#pragma once

#include <memory>
#include <random>
#include <string>

#include "core_fixture.h"
#include "kwd/system/info.h"
#include "yx/platform/qxv_protected_storage.h"
#include "yx/port/qxv_net_manager.h"
#include "yx/port/conversions.h"
#include "tools_common/run_command.h"
#include "yx/base/security_utils.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/transport/endpoint_info.h"
#include "yx/transport/transport.h"

namespace yx::test {

inline constexpr const char* kRelayKeyHex = "000102030405060708090a0b0c0d0e0f";
// kwdhost's IMEI in the device profiles of these tests.
inline constexpr const char* kImei = "356938035643809";
// The relay as a peer: its NOC, its first host, no instance.
inline const YxTransportAddress kRelayAddress(0x1A2B3C, 1, 0);

// A blob in lower-case hex, as the relay's control protocol and the judges write keys.
inline std::string hex(const YxBlob& blob)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint32_t i = 0; !blob.isNull() && i < blob.getSize(); ++i) {
        out.push_back(digits[blob.getData()[i] >> 4]);
        out.push_back(digits[blob.getData()[i] & 15]);
    }
    return out;
}

// Only the relay endpoint and the security utilities are asked of the settings here.
class RelayKeySettings : public YxTransportSettings {
public:
    const YxTransportAddress* getLocalAddress() const override { return &local_; }
    void setRelayInfo(const YxTransportAddress* address, YxEndpointInfo*) override
    {
        note(address ? "setRelayInfo" : "setRelayInfo(none)");
    }
    void setEndpointInfo(uint8_t, const YxTransportAddress*, bool, YxEndpointInfo*) override {}
    YxEndpointInfo* getEndpointInfo(uint8_t, const YxTransportAddress*, YxResult*) override
    {
        return relay ? relay->clone() : nullptr;
    }
    bool ensureKeys() override
    {
        note("ensureKeys");
        return true;
    }
    void resetKeys() override { note("resetKeys"); }
    void loadNetworkSettings() override { note("loadNetworkSettings"); }
    YxBlob getPublicKey() override { return YxBlob(); }
    YxBlob getPrivateKey() override { return YxBlob(); }
    YxTransportProfile getProfile() override { return YxTransportProfile(); }
    void setRelayIdHint(const YxTransportAddress*, uint8_t) override {}
    uint8_t getRelayIdHint(const YxTransportAddress*) override { return 0; }
    YxSecurityUtils* getSecurityUtils() override { return &security_; }
    uint16_t getNextPacketId() override { return 1; }
    uint16_t getNextSendSequenceNumber(uint8_t, const YxTransportAddress*, uint16_t) override { return 1; }
    void resetSendSequenceNumbers(uint8_t, const YxTransportAddress*, uint16_t, uint16_t) override {}
    uint16_t getNextReceiveSequenceNumber(uint8_t, const YxTransportAddress*, uint16_t) override { return 1; }
    void resetReceiveSequenceNumbers(uint8_t, const YxTransportAddress*, uint16_t, uint16_t) override {}

    void setRelayKey(const YxBlob& key)
    {
        relay = std::make_unique<YxEndpointInfo>(YxTransportProfile(), YxObjectList(), key, YxBlob(), YxBlob());
    }

    std::unique_ptr<YxEndpointInfo> relay;
    // Where the key and network calls are written down, when a test asks.
    Calls* calls = nullptr;

private:
    void note(const char* what)
    {
        if (calls)
            calls->push_back(what);
    }
    YxTransportAddress local_{15, 0, 0};
    YxSecurityUtils security_;
};

struct KeyedTransportManager : FakeTransportManager {
    using FakeTransportManager::FakeTransportManager;
    YxTransportSettings* getTransportSettings() override { return &settings; }
    RelayKeySettings settings;
};

// The device whose serial number is kwdhost's IMEI (none when its profile has none).
struct ImeiDevice : FakeDevice {
    using FakeDevice::FakeDevice;
    YxResult initializeDeviceObservers() override
    {
        if (noteObservers)
            calls.push_back("startObservers");
        return yx::kOk;
    }
    bool noteObservers = false;
    YxString getSerialNumber() override
    {
        Kwd::Base::String imei;
        if (IsFailed(Kwd::System::SystemInfo::GetImei(imei)))
            return YxString();
        return kwdStringToYxString(imei);
    }
};

// The platform's protected storage, which a test can make refuse every write or removal.
struct SwitchableProtectedStorage : YxQXVProtectedStorage {
    YxResult setSecret(const char* name, const YxBlob& value) override
    {
        return failWrites ? yx::kFileError : YxQXVProtectedStorage::setSecret(name, value);
    }
    YxResult removeSecret(const char* name) override
    {
        return failRemovals ? yx::kFileError : YxQXVProtectedStorage::removeSecret(name);
    }
    bool failWrites = false;
    bool failRemovals = false;
};

struct RecordingStatistics : YxClientStatisticsContentHandler {
    RecordingStatistics(Calls& c, YxResult start) : calls(c), startResult(start) {}
    ~RecordingStatistics() override { calls.push_back("statistics.deleted"); }
    YxResult initialize() override
    {
        calls.push_back("statistics.initialize");
        return startResult;
    }
    Calls& calls;
    YxResult startResult;
};

// The context with the real manager; the device it hands over is the manager's to delete,
// so the test keeps only a pointer.
class ManagerContext : public TestContext {
public:
    // The connection manager's sockets are the net manager's: they go first, as on the phone.
    ~ManagerContext() override { uninitialize(); }
    YxClientConnectionManagerImpl* manager()
    {
        return static_cast<YxClientConnectionManagerImpl*>(getConnectionManager());
    }
    KeyedTransportManager* keyed() { return static_cast<KeyedTransportManager*>(getTransportManager()); }
    YxClientTransportManagerImpl* transport()
    {
        return static_cast<YxClientTransportManagerImpl*>(getTransportManager());
    }
    YxDeviceInformation* createDeviceInformation() override { return device = new ImeiDevice(calls); }
    YxResult resume() override
    {
        if (noteResume)
            calls.push_back("resume");
        return TestContext::resume();
    }
    bool noteResume = false;
    YxProtectedStorage* getProtectedStorage() override { return withProtectedStorage ? &protectedStorage : nullptr; }
    YxNetManager* getNetManager() override
    {
        if (withNetwork && !netManager)
            netManager = std::make_unique<YxQXVNetManager>(nullptr);
        return netManager.get();
    }
    // The data connection as the platform context brings it up: a refusal to start is
    // reported at once, the outcome later through the link listener.
    YxResult establishNetworkLinkPlat() override
    {
        if (!getNetManager())
            return yx::kOk;
        if (!linkListening) {
            netManager->initialize(&link);
            linkListening = true;
        }
        const YxResult started = netManager->establishNetworkLink(true);
        if (yx::failed(started))
            manager()->onEstablishNetworkLinkComplete(started);
        return started;
    }
    struct LinkForwarder : YxNetworkLinkListener {
        explicit LinkForwarder(ManagerContext* o) : owner(o) {}
        void onNetworkLinkEstablished(YxResult r) override { owner->manager()->onEstablishNetworkLinkComplete(r); }
        void onNetworkLinkLost() override {}
        ManagerContext* owner;
    };
    LinkForwarder link{this};
    bool linkListening = false;
    bool withNetwork = false;
    std::unique_ptr<YxQXVNetManager> netManager;
    FakeDevice* device = nullptr;
    SwitchableProtectedStorage protectedStorage;
    bool withProtectedStorage = true;
    // The real transport manager over the connection manager's streams, else a stand-in.
    bool realTransport = false;
    // What the platform gives the transport manager: a statistics handler whose start answers
    // `statisticsStart`, and an upgrade handler; none unless asked.
    bool withPlatformHandlers = false;
    YxResult statisticsStart = yx::kOk;
    YxClientUpgradeHandler* createPlatformUpgradeHandler() override
    {
        return withPlatformHandlers ? new FakeUpgradeHandler(calls) : nullptr;
    }
    YxClientStatisticsContentHandler* createPlatformStatisticsContentHandler() override
    {
        return withPlatformHandlers ? new RecordingStatistics(calls, statisticsStart) : nullptr;
    }

protected:
    YxClientConnectionManager* createConnectionManager() override { return new YxClientConnectionManagerImpl(this); }
    YxClientTransportManager* createTransportManager() override
    {
        if (realTransport)
            return new YxClientTransportManagerImpl(this);
        return new KeyedTransportManager(calls);
    }
};

// The platform's random source, seeded, so that the generator's draws repeat run after run.
inline bool seededSource(unsigned char* buffer, unsigned long length)
{
    static std::mt19937 generator(20261218);
    for (unsigned long i = 0; i < length; ++i)
        buffer[i] = static_cast<unsigned char>(generator());
    return true;
}

// What a connector answers an account with: its key of 16 bytes and nothing else.
inline YxEndpointInfo connectorEndpointInfo()
{
    const std::string key(16, 'k');
    return YxEndpointInfo(YxTransportProfile(YxObject()), YxObjectList(YxObject()),
                          YxBlob(reinterpret_cast<const unsigned char*>(key.data()), 16), YxBlob(), YxBlob());
}

class ConnectionManagerTest : public CoreTest {
protected:
    // `fileSettings`: the settings in /Home/settings.bin too, else in memory.
    explicit ConnectionManagerTest(const std::string& profile = "[storage]\nHome=200000\n", bool realTransport = false,
                                   bool fileSettings = false)
        : CoreTest(profile)
    {
        ui([this, realTransport, fileSettings] {
            auto managed = std::make_unique<ManagerContext>();
            managed->realTransport = realTransport;
            context = std::move(managed);
            context->storeAnswers[0] = StoreAnswer::kFile;
            if (fileSettings)
                context->storeAnswers[1] = StoreAnswer::kFile;
        });
        YxSecurityUtils::setRandomSource(seededSource);
        initialize();
        ui([this] { context->calls.clear(); });
    }
    ~ConnectionManagerTest() override { YxSecurityUtils::setRandomSource(nullptr); }

    ManagerContext& ctx() { return static_cast<ManagerContext&>(*context); }
    YxClientConnectionManagerImpl& manager() { return *ctx().manager(); }
    FakeDevice& device() { return *ctx().device; }

    // The trigger text the test relay makes for a command under a key.
    static std::string triggerText(int command, const std::string& framing, const std::string& keyHex = kRelayKeyHex)
    {
        const auto outcome = vorn::tools::run_command(
            "cd '" + std::string(YX_RELAY_DIR) + "' && python3 -m yxrelay.yxtrigger --key " + keyHex + " --command " +
            std::to_string(command) + " --framing " + framing + " --seed 7");
        EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
        std::string text = outcome.out;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }

    static YxString engineText(const std::string& text)
    {
        return YxString(text.c_str(), static_cast<int32_t>(text.size()), YxStringEncoding::UTF8);
    }

    static YxBlob relayKey()
    {
        unsigned char key[16];
        for (int i = 0; i < 16; ++i)
            key[i] = static_cast<unsigned char>(i);
        return YxBlob(key, sizeof key);
    }

    // Ready for triggers: the relay key known, triggers on, inside the push window.
    void armTriggers()
    {
        ui([this] {
            ctx().keyed()->settings.setRelayKey(relayKey());
            manager().enableTriggers();
            manager().getConnectionSettings()->setModeOverride(Yx_CONNECTION_MODE_ALWAYS_ON);
            manager().scheduleNextConnectionTransition();
            context->setPaused(false, 0, 0);
            context->calls.clear();
        });
        endRequestTasks();
        observer.events.clear();
    }

    YxResult trigger(const std::string& text)
    {
        YxResult result = 0;
        ui([&] { result = manager().processTrigger(engineText(text)); });
        return result;
    }

    // Ends every unfinished connect and disconnect task (an unpause starts one).
    void endRequestTasks()
    {
        for (uint32_t type : {Yx_TASK_CONNECT, Yx_TASK_DISCONNECT}) {
            ui([&] {
                while (const YxClientTask* task = liveTask(type))
                    context->finishTask(context->getTask(task->id), Yx_TASK_STATE_CANCELLED, YxObject(), YxError());
            });
        }
        settle();
    }
    const YxClientTask* liveTask(uint32_t type)
    {
        const YxClientTask* task = context->getTaskByType(type, Yx_TASK_STATE_NONE);
        return task && !task->isDone() ? task : nullptr;
    }
    bool hasLive(uint32_t type)
    {
        bool live = false;
        ui([&] { live = liveTask(type) != nullptr; });
        return live;
    }

    // The reason a live task of the type carries, or -1 when there is none.
    int liveTaskReason(uint32_t type)
    {
        int reason = -1;
        ui([&] {
            if (const YxClientTask* task = liveTask(type))
                reason = task->requestData.getType() == YX_TYPE_INTEGER ? YxInteger(task->requestData).getValue() : 0;
        });
        return reason;
    }
};

}  // namespace yx::test
