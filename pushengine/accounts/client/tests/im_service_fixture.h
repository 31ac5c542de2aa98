// An IM account logged in over a link to the test relay, its IM service started, and what
// its tasks end with: shared by the IM service's tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "account_road.h"
#include "yx/accounts/client_settings.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/im_service.h"

namespace yx::test {
using namespace yx::im;

// Keeps the completed tasks' outcome (type, state and error) for the watched types, and what
// the gateway status (809: "gateway S") and operation mode (811: "mode M reason R")
// notifications told.
class Outcomes : public YxClientObserver {
public:
    void handleTaskCompletion(YxClientTask* task) override
    {
        const YxObject data = task->requestData;
        if (data.getType() == YX_TYPE_LIST && task->state == Yx_TASK_STATE_COMPLETED) {
            const YxObjectList list(data);
            if (task->type == kTaskGatewayStatus)
                notices.push_back("gateway " +
                                  std::to_string(YxGatewayStatusNotification(list.getAt(0)).getGatewayStatus()));
            if (task->type == kTaskOperationModeChanged)
                notices.push_back("mode " + std::to_string(YxShort(list.getAt(0)).getValue()) + " reason " +
                                  std::to_string(YxShort(list.getAt(1)).getValue()));
        }
        if (!watched.count(task->type))
            return;
        const YxError error = task->getError();
        seen.push_back(std::to_string(task->type) + " " + std::to_string(task->state) +
                       (error.isNull() ? std::string()
                                       : " " + std::to_string(error.getCode()) + " " +
                                             std::to_string(static_cast<uint32_t>(error.getResult()))));
    }
    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleClientNotification(int32_t, YxObject) override {}
    std::set<uint32_t> watched{kTaskSendMessage, kTaskGatewayStatus, kTaskModifyRoster};
    std::vector<std::string> seen;
    std::vector<std::string> notices;
};

inline YxBlob blobOfHex(const std::string& hex)
{
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return YxBlob(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

inline const std::string kGatewayDown = " 8 6014 " + std::to_string(0xC0010007u);
inline const std::string kOffline = " 8 106 " + std::to_string(0xC0010007u);

// An account logged in over a link to the test relay, its IM service started.
class IMService : public AccountRoad {
protected:
    void SetUp() override
    {
        AccountRoad::SetUp();
        ui([&] { ASSERT_EQ(account().setServiceState(kServiceId, 1), yx::kOk); });
        settle();
        settle();
        findService();
        ui([&] { context->addClientObserver(&outcomes); });
        // The tests answer for the gateway.
        ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "never"}}).has_value());
    }
    void TearDown() override
    {
        ui([&] { context->removeClientObserver(&outcomes); });
        AccountRoad::TearDown();
    }
    void findService()
    {
        ui([&] { im = dynamic_cast<YxClientInstantMessagingService*>(account().getActiveServiceById(kServiceId)); });
        ASSERT_TRUE(im);
    }
    YxObject setting(uint32_t key)
    {
        YxObject value;
        ui([&] { value = im->getSetting(key); });
        return value;
    }
    // The gateway's status as the relay's data packet 10 brings it.
    void gatewayStatus(YxGatewayStatus status)
    {
        ui([&] {
            YxGatewayStatusNotification notification;
            notification.setGatewayStatus(status);
            YxDynamicBufferOutputStream out;
            ASSERT_EQ(notification.serializeAll(&out), yx::kOk);
            YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
            im->dataReceived(nullptr, nullptr, kServiceId, kGatewayStatusData, &in);
        });
        settle();
        settle();
    }
    // The account active, the user online and the gateway online; what that brought is
    // consumed.
    void goOnline()
    {
        ui([&] {
            account().setAccountStatus(YxClientAccount::kStatusActive, 0);
            im->setOperationMode(Yx_IM_MODE_ONLINE, Yx_REASON_UI_ORIGINATED);
        });
        gatewayStatus(Yx_GATEWAY_ONLINE);
        awaitNotice("gateway 1");
        outcomesSince();
        ui([&] { ASSERT_EQ(im->getGatewayStatus(), Yx_GATEWAY_ONLINE); });
    }
    // Fifty turns of the clock 5 ms apart at most; past them the clock is held while an answer
    // the relay gives in real time, later on a loaded machine, may still be on its way.
    static constexpr LoopPace kRelayPace{50, std::chrono::milliseconds(5), std::chrono::seconds(10)};
    // The notices up to and with the one given, settling until it came (or a bound is hit).
    std::vector<std::string> awaitNotice(const std::string& notice)
    {
        std::vector<std::string> seen;
        waitUntil(
            [&] {
                for (std::string& n : noticesSince())
                    seen.push_back(std::move(n));
                for (std::size_t i = 0; i < seen.size(); ++i)
                    if (seen[i] == notice) {
                        ui([&] {
                            outcomes.notices.insert(outcomes.notices.begin(), seen.begin() + i + 1, seen.end());
                        });
                        seen.resize(i + 1);
                        return true;
                    }
                return false;
            },
            kRelayPace);
        return seen;
    }
    // The last notice up to the one awaited; empty when none came.
    std::string lastNotice(const std::string& notice)
    {
        const std::vector<std::string> seen = awaitNotice(notice);
        return seen.empty() ? std::string() : seen.back();
    }
    std::vector<std::string> noticesSince()
    {
        std::vector<std::string> seen;
        ui([&] { seen.swap(outcomes.notices); });
        return seen;
    }
    // The next `count` outcomes, settling the loop until they are in (or fifty turns pass).
    std::vector<std::string> awaitOutcomes(size_t count)
    {
        std::vector<std::string> seen;
        waitUntil(
            [&] {
                for (std::string& more : outcomesSince())
                    seen.push_back(std::move(more));
                return seen.size() >= count;
            },
            {kRelayPace.turns, kRelayPace.pause, std::chrono::seconds(0)});
        return seen;
    }
    void respond(uint16_t command, uint32_t taskId, const YxIntArrayMap& response)
    {
        ui([&] {
            YxDynamicBufferOutputStream out;
            ASSERT_EQ(response.serializeAll(&out), yx::kOk);
            YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
            im->responseReceived(reinterpret_cast<void*>(static_cast<uintptr_t>(taskId)), nullptr, kServiceId, command,
                                 &in);
        });
        settle();
    }
    uint32_t add(uint32_t type, const YxObject& request)
    {
        uint32_t taskId = 0;
        ui([&] { taskId = im->addLocalAsyncTask(type, request, 0, true); });
        settle();
        settle();
        return taskId;
    }
    std::vector<std::string> outcomesSince()
    {
        std::vector<std::string> seen;
        ui([&] { seen.swap(outcomes.seen); });
        return seen;
    }
    static YxIntArrayMap rosterChange()
    {
        YxIntArrayMap data;
        YxRosterEntry entry;
        entry.setUserId(YxString(u"amy@im"));
        data.put(0, entry);
        return data;
    }

    YxClientInstantMessagingService* im = nullptr;
    Outcomes outcomes;
};

}  // namespace yx::test
