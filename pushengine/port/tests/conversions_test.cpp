// Conversions between engine and platform types.
#include <memory>

#include "kwd/host/log_sink.h"
#include "port_fixture.h"
#include "value_json.h"
#include "yx/port/conversions.h"

using namespace yx::test;

namespace {

class Conversions : public PortTest {};

// The platform's info log lines while it lives.
class LogCapture {
public:
    LogCapture()
    {
        previous_ = Kwd::Host::SetLogSink([this](const Kwd::Host::LogLine& line) { lines.push_back(line.text); });
    }
    ~LogCapture() { Kwd::Host::SetLogSink(previous_); }
    std::vector<std::string> lines;

private:
    Kwd::Host::LogSink previous_;
};

}  // namespace

TEST_F(Conversions, PlatformResultsBecomeEngineResultsByTheTable)
{
    const struct {
        unsigned long kwd;
        YxResult yx;
    } table[] = {
        {0, 0},
        {0xA000044E, 0xC004000E},
        {0xA0000581, 0xC004000F},
        {0xA0000642, 0xC0080004},
        {0xA0000643, 0xC0080003},
        {0xA000076C, 0xC0080007},
        {0xA0000775, 0xC0010002},
        {0xA000077D, 0xC0010002},
        {0xA0000785, 0xC0010002},
        {0xA00008FC, 0xC0010002},
        {0xA0000B60, 0xC0010002},
        {0xA0000C22, 0xC0010002},
        {0xA0000C23, 0xC0010002},
        {0xA0000C24, 0xC0010002},
        {0xA0000786, 0xC004000C},
        {0xA0000964, 0xC004000C},
        {0xA0000961, 0xC004000D},
        {0xA00009C4, 0xC001000F},
        {0xA00009C5, 0xC0010005},
        {0xA00009CA, 0xC0080002},
        {0xA0000B5E, 0xC0080005},
        {0xA0000B61, 0xC0010004},
        {0xA0000CE4, 0xC0010004},
    };
    LogCapture log;
    for (const auto& row : table)
        EXPECT_EQ(kwdResultToYxResult(row.kwd), row.yx) << std::hex << row.kwd;
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(kwdResultToYxResult(0xA0000B5C), 0xC0010004u);  // not in the table
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "kwdResultToYxResult() received unexpected result(0xa0000b5c)");
}

TEST_F(Conversions, StringsKeepTheirUnitsAndANullStringIsEmpty)
{
    const char16_t units[] = {u'a', 0, u'\uac00', 0xD83D, 0xDE00};
    const YxString engine(units, 5);
    const Kwd::Base::String platform = yxStringToKwdString(engine);
    EXPECT_EQ(platform.GetLength(), 5);
    EXPECT_EQ(kwdStringToYxString(platform).text(), engine.text());
    EXPECT_EQ(yxStringToKwdString(YxString(YxObject())).GetLength(), 0);
}

