#include <gtest/gtest.h>

#include <string>

#include "yx/transport/transport_ids.h"

namespace {
std::string utf8(const YxString& s)
{
    std::string out;
    for (const char16_t* p = s.c_str(); *p; ++p)
        out += static_cast<char>(*p);
    return out;
}
}  // namespace

TEST(TransportNames, NamesAndPhrasesOfIdsAndReasons)
{
    struct Case {
        std::string got, want;
    } cases[] = {
        {utf8(contentIdToString(256)), "Mail"},
        {utf8(contentIdToString2(281)), "unknown(281)"},
        {utf8(contentIdToString(300)), "Unknown(300)"},
        {utf8(commandIdToString(1, 256)), "Get updates"},
        {utf8(commandIdToString(1, 281)), "Get updates"},
        {utf8(commandIdToString(99, 258)), "unknown (99)"},
        {utf8(commandIdToString(99, 3)), "Unknown (99)"},
        {utf8(commandIdToString2(1, 281)), "unknown (1)"},
        {utf8(commandIdToString2(2, 9)), "Unknown (2)"},
        {utf8(commandIdToString2(3, 8)), "end system SMS"},
        {utf8(commandIdToString2(7, 0)), "unknown(7) message"},
        {utf8(commandIdToString2(1, 285)), "unknown (1)"},
        {utf8(nackReasonCodeToString(28)), "Unsupported command"},
        {utf8(nackReasonCodeToString2(28)), "An unknown error (28) occurred"},
        {utf8(nackReasonCodeToString(3)), "An unknown error (3) occurred."},
        {utf8(nackReasonCodeToString2(64)), "The was received out of order"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(TransportNames, AReceivedAckIsDescribedInOneLine)
{
    const YxTransportPacketHeader header(1, yx::transport::kAck, 27, YxTransportAddress(1, 2, 3),
                                         YxTransportAddress(4, 5, 6), 0);
    EXPECT_EQ(utf8(transportMessageToString(&header, false, 0, 0, nullptr, nullptr, false, 1, 0, 7, 0)),
              "<--- Received an acknowledgment [4-5-6->1-2-3:7] of (total) 27 bytes for packet id 7 from endpoint "
              "1-2-3. The message has a relay id hint 0.");
}
