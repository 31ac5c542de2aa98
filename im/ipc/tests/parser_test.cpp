// The receive side on its own: slices in, packets out, whatever the bytes.
#include "ipc/event_records.h"
#include "parser_fixture.h"

namespace im::test {

using namespace Yx::ADAPTER;

std::string Packet(const std::string& cmd, int type, const std::string& data, const std::string& extra)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><yx-int-map>"
           "<yx-entry key=\"1077258\" key-name=\"ipc_cmd\"><yx-string>" +
           cmd + "</yx-string></yx-entry><yx-entry key=\"1077259\" key-name=\"ipc_type\"><yx-int>" +
           std::to_string(type) + "</yx-int></yx-entry><yx-entry key=\"1077262\" key-name=\"ipc_data\">" + data +
           "</yx-entry>" + extra + "</yx-int-map>" + std::string(1, '\0');
}

namespace {

const std::string kRoster =
    "<yx-list><yx-int-map><yx-entry key=\"1078278\" key-name=\"im_userId\"><yx-string>amy</yx-string></yx-entry>"
    "</yx-int-map></yx-list>";

TEST(Parser, AStreamReadRosterIsDelivered)
{
    ParserRig rig;
    rig.Feed(Packet("IM.GetRoster", 1, kRoster));
    Received answer(rig.responses.Take(YX_API_IM_GETROSTER, std::chrono::milliseconds(0)));
    ASSERT_TRUE(answer);
    const auto& roster = *static_cast<yxGetRosterResp*>(answer->ipc_data);
    ASSERT_EQ(roster.size(), 1u);
    EXPECT_EQ(roster[0].im_userId, "amy");
}

}  // namespace
}  // namespace im::test
