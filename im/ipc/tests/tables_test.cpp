// Command ids and their strings, both ways, as received packets name them.
#include <gtest/gtest.h>

#include "ipc/yx_packet.h"

namespace {

using namespace Yx::ADAPTER;

TEST(IpcTables, IdsAndStringsBothWays)
{
    struct Case {
        int id;
        const char* text;  // null: the id has no row
    };
    const Case cases[] = {
        {303, "IM.Send"},
        {326, "IM.SetOwnerRoster"},
        {312, nullptr},  // the buddy commands have no row
        {405, "Event.IMNewMessage"},
        {408, nullptr},  // Ping
        {410, "Event.Internal"},
        {508, "Application.SendLogFiles"},
        {501, nullptr},
        {511, nullptr},
        {709, "Device.SetFastDormancyEnabled"},
        {708, nullptr},
        {807, "Provision.UpdatePassword"},
        {1000, nullptr},
        {199, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const char* text = yx_GetIpcCmdString(c.id);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr);
            continue;
        }
        EXPECT_STREQ(text, c.text);
        int id = 0;
        EXPECT_EQ(yx_GetIpcCmd(c.text, id), 0);
        EXPECT_EQ(id, c.id);
    }
}

TEST(IpcTables, ReceivedCommandStringsThatNameNoCommandAreRefused)
{
    for (const char* text : {"im.Send", "IM.send", "IM", "IM.", ".Send", "Event.Ping", "Application.GetAppStatus",
                             "Event.SetFilter", "Mail.GetFolders", "VM.Anything", "IM.Send.More", ""}) {
        int id = 7;
        EXPECT_EQ(yx_GetIpcCmd(text, id), -1) << text;
        EXPECT_EQ(id, 7) << text;
    }
}

TEST(IpcTables, ReleasingAPacketReleasesItsRecordOrRefusesAnUnknownOne)
{
    auto* withDesc = new yxPacket();
    withDesc->ipc_err_desc = "gone";
    EXPECT_EQ(yxFreePacket(withDesc), 0);
    EXPECT_EQ(yxFreePacket(nullptr), 0);
    auto* mode = new yxPacket();
    mode->ipc_cmd = YX_API_IM_GETOPERATIONMODE;
    mode->ipc_data = new int(2);
    EXPECT_EQ(yxFreePacket(mode), 0);  // the sanitizer's leak check judges the record
    yxPacket unknown;
    unknown.ipc_cmd = 999;
    int data = 0;
    unknown.ipc_data = &data;
    EXPECT_EQ(yxFreePacket(&unknown), -107);
}

}  // namespace
