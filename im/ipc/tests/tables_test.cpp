#include <gtest/gtest.h>

#include "ipc/yx_packet.h"

using namespace Yx::ADAPTER;

TEST(IpcTables, CommandStrings) { EXPECT_STREQ(yx_GetIpcCmdString(303), "IM.Send"); }