TEST_F(Conversions, InstantsCountFromTheirOwnEpochs)
{
    Kwd::Base::DateTime epoch;
    ASSERT_EQ(epoch.SetValue(1970, 1, 1), E_SUCCESS);
    EXPECT_EQ(kwdDateTimeToYxDateTime(epoch).getMillisValue(), 0);
    EXPECT_EQ(yxDateTimeToKwdDateTime(YxDateTime(int64_t{0})), epoch);
    const Kwd::Base::DateTime first;  // 0001-01-01
    EXPECT_EQ(kwdDateTimeToYxDateTime(first).getMillisValue(), -62135596800000);
    EXPECT_EQ(yxDateTimeToKwdDateTime(YxDateTime(int64_t{-62135596800000})), first);
    Kwd::Base::DateTime later;
    ASSERT_EQ(later.SetValue(2010, 5, 31, 14, 22, 7, 123), E_SUCCESS);
    EXPECT_EQ(kwdDateTimeToYxDateTime(later).getMillisValue(), 1275315727123);
    EXPECT_EQ(yxDateTimeToKwdDateTime(YxDateTime()), Kwd::Base::DateTime());  // null
    LogCapture log;
    EXPECT_EQ(yxDateTimeToKwdDateTime(YxDateTime(int64_t{-62135596800001})), Kwd::Base::DateTime());
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(Conversions, AZoneWithLastSundayRulesCrossesBothWays)
{
    const YxTimeZone engine(int16_t{-60}, 10, 5, 0, 3, 0, int16_t{-120}, 3, 5, 0, 2, 0);
    const Kwd::Locales::TimeZone platform = yxTimeZoneToKwdTimeZone(engine);
    EXPECT_EQ(platform.GetRawOffset(), 60);
    EXPECT_EQ(platform.GetDstSavings(), 60);
    ASSERT_TRUE(platform.GetDstEndingRule() && platform.GetDstStartingRule());
    EXPECT_EQ(platform.GetDstEndingRule()->GetWeek(), Kwd::Locales::TimeRule::LAST_WEEK);
    EXPECT_EQ(platform.GetDstEndingRule()->GetDayOfWeek(), 1);
    EXPECT_EQ(platform.GetDstStartingRule()->GetMonth(), 3);
    EXPECT_GT(platform.GetId().GetLength(), 0);  // a zone of that offset
    EXPECT_EQ(kwdTimeZoneToYxTimeZone(platform).getTimeZoneInformation().standard.week, 5);
    EXPECT_EQ(kwdTimeZoneToYxTimeZone(platform).compare(engine), 0);

    const YxTimeZone fixedDay(int16_t{0}, 10, 15, -1, 3, 0, int16_t{-60}, 4, 15, -1, 2, 0);
    const Kwd::Locales::TimeZone fixed = yxTimeZoneToKwdTimeZone(fixedDay);
    EXPECT_EQ(fixed.GetDstEndingRule()->GetDay(), 15);
    EXPECT_EQ(fixed.GetDstEndingRule()->GetDayOfWeek(), 0);
    EXPECT_EQ(kwdTimeZoneToYxTimeZone(fixed).compare(fixedDay), 0);
}

TEST_F(Conversions, EveryBuiltInZoneKeepsItsBiasAndRulesThroughThePlatformsZone)
{
    const auto rule = [](const YxTimeZoneRule& r) {
        return std::to_string(r.month) + "/" + std::to_string(r.week) + "/" + std::to_string(r.weekday) + " " +
               std::to_string(r.hour) + ":" + std::to_string(r.minute);
    };
    for (int32_t i = 0; i < YxTimeZoneData::kZoneCount; ++i) {
        const YxTimeZone table(i);
        const YxTimeZoneFields& zone = table.getTimeZoneInformation();
        const YxTimeZone back = kwdTimeZoneToYxTimeZone(yxTimeZoneToKwdTimeZone(table));
        const YxTimeZoneFields& got = back.getTimeZoneInformation();
        const char* name = YxTimeZone::getTimeZoneName(i);
        EXPECT_EQ(got.bias, zone.bias) << name;
        EXPECT_EQ(rule(got.standard), rule(zone.standard)) << name;
        EXPECT_EQ(rule(got.daylight), rule(zone.daylight)) << name;
        // A zone without daylight saving has no daylight bias on the platform's side.
        EXPECT_EQ(got.daylightBias, zone.standard.month ? zone.daylightBias : 0) << name;
    }
}

TEST_F(Conversions, ValuesAndBlobsCrossByteBuffersUpToTheirLimit)
{
    RandomValues random(129);
    for (int i = 0; i < 20; ++i) {
        const YxObject value = random.tree(3);
        Kwd::Base::ByteBuffer buffer;
        ASSERT_EQ(yxObjectToByteBuffer(value, buffer), 0u);
        EXPECT_EQ(buffer.GetPosition(), 0);
        YxObject back;
        ASSERT_EQ(byteBufferToYxObject(buffer, back), 0u);
        EXPECT_EQ(toJson(back), toJson(value));
    }
    // Bytes past the limit are not the buffer's: a value cut there is cut.
    Kwd::Base::ByteBuffer cut;
    ASSERT_EQ(yxObjectToByteBuffer(YxInteger(258), cut), 0u);
    ASSERT_EQ(cut.SetLimit(3), E_SUCCESS);
    YxObject back = YxInteger(1);
    EXPECT_EQ(byteBufferToYxObject(cut, back), 0xC0030005u);
    EXPECT_TRUE(back.isNull());

    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    Kwd::Base::ByteBuffer buffer;
    ASSERT_EQ(yxBlobToKwdByteBuffer(YxBlob(bytes, 5), buffer), 0u);
    EXPECT_EQ(buffer.GetLimit(), 5);
    ASSERT_EQ(buffer.SetLimit(4), E_SUCCESS);
    YxBlob blob;
    EXPECT_EQ(kwdByteBufferToYxBlob(buffer, blob), 0u);
    EXPECT_EQ(blob.getSize(), 4u);
    EXPECT_EQ(blob.getData()[3], 4);
    EXPECT_EQ(yxBlobToKwdByteBuffer(YxBlob(), buffer), 0u);
    EXPECT_EQ(buffer.GetLimit(), 0);
}

TEST_F(Conversions, MessageDataGoesToTheMassStorageFolderWhenThereIsOne)
{
    EXPECT_EQ(narrow(getRootMsgDirectory()), "/Home");
    ASSERT_TRUE(engineFile("/User/Msg")->createDir());
    EXPECT_EQ(narrow(getRootMsgDirectory()), "/User/Msg/Yx");
    ASSERT_TRUE(engineFile("/User/Mass/Msg/Email")->createDir());
    EXPECT_EQ(narrow(getRootMsgDirectory()), "/User/Mass/Msg/Yx");
}
