// Account-service messages: their binary form judged by a Python reader of its own, reads of
// short, hostile or foreign input, writes that fail at every byte, merging and splitting.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "python_judge.h"
#include "wire_bytes.h"
#include "yx/accounts/settings_message.h"
#include "yx/base/scalars.h"
#include "yx/base/streams.h"

namespace yx::test {
namespace {

constexpr YxSetting kMaxAge{256, 0, 1}, kAddress{256, 7, 3}, kLogLevel{0, 0, 14};
// Version, no services, states or limits, one value of setting (0, 0, 14); its typed value
// follows.
const std::string kOneValueHead =
    "00"
    "0000"
    "0000"
    "0000"
    "0001"
    "0000"
    "00000000"
    "0000000e";

Bytes bytesOf(const YxAccountServiceMessage& message)
{
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(message.serialize(&out), yx::kOk);
    return Bytes(out.getBuffer(), out.getBuffer() + out.getLength());
}

std::string plainHex(const Bytes& bytes)
{
    std::string text = toHex(bytes);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

YxResult read(YxAccountServiceMessage& message, const Bytes& bytes)
{
    YxMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return message.deserialize(&in);
}

// The message the Python writer also builds: every list, a confidential text of several
// scripts and a null value.
YxAccountServiceMessage everyKind()
{
    YxAccountServiceMessage message;
    message.addAdvertisedService(258, 1);
    message.addServiceState(256, 4);
    message.addSettingLimits(kMaxAge, YxInteger(1), YxInteger(30));
    message.addSettingValue(kAddress, YxString("r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x94\x91", -1, YxStringEncoding::UTF8),
                            Yx_SETTING_FLAG_CONFIDENTIAL);
    message.addSettingValue(kLogLevel, YxObject(), Yx_SETTING_FLAG_APPLIED);
    return message;
}

TEST(SettingsMessage, TheBinaryFormIsTheOneAReaderOfItsOwnFindsAndWrites)
{
    EXPECT_EQ(plainHex(bytesOf(YxAccountServiceMessage())), "000000000000000000") << "version and four counts";

    const Bytes ours = bytesOf(everyKind());
    EXPECT_EQ(runPython("accounts/tests/judges/settings_message_judge.py decode " + plainHex(ours)),
              (std::vector<std::string>{"advertised 258 1", "state 256 4", "limits 256 0 1 Int(1) Int(30)",
                                        "value 256 7 3 'r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x94\x91' 0x80",
                                        "value 0 0 14 None 0x20", "end"}));

    const std::vector<std::string> theirs = runPython("accounts/tests/judges/settings_message_judge.py encode");
    ASSERT_EQ(theirs.size(), 1u);
    YxAccountServiceMessage read_(true);
    ASSERT_EQ(read(read_, fromHex(theirs[0])), yx::kOk);
    EXPECT_EQ(bytesOf(read_), ours) << "read back, it writes the same bytes";
    const YxSettingValue* address = read_.getSettingValue(kAddress);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->flags, Yx_SETTING_FLAG_CONFIDENTIAL);
    EXPECT_EQ(narrow(address->getValueString().c_str()), "<confidential>") << "never in a log line";
    EXPECT_EQ(read_.getServiceState(256), 4);
    EXPECT_EQ(read_.getServiceState(258), YxAccountServiceMessage::kNoState) << "advertised is no request";
}

// Every cut of a good message, a foreign version and counts that promise more than comes:
// each read fails, keeps only whole entries, and a reused message holds nothing of before.
TEST(SettingsMessage, ShortHostileOrForeignInputFailsAndKeepsOnlyWholeEntries)
{
    const Bytes good = bytesOf(everyKind());
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE("cut at " + std::to_string(length));
        YxAccountServiceMessage message;
        message.addSettingValue(YxSetting{9, 9, 9}, YxInteger(9), 0);
        EXPECT_TRUE(yx::failed(read(message, Bytes(good.begin(), good.begin() + static_cast<long>(length)))));
        EXPECT_EQ(message.getSettingValue(YxSetting{9, 9, 9}), nullptr) << "emptied first";
        for (const YxSettingValue& value : message.getSettingValues())
            EXPECT_EQ(message.getSettingValue(value), &value) << "the index follows what was kept";
        EXPECT_LE(message.getSettingValues().size(), 2u);
    }
    struct Row {
        const char* what;
        std::string hex;
        YxResult expected;
    };
    const Row rows[] = {
        {"version 1", "010000000000000000", yx::kDeserializeFailure},
        {"version 255 with entries", "ff0001010201", yx::kDeserializeFailure},
        {"65535 states, one given", "000000ffff010001", yx::kNotEnoughData},
        {"a value of an unknown type",
         kOneValueHead + "ff"
                         "0000",
         yx::kDeserializeFailure},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        YxAccountServiceMessage message;
        EXPECT_EQ(read(message, fromHex(row.hex)), row.expected);
        EXPECT_TRUE(message.getSettingValues().empty());
        EXPECT_LE(message.getServiceStates().size(), 1u) << "only the whole entry";
    }
    // Deep nesting inside a value is refused, not recursed without bound.
    Bytes deep = fromHex(kOneValueHead);
    for (int i = 0; i < 200; ++i)
        deep.insert(deep.end(), {0x09, 0, 0, 0, 1});
    deep.push_back(0);
    YxAccountServiceMessage message;
    EXPECT_EQ(read(message, deep), yx::kDeserializeFailure);
    EXPECT_TRUE(message.getSettingValues().empty());
}

TEST(SettingsMessage, AWriteThatFailsAtAnyByteReportsTheStreamsFailure)
{
    const Bytes good = bytesOf(everyKind());
    for (std::size_t capacity = 0; capacity < good.size(); ++capacity) {
        SCOPED_TRACE("room for " + std::to_string(capacity));
        Bytes buffer(good.size());
        YxMemoryBufferOutputStream out(buffer.data(), static_cast<uint32_t>(capacity));
        EXPECT_TRUE(yx::failed(everyKind().serialize(&out)));
    }
}

TEST(SettingsMessage, MergingFoldsANewerMessageUnlessItDisablesWhatTheOlderChanges)
{
    struct Row {
        const char* what;
        YxServiceStateType older, newer;
        bool merged;
        YxServiceStateType after;
    };
    const Row rows[] = {
        {"disable an enabled service", 1, 0, false, 1}, {"enable a disabled service", 0, 1, false, 0},
        {"pause an enabled service", 1, 4, true, 4},    {"disable twice", 0, 0, true, 0},
        {"error after enable", 1, 3, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        YxAccountServiceMessage older, newer;
        older.addServiceState(256, row.older);
        older.addSettingValue(kMaxAge, YxInteger(3), 0);
        newer.addServiceState(256, row.newer);
        newer.addSettingValue(kMaxAge, YxInteger(7), Yx_SETTING_FLAG_A);
        newer.addSettingValue(kLogLevel, YxShort(2), 0);
        EXPECT_EQ(older.merge(newer), row.merged);
        EXPECT_EQ(older.getServiceState(256), row.after);
        EXPECT_EQ(older.getServiceStates().size(), 1u);
        EXPECT_EQ(older.getSettingValues().size(), row.merged ? 2u : 1u) << "a refused merge changes nothing";
        EXPECT_EQ(YxInteger(older.getSettingValue(kMaxAge)->value).getValue(), row.merged ? 7 : 3);
    }
    // Other services and limits: a newer entry updates the older's, new ones are appended.
    YxAccountServiceMessage older, newer;
    older.addAdvertisedService(258, 1);
    older.addSettingLimits(kMaxAge, YxInteger(1), YxInteger(30));
    newer.addAdvertisedService(258, 2);
    newer.addAdvertisedService(259, 1);
    newer.addServiceState(257, 0);
    newer.addSettingLimits(kMaxAge, YxInteger(2), YxInteger(20));
    ASSERT_TRUE(older.merge(newer)) << "a disable of a service the older does not hold";
    EXPECT_EQ(older.getAdvertisedServices().size(), 2u);
    EXPECT_EQ(older.getAdvertisedServices()[0].state, 2);
    ASSERT_EQ(older.getSettingLimits().size(), 1u);
    EXPECT_EQ(YxInteger(older.getSettingLimits()[0].lowLimit).getValue(), 2);
    EXPECT_EQ(older.getServiceState(257), 0);
}

TEST(SettingsMessage, SplittingMovesTheSecondHalfOfEachListWithItsIndex)
{
    YxAccountServiceMessage message(true, reinterpret_cast<void*>(0x55));
    const YxSetting settings[] = {{256, 0, 1}, {256, 1, 1}, {256, 0, 2}};
    for (const YxSetting& setting : settings)
        message.addSettingValue(setting, YxInteger(static_cast<int32_t>(setting.propertyId)), 0);
    EXPECT_EQ(message.getSettingValues().size(), 3u) << "settings differing only in context are apart";
    message.addServiceState(256, 1);
    message.addServiceState(257, 1);
    std::unique_ptr<YxAccountServiceMessage> half(message.split());
    EXPECT_FALSE(half->isResponse());
    EXPECT_EQ(half->getTransportContext(), nullptr);
    EXPECT_EQ(message.getSettingValues().size(), 1u);
    EXPECT_EQ(half->getSettingValues().size(), 2u);
    EXPECT_NE(message.getSettingValue(settings[0]), nullptr);
    EXPECT_EQ(message.getSettingValue(settings[1]), nullptr) << "moved values leave the index";
    EXPECT_NE(half->getSettingValue(settings[1]), nullptr);
    EXPECT_NE(half->getSettingValue(settings[2]), nullptr);
    EXPECT_EQ(message.getServiceState(257), YxAccountServiceMessage::kNoState);
    EXPECT_EQ(half->getServiceState(257), 1);
    // A message of one entry keeps nothing and moves it.
    YxAccountServiceMessage one;
    one.addSettingValue(kMaxAge, YxInteger(1), 0);
    std::unique_ptr<YxAccountServiceMessage> rest(one.split());
    EXPECT_TRUE(one.isEmpty());
    EXPECT_NE(rest->getSettingValue(kMaxAge), nullptr);
}

TEST(SettingsMessage, SettingsOrderAndHashByTheirParts)
{
    EXPECT_LT(compareFunction({0, 9, 9}, {1, 0, 0}), 0);
    EXPECT_LT(compareFunction({1, 0, 9}, {1, 1, 0}), 0);
    EXPECT_GT(compareFunction({1, 1, 2}, {1, 1, 1}), 0);
    EXPECT_EQ(compareFunction({1, 1, 1}, {1, 1, 1}), 0);
    EXPECT_GT(compareFunction({1, 0xFFFFFFFF, 0}, {1, 0, 0}), 0) << "no wrap on big contexts";
    EXPECT_EQ(hashCodeFunction({5, 0x0F, 0xF0}), 0xFFu);
    for (const YxServiceStateType state : {0, 1, 2, 3, 4, 255, 7})
        EXPECT_NE(std::string(YxServiceState::toString(state)), "") << int{state};
    EXPECT_EQ(std::string(YxServiceState::toString(7)), "Service state is unknown.");
}

}  // namespace
}  // namespace yx::test
