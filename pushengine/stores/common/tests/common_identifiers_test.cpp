// The native identifiers and the change key: the hash over the id's 8 little-endian bytes and
// the wire forms as independent judges (Python) make them, the text form, equality across
// kinds, and the predefined folders' range.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "port_fixture.h"
#include "python_judge.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/stores/common_client_sync_identifiers.h"

namespace {

using Item = YxCommonClientSyncItemIdentifier;
using Folder = YxCommonClientSyncFolderIdentifier;
using Key = YxCommonClientSyncItemChangeKey;

std::vector<std::string> ask(const std::vector<std::string>& questions)
{
    setenv("YX_BASE_JUDGES_DIR", YX_BASE_JUDGES_DIR, 1);
    setenv("YX_RELAY_DIR", YX_RELAY_DIR, 1);
    return yx::test::askPython("identifier_judge.py", questions);
}

std::string hexOf(const YxDynamicBufferOutputStream& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (uint32_t i = 0; i < bytes.getLength(); ++i) {
        text += digits[bytes.getBuffer()[i] >> 4];
        text += digits[bytes.getBuffer()[i] & 15];
    }
    return text;
}

std::vector<int64_t> sampleIds()
{
    std::vector<int64_t> ids = {0, 1, -1, 255, 256, 0x100000, INT64_MIN, INT64_MAX, 0x0102030405060708};
    std::mt19937_64 random(122);
    for (int i = 0; i < 40; ++i)
        ids.push_back(static_cast<int64_t>(random()));
    return ids;
}

TEST(CommonIdentifiers, HashAndWireFormAgreeWithPython)
{
    const std::vector<int64_t> ids = sampleIds();
    std::vector<std::string> questions;
    for (int64_t id : ids) {
        questions.push_back("hash " + std::to_string(id));
        questions.push_back("long " + std::to_string(id));
    }
    const std::vector<std::string> answers = ask(questions);
    ASSERT_EQ(answers.size(), 2 * ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const Item item(ids[i]);
        const Folder folder(ids[i]);
        EXPECT_EQ(std::to_string(item.getHashCode()), answers[2 * i]) << ids[i];
        EXPECT_EQ(folder.getHashCode(), item.getHashCode()) << ids[i];
        YxDynamicBufferOutputStream bytes;
        ASSERT_EQ(item.serialize(&bytes), yx::kOk);
        EXPECT_EQ(hexOf(bytes), answers[2 * i + 1]) << ids[i];
        // The text form is the wire form in hexadecimal: 16 characters.
        EXPECT_EQ(yx::test::narrow(item.serializeToString()), answers[2 * i + 1]) << ids[i];
        EXPECT_EQ(yx::test::narrow(folder.serializeToString()), answers[2 * i + 1]) << ids[i];
    }
}

TEST(CommonIdentifiers, PythonsWireFormReadsBackToTheSameId)
{
    const std::vector<int64_t> ids = sampleIds();
    std::vector<std::string> questions;
    for (int64_t id : ids)
        questions.push_back("long " + std::to_string(id));
    const std::vector<std::string> wire = ask(questions);
    ASSERT_EQ(wire.size(), ids.size());
    std::vector<std::string> readBack;
    for (size_t i = 0; i < ids.size(); ++i) {
        Item item(7);
        Folder folder(7);
        const YxString text(wire[i].c_str(), -1, YxStringEncoding::UTF8);
        ASSERT_EQ(item.deserializeFromString(text), yx::kOk) << wire[i];
        ASSERT_EQ(folder.deserializeFromString(text), yx::kOk) << wire[i];
        EXPECT_EQ(item.getId(), ids[i]);
        EXPECT_EQ(folder.getId(), ids[i]);
        readBack.push_back("read " + wire[i]);
    }
    const std::vector<std::string> values = ask(readBack);
    for (size_t i = 0; i < ids.size() && i < values.size(); ++i)
        EXPECT_EQ(values[i], std::to_string(ids[i]));
}

TEST(CommonIdentifiers, TextOfAnyLengthButSixteenIsRefused)
{
    const struct {
        const char* text;
        YxResult expected;
    } cases[] = {
        {"00000000000000FF", yx::kOk},
        {"000000000000FF", yx::kInvalidParameter},      // 7 bytes
        {"00000000000000FF00", yx::kInvalidParameter},  // 9 bytes
        {"", yx::kInvalidParameter},
        {"00000000000000GG", yx::kInvalidParameter},  // not hexadecimal
    };
    for (const auto& c : cases) {
        Item item(5);
        Folder folder(5);
        const YxString text(c.text, -1, YxStringEncoding::UTF8);
        EXPECT_EQ(item.deserializeFromString(text), c.expected) << c.text;
        EXPECT_EQ(folder.deserializeFromString(text), c.expected) << c.text;
        EXPECT_EQ(item.getId(), c.expected == yx::kOk ? 255 : 5) << "a refused text leaves the id: " << c.text;
    }
    EXPECT_EQ(Item(1).verifyIdStringLength(YxString(YxObject())), yx::kInvalidParameter);
}

TEST(CommonIdentifiers, EqualsTakesTheSameKindWithTheSameNumber)
{
    const Item a(42), b(42), c(43);
    const Folder f(42), g(42);
    EXPECT_TRUE(a.equals(&b));
    EXPECT_FALSE(a.equals(&c));
    EXPECT_FALSE(a.equals(nullptr));
    EXPECT_FALSE(a.equals(&f)) << "an item is never a folder, whatever its number";
    EXPECT_FALSE(f.equals(&a));
    EXPECT_TRUE(f.equals(&g));
    EXPECT_FALSE(f.equals(nullptr));
    EXPECT_EQ(a.getDataType(), 101);
    EXPECT_EQ(f.getDataType(), 1);
}

TEST(CommonIdentifiers, FoldersUpTo256OfTheLowBitsArePredefined)
{
    const struct {
        int64_t id;
        bool predefined;
    } cases[] = {
        {0, true},
        {1, true},
        {7, true},
        {256, true},
        {257, false},
        {0x1000, false},
        {int64_t(1) << 32, true},  // only the low 32 bits count
        {(int64_t(1) << 32) + 257, false},
        {-1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Folder(c.id).isFolderPredefined(), c.predefined) << c.id;
}

TEST(CommonChangeKeys, HashEqualityAndWireFormAsPythonHasThem)
{
    const std::vector<uint32_t> values = {0, 1, 2, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 123456789};
    std::vector<std::string> questions;
    for (uint32_t v : values)
        questions.push_back("int " + std::to_string(v));
    const std::vector<std::string> answers = ask(questions);
    ASSERT_EQ(answers.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const Key key(values[i]);
        EXPECT_EQ(key.getHashCode(), values[i]);
        YxDynamicBufferOutputStream bytes;
        ASSERT_EQ(key.serialize(&bytes), yx::kOk);
        EXPECT_EQ(hexOf(bytes), answers[i]);
        YxMemoryBufferInputStream in(bytes.getBuffer(), bytes.getLength());
        Key read(99);
        ASSERT_EQ(read.deserialize(&in), yx::kOk);
        EXPECT_TRUE(read.equals(&key));
    }
    const Key one(1), other(2);
    EXPECT_FALSE(one.equals(&other));
    EXPECT_FALSE(one.equals(nullptr));
    // A short stream is an error, not a key of whatever was read.
    const unsigned char three[3] = {0, 0, 1};
    YxMemoryBufferInputStream shortIn(three, 3);
    Key read(9);
    EXPECT_TRUE(yx::failed(read.deserialize(&shortIn)));
}

}  // namespace
