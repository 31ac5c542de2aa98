#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "value_json.h"
#include "wire_bytes.h"
#include "yx/base/binary_form.h"
#include "yx/base/maps.h"
#include "yx/base/timezone.h"
#include "yx/testing/failing_allocator.h"

namespace {

using yx::test::Bytes;
using yx::test::fromHex;
using yx::test::parse;
using yx::test::serialize;
using yx::test::toHex;

TEST(BinaryForm, WritesEachTypeByteForByte)
{
    YxIntArrayMap record;
    record.put(2, YxBoolean(true));
    record.put(1, YxObject());
    YxBuffer buffer(64);
    const unsigned char three[] = {7, 8, 9};
    buffer.append(three, 3);
    YxObjectList list;
    list.addInt(1);
    list.add(YxString(u"a"));
    YxArrayMap byName;
    byName.put(YxString(u"k"), YxShort(1));
    struct Case {
        const char* what;
        YxObject value;
        const char* hex;
    };
    // clang-format off
    const Case cases[] = {
        {"null", YxObject(), "00"},
        {"true", YxBoolean(true), "01"},
        {"false", YxBoolean(false), "02"},
        {"short -2", YxShort(-2), "03 FF FE"},
        {"integer 1", YxInteger(1), "04 00 00 00 01"},
        {"long, high half first", YxLong(0x01020304, 0x05060708), "05 01 02 03 04 05 06 07 08"},
        {"string ab", YxString(u"ab"), "06 01 00 00 00 02 61 62"},
        {"empty string", YxString(u""), "06 01 00 00 00 00"},
        {"string with U+00E9 and U+1F600", YxString(u"\u00e9\U0001F600"), "06 01 00 00 00 06 C3 A9 F0 9F 98 80"},
        {"string keeps U+0000", YxString(u"a\0b", 3), "06 01 00 00 00 03 61 00 62"},
        {"date-time -1", YxDateTime(int64_t{-1}), "07 FF FF FF FF FF FF FF FF"},
        {"buffer written as a blob of its used bytes", buffer, "08 00 00 00 03 07 08 09"},
        {"empty blob", YxBlob(uint32_t{0}), "08 00 00 00 00"},
        {"list", list, "09 00 00 00 02 04 00 00 00 01 06 01 00 00 00 01 61"},
        {"array map", byName, "0A 00 00 00 01 06 01 00 00 00 01 6B 03 00 01"},
        {"integer-keyed map in insertion order", record, "0B 00 00 00 02 00 00 00 02 01 00 00 00 01 00"},
        {"error without description", YxError(1, 0xC0010004), "0C 00 00 00 01 C0 01 00 04 00 00"},
        {"error with description and nested error", YxError(2, YxString(u"d"), YxError(1, 0xC0010005)),
         "0C 00 00 00 02 C0 01 00 05 06 01 00 00 00 01 64 0C 00 00 00 01 C0 01 00 05 00 00"},
        {"time zone Central Europe", YxTimeZone(17),
         "0D FF C4 00 0A 00 05 00 00 00 03 00 00 FF 88 00 03 00 05 00 00 00 02 00 00"},
    };
    // clang-format on
    for (const Case& c : cases) {
        YxResult result = 1;
        EXPECT_EQ(toHex(serialize(c.value, &result)), c.hex) << c.what;
        EXPECT_EQ(result, yx::kOk) << c.what;
    }
}

TEST(BinaryForm, ReadsWhatItWritesAndWhatPeersMayWrite)
{
    struct Case {
        const char* what;
        const char* hex;
        YxObject expected;
    };
    YxIntArrayMap lastValueFirstPlace;
    lastValueFirstPlace.put(1, YxInteger(9));
    lastValueFirstPlace.put(2, YxObject());
    YxIntArrayMap highestRepeated;
    highestRepeated.put(5, YxInteger(3));
    highestRepeated.put(1, YxInteger(2));
    YxIntArrayMap lastRepeated;
    lastRepeated.put(2, YxInteger(7));
    YxArrayMap typedRepeated;
    typedRepeated.put(YxString(u"k"), YxInteger(2));
    // clang-format off
    const Case cases[] = {
        {"UTF-16BE string", "06 03 00 00 00 04 00 61 00 62", YxString(u"ab")},
        {"UTF-16LE string", "06 02 00 00 00 04 61 00 62 00", YxString(u"ab")},
        {"UTF-16BE supplementary pair", "06 03 00 00 00 04 D8 3D DE 00", YxString(u"\U0001F600")},
        {"blob", "08 00 00 00 02 AB CD", YxBlob(fromHex("AB CD").data(), 2)},
        {"a repeated key keeps its first place and its last value",
         "0B 00 00 00 03 00 00 00 01 04 00 00 00 01 00 00 00 02 00 00 00 00 01 04 00 00 00 09", lastValueFirstPlace},
        {"the highest key repeated after a lower one",
         "0B 00 00 00 03 00 00 00 05 04 00 00 00 01 00 00 00 01 04 00 00 00 02 00 00 00 05 04 00 00 00 03",
         highestRepeated},
        {"a key repeated at once", "0B 00 00 00 02 00 00 00 02 04 00 00 00 01 00 00 00 02 04 00 00 00 07", lastRepeated},
        {"a typed key repeated",
         "0A 00 00 00 02 06 01 00 00 00 01 6B 04 00 00 00 01 06 01 00 00 00 01 6B 04 00 00 00 02", typedRepeated},
        {"time zone", "0D FF C4 00 0A 00 05 00 00 00 03 00 00 FF 88 00 03 00 05 00 00 00 02 00 00", YxTimeZone(17)},
    };
    // clang-format on
    for (const Case& c : cases) {
        YxResult result = 1;
        const YxObject value = parse(fromHex(c.hex), &result);
        EXPECT_EQ(result, yx::kOk) << c.what;
        EXPECT_TRUE(value.equals(c.expected)) << c.what << ": " << yx::test::narrow(value.toString().c_str());
    }
}

// What a peer may send and what the engine writes agree: the text a reader takes is text
// the writer writes back unchanged, and what the writer cannot write (a lone surrogate, a
// noncharacter) is refused from peers and written as '?' from the engine's own strings.
TEST(BinaryForm, StringsReadAreStringsWrittenBack)
{
    struct Case {
        const char* what;
        const char* units;    // UTF-16BE
        const char* written;  // UTF-8 of the engine's own string with these units
        bool readFromPeer;
    };
    // clang-format off
    const Case cases[] = {
        {"U+007F and U+0080", "00 7F 00 80", "7F C2 80", true},
        {"U+07FF and U+0800", "07 FF 08 00", "DF BF E0 A0 80", true},
        {"U+D7FF and U+E000, beside the surrogates", "D7 FF E0 00", "ED 9F BF EE 80 80", true},
        {"U+FFFD", "FF FD", "EF BF BD", true},
        {"U+FDD0, a noncharacter UTF-8 carries", "FD D0", "EF B7 90", true},
        {"a pair", "D8 3D DE 00", "F0 9F 98 80", true},
        {"U+0000 inside", "00 61 00 00 00 62", "61 00 62", true},
        {"U+FFFF", "FF FF", "3F", false},
        {"U+FFFE", "00 61 FF FE", "61 3F", false},
        {"U+1FFFF as a pair", "D8 3F DF FF", "3F", false},
        {"a lone low surrogate", "DC 00 00 61", "3F 61", false},
        {"a high surrogate before a letter", "D8 00 00 61", "3F 61", false},
        {"a high surrogate ending the text", "00 61 DB FF", "61 3F", false},
        {"two high surrogates", "D8 00 D8 00", "3F 3F", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Bytes units = fromHex(c.units);
        std::u16string text;
        for (size_t i = 0; i + 1 < units.size(); i += 2)
            text += static_cast<char16_t>(units[i] << 8 | units[i + 1]);
        const Bytes written = serialize(YxString(text.data(), static_cast<int32_t>(text.size())));
        const Bytes utf8 = fromHex(c.written);
        Bytes expected = fromHex("06 01 00 00 00");
        expected.push_back(static_cast<unsigned char>(utf8.size()));
        expected.insert(expected.end(), utf8.begin(), utf8.end());
        EXPECT_EQ(toHex(written), toHex(expected)) << c.what;
        YxResult result = 1;
        const YxObject back = parse(written, &result);
        EXPECT_EQ(result, yx::kOk) << c.what << ": what is written reads back";
        for (const char* encoding : {"02", "03"}) {
            Bytes peer = fromHex(std::string("06 ") + encoding + " 00 00 00");
            peer.push_back(static_cast<unsigned char>(units.size()));
            for (size_t i = 0; i < units.size(); i += 2) {  // each unit in the encoding's order
                const bool little = encoding[1] == '2';
                peer.push_back(units[i + (little ? 1 : 0)]);
                peer.push_back(units[i + (little ? 0 : 1)]);
            }
            const YxObject value = parse(peer, &result);
            EXPECT_EQ(result, c.readFromPeer ? yx::kOk : yx::kInvalidCharacterData) << c.what << " " << encoding;
            if (c.readFromPeer) {
                EXPECT_EQ(toHex(serialize(value)), toHex(written)) << c.what << " " << encoding;
            }
        }
    }
}

// A string as a peer may send it: UTF-16 in either order, of pieces that are whole text or
// units UTF-8 cannot carry (lone surrogates, U+FFFE, U+FFFF, U+1FFFF as a pair).
Bytes peerUtf16String(std::mt19937& random)
{
    static const std::u16string kWhole[] = {u"a", u"\u00e9", u"\U0001F600", std::u16string(1, u'\0'), u"\uFFFD"};
    static const std::u16string kAwkward[] = {u"\xD800", u"\xDBFF", u"\xDC00",    u"\xDFFF",
                                              u"\xFFFE", u"\xFFFF", u"\U0001FFFF"};
    std::u16string text;
    for (int n = static_cast<int>(random() % 6); n > 0; --n)
        text += random() % 6 ? kWhole[random() % std::size(kWhole)] : kAwkward[random() % std::size(kAwkward)];
    const bool little = random() % 2;
    Bytes out = fromHex(little ? "06 02 00 00" : "06 03 00 00");
    out.push_back(static_cast<unsigned char>(text.size() * 2 >> 8));
    out.push_back(static_cast<unsigned char>(text.size() * 2));
    for (const char16_t unit : text) {
        out.push_back(static_cast<unsigned char>(little ? unit : unit >> 8));
        out.push_back(static_cast<unsigned char>(little ? unit >> 8 : unit));
    }
    return out;
}

// Read, write, read gives an equal value and the same bytes: for trees the engine wrote from
// strings holding every awkward unit, and for lists a peer sent with such UTF-16 strings,
// which are either refused or come back equal.
// A text read keeps its characters in its value's own block, but changes as any text: each
// change gives what it gives on a string the engine made, and a copy made before is its own.
TEST(BinaryForm, TextsReadChangeAsTheEnginesOwn)
{
    struct Case {
        const char* what;
        std::function<void(YxString&)> change;
    };
    // clang-format off
    const Case cases[] = {
        {"appended to", [](YxString& s) { s.append(u" and more text than it had", -1); }},
        {"a character appended", [](YxString& s) { s.append(u'!'); }},
        {"inserted into", [](YxString& s) { s.insert(u'X', 2); }},
        {"shortened", [](YxString& s) { s.deleteRange(1, 3); }},
        {"trimmed", [](YxString& s) { s.trim(); }},
        {"cleared, then appended to", [](YxString& s) { s.clear(); s.append(u"new", -1); }},
        {"assigned a longer text", [](YxString& s) { s.assign(u"a longer text than the one read", -1); }},
        {"assigned a shorter text", [](YxString& s) { s.assign(u"ab", -1); }},
        {"a character replaced", [](YxString& s) { s.replace(u'l', u'L'); }},
        {"a run replaced by a longer one", [](YxString& s) { s.replace(u"ll", u"LLLL"); }},
        {"upper-cased", [](YxString& s) { s.toUpperCase(); }},
        {"formatted onto", [](YxString& s) { s.formatAppend(u"%d", 42); }},
        {"appended to itself", [](YxString& s) { s.append(s); }},
    };
    // clang-format on
    const char16_t* const texts[] = {u" hello \u00e9 ", u" hello \U0001F600 world, a text of more than a few words "};
    for (const char16_t* text : texts) {
        const Bytes bytes = serialize(YxString(text));
        for (const Case& c : cases) {
            YxResult result = 1;
            YxString read(parse(bytes, &result));
            ASSERT_EQ(result, yx::kOk) << c.what;
            const YxString before(read.clone());
            YxString made(text);
            c.change(read);
            c.change(made);
            EXPECT_TRUE(read.equals(made)) << c.what << ": " << yx::test::narrow(read.c_str());
            EXPECT_TRUE(before.equals(YxString(text))) << c.what;
            EXPECT_EQ(serialize(read), serialize(made)) << c.what;

            // Short of memory each step is made whole or not at all (as on the engine's own
            // text, or where the read one needs no memory), and the text goes on.
            YxString starved(parse(bytes, &result));
            ASSERT_EQ(result, yx::kOk) << c.what;
            YxString madeStarved(text);
            yx::testing::failAllocationsFrom(0);
            c.change(starved);
            c.change(madeStarved);
            yx::testing::allowAllocations();
            const YxString* const wholes[] = {&made, &madeStarved};
            const auto whole = [&](const YxString& s, const YxString& unchanged) {
                return s.equals(unchanged) || std::any_of(std::begin(wholes), std::end(wholes),
                                                          [&](const YxString* w) { return s.equals(*w); });
            };
            EXPECT_TRUE(whole(starved, YxString(text)))
                << c.what << ", short of memory: " << yx::test::narrow(starved.c_str());
            const YxString kept(starved.clone());
            starved.append(u"+", -1);
            EXPECT_TRUE(starved.equals(YxString(kept.clone()).append(u"+", -1))) << c.what;
        }
    }
}

// A map read past its inline entries keeps its entries in its data's own block, but changes
// as any map: each change gives what it gives on the same map the engine made.
TEST(BinaryForm, MapsReadChangeAsTheEnginesOwn)
{
    struct Case {
        const char* what;
        std::function<void(YxIntArrayMap&)> change;
    };
    // clang-format off
    const Case cases[] = {
        {"grown past its room", [](YxIntArrayMap& m) { for (int k = 100; k < 130; ++k) m.putInt(k, k); }},
        {"a value replaced", [](YxIntArrayMap& m) { m.put(3, YxString(u"new")); }},
        {"an entry removed", [](YxIntArrayMap& m) { m.remove(0); }},
        {"an entry removed, then two added", [](YxIntArrayMap& m) { m.removeAt(5); m.putInt(50, 1); m.putInt(51, 2); }},
        {"cleared, then refilled past its room", [](YxIntArrayMap& m) { m.clear(); for (int k = 0; k < 20; ++k) m.putLong(k, k); }},
        {"a key changed in place", [](YxIntArrayMap& m) { m.putKeyAt(2, 77); }},
        {"another map put in", [](YxIntArrayMap& m) { YxIntArrayMap other; for (int k = 8; k < 24; ++k) other.putInt(k, -k); m.putAll(other); }},
    };
    // clang-format on
    const auto twelve = [] {
        YxIntArrayMap m;
        for (int k = 0; k < 12; ++k)
            m.put(k, YxString(u"entry"));
        return m;
    };
    const Bytes bytes = serialize(twelve());
    for (const Case& c : cases) {
        YxResult result = 1;
        YxIntArrayMap read(parse(bytes, &result));
        ASSERT_EQ(result, yx::kOk) << c.what;
        const YxObject before = read.clone();
        YxIntArrayMap made = twelve();
        c.change(read);
        c.change(made);
        EXPECT_TRUE(read.equals(made)) << c.what;
        EXPECT_EQ(serialize(read), serialize(made)) << c.what;
        EXPECT_TRUE(before.equals(twelve())) << c.what;
    }
    // A typed-key map the same way, grown and shrunk.
    YxArrayMap typed;
    for (int k = 0; k < 12; ++k)
        typed.put(YxInteger(k), YxBoolean(k % 2 == 0));
    YxResult result = 1;
    YxArrayMap read(parse(serialize(typed), &result));
    ASSERT_EQ(result, yx::kOk);
    for (int k = 12; k < 40; ++k) {
        read.put(YxInteger(k), YxLong(int64_t{k}));
        typed.put(YxInteger(k), YxLong(int64_t{k}));
    }
    read.remove(YxInteger(3));
    typed.remove(YxInteger(3));
    EXPECT_TRUE(read.equals(typed));
    EXPECT_EQ(serialize(read), serialize(typed));
}

TEST(BinaryForm, RandomTreesRoundTrip)
{
    yx::test::RandomValues random(59, true);
    std::mt19937 peer(59);
    int refused = 0;
    for (int i = 0; i < 600; ++i) {
        Bytes bytes = serialize(random.tree(1 + i % 7));
        if (i % 2) {
            Bytes list = fromHex("09 00 00 00 04");
            list.insert(list.end(), bytes.begin(), bytes.end());
            for (int s = 0; s < 3; ++s) {
                const Bytes text = peerUtf16String(peer);
                list.insert(list.end(), text.begin(), text.end());
            }
            bytes = list;
        }
        YxResult result = 1;
        const YxObject first = parse(bytes, &result);
        if (i % 2 && result == yx::kInvalidCharacterData) {
            ++refused;
            continue;
        }
        ASSERT_EQ(result, yx::kOk) << "tree " << i;
        const Bytes written = serialize(first);
        const YxObject second = parse(written, &result);
        ASSERT_EQ(result, yx::kOk) << "tree " << i;
        EXPECT_TRUE(second.equals(first)) << "tree " << i;
        EXPECT_EQ(serialize(second), written) << "tree " << i;
    }
    EXPECT_GT(refused, 30);
    EXPECT_LT(refused, 270);
}

TEST(BinaryForm, BufferReadsBackAsAnEqualBlob)
{
    YxBuffer buffer(64);
    buffer.append(fromHex("01 02 03").data(), 3);
    YxResult result;
    const YxObject back = parse(serialize(buffer), &result);
    EXPECT_EQ(result, yx::kOk);
    EXPECT_EQ(back.getType(), YX_TYPE_BLOB);
    EXPECT_TRUE(back.equals(buffer));
    EXPECT_TRUE(buffer.equals(back));
}

TEST(BinaryForm, RefusesMalformedInputWithItsReason)
{
    struct Case {
        const char* what;
        std::string hex;
        YxResult expected;
    };
    std::string deep;
    for (uint32_t i = 0; i <= yx::kMaxNesting; ++i)
        deep += "09 00 00 00 01 ";
    deep += "00";
    // clang-format off
    const Case cases[] = {
        {"empty input", "", yx::kNotEnoughData},
        {"truncated integer", "04 00 00", yx::kNotEnoughData},
        {"map with count 2 and one entry", "0B 00 00 00 02 00 00 00 01 01", yx::kNotEnoughData},
        {"count 0xFFFFFFFF with nothing after it", "09 FF FF FF FF", yx::kNotEnoughData},
        {"blob length beyond the input", "08 7F FF FF FF 00", yx::kNotEnoughData},
        {"string length beyond the input", "06 01 FF FF FF FF 61", yx::kNotEnoughData},
        {"string encoding 0", "06 00", yx::kUnsupportedLanguageEncoding},
        {"string encoding 4", "06 04 00 00 00 00", yx::kUnsupportedLanguageEncoding},
        {"overlong UTF-8", "06 01 00 00 00 02 C0 80", yx::kInvalidCharacterData},
        {"lead byte followed by a lead byte", "06 01 00 00 00 02 C3 C3", yx::kInvalidCharacterData},
        {"UTF-8 cut at the end of the text", "06 01 00 00 00 02 E2 82", yx::kInvalidCharacterData},
        {"UTF-8 surrogate", "06 01 00 00 00 03 ED A0 80", yx::kInvalidCharacterData},
        {"UTF-8 noncharacter U+FFFE", "06 01 00 00 00 03 EF BF BE", yx::kInvalidCharacterData},
        {"UTF-8 above U+10FFFF", "06 01 00 00 00 04 F4 90 80 80", yx::kInvalidCharacterData},
        {"odd UTF-16 byte count", "06 03 00 00 00 03 00 61 00", yx::kInvalidCharacterData},
        {"type byte 14", "0E", yx::kDeserializeFailure},
        {"type byte 255 inside a list", "09 00 00 00 02 01 FF", yx::kDeserializeFailure},
        {"error whose description is an integer", "0C 00 00 00 01 C0 01 00 04 04 00 00 00 01 00",
         yx::kDeserializeFailure},
        {"error whose nested error is a string", "0C 00 00 00 01 C0 01 00 04 00 06 01 00 00 00 00",
         yx::kDeserializeFailure},
        {"nesting deeper than the bound", deep, yx::kDeserializeFailure},
    };
    // clang-format on
    for (const Case& c : cases) {
        YxResult result = 0;
        const YxObject value = parse(fromHex(c.hex), &result);
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_TRUE(value.isNull()) << c.what;
    }
}

// A reading given a budget makes at most that many values, each null, key and container
// counted, on either source; past it the reading fails as malformed input does.
TEST(BinaryForm, AReadingMakesNoMoreValuesThanItsBudget)
{
    struct Case {
        const char* what;
        std::string hex;
        uint32_t values;  // what reading it makes
    };
    // clang-format off
    const Case cases[] = {
        {"an integer", "04 00 00 00 01", 1},
        {"a list of two nulls", "09 00 00 00 02 00 00", 3},
        {"a list of two empty lists", "09 00 00 00 02 09 00 00 00 00 09 00 00 00 00", 3},
        {"an array map entry, key and value", "0A 00 00 00 01 00 00", 3},
        {"an integer map entry, its key no value", "0B 00 00 00 01 00 00 00 01 00", 2},
        {"an error, its description and nested slots", "0C 00 00 00 01 C0 01 00 04 00 00", 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Bytes bytes = fromHex(c.hex);
        for (const uint32_t budget : {c.values, c.values - 1}) {
            SCOPED_TRACE(std::string(c.what) + ", budget " + std::to_string(budget));
            const bool fits = budget == c.values;
            auto check = [&](YxInputStream* in) {
                YxResult result = 0;
                const YxObject value = YxObject::createFromStream(in, &result, budget);
                EXPECT_EQ(result, fits ? yx::kOk : yx::kDeserializeFailure);
                EXPECT_EQ(value.isNull(), !fits);
            };
            YxMemoryBufferInputStream memory(bytes.data(), static_cast<uint32_t>(bytes.size()));
            check(&memory);  // read in place
            YxMemoryBufferInputStream source(bytes.data(), static_cast<uint32_t>(bytes.size()));
            YxLimitingInputStream stream(&source, static_cast<uint32_t>(bytes.size()));
            check(&stream);  // read through the stream's calls
        }
    }
}

// ASCII is read eight bytes at a time: a sequence read or refused after a run of any length
// (within a word, at its edge, past it; in short text and long) gives what it gives at the
// start of the text.
TEST(BinaryForm, Utf8AfterAsciiRunsOfEveryLengthReadsAsAtTheStart)
{
    struct Case {
        const char* what;
        const char* bytes;
        std::u16string units;  // empty: refused
    };
    const Case cases[] = {
        {"U+00E9", "C3 A9", u"\u00e9"},
        {"U+4E00", "E4 B8 80", u"\u4e00"},
        {"a pair", "F0 9F 98 80", u"\U0001F600"},
        {"overlong", "C0 80", u""},
        {"a lone continuation byte", "80", u""},
        {"a surrogate", "ED A0 80", u""},
        {"a lead byte with its last byte past the text", "E2 82", u""},
    };
    for (const Case& c : cases)
        for (size_t run : {0, 1, 7, 8, 9, 15, 16, 17, 254, 300}) {  // past 256 bytes: the longer text's walks
            for (bool tail : {false, true}) {
                const Bytes sequence = fromHex(c.bytes);
                Bytes text(run, 'a');
                text.insert(text.end(), sequence.begin(), sequence.end());
                const bool cut = std::string(c.what).find("past the text") != std::string::npos;
                if (tail && !cut)
                    text.insert(text.end(), 9, 'b');
                Bytes wire = fromHex("06 01 00 00");
                wire.push_back(static_cast<unsigned char>(text.size() >> 8));
                wire.push_back(static_cast<unsigned char>(text.size()));
                wire.insert(wire.end(), text.begin(), text.end());
                YxResult result = 1;
                const YxObject value = parse(wire, &result);
                SCOPED_TRACE(testing::Message()
                             << c.what << " after " << run << " ASCII bytes" << (tail ? ", tail" : ""));
                if (c.units.empty()) {
                    EXPECT_EQ(result, yx::kInvalidCharacterData);
                    continue;
                }
                ASSERT_EQ(result, yx::kOk);
                std::u16string expected = std::u16string(run, u'a') + c.units;
                if (tail)
                    expected += std::u16string(9, u'b');
                const YxString back(value);
                EXPECT_TRUE(std::u16string(back.c_str(), back.length()) == expected);
                EXPECT_EQ(toHex(serialize(value)), toHex(wire)) << "written back as read";
            }
        }
}

TEST(BinaryForm, NullTypeByteConsumesOneByte)
{
    YxResult result = 1;
    uint32_t consumed = 0;
    EXPECT_TRUE(parse(fromHex("00 04"), &result, &consumed).isNull());
    EXPECT_EQ(result, yx::kOk);
    EXPECT_EQ(consumed, 1u);
}

TEST(BinaryForm, NestingUpToTheBoundIsRead)
{
    std::string hex;
    for (uint32_t i = 0; i < yx::kMaxNesting; ++i)
        hex += "09 00 00 00 01 ";
    hex += "04 00 00 00 07";
    YxResult result = 0;
    YxObject value = parse(fromHex(hex), &result);
    ASSERT_EQ(result, yx::kOk);
    for (uint32_t i = 0; i < yx::kMaxNesting; ++i)
        value = YxObjectList(value).getAt(0);
    EXPECT_EQ(YxInteger(value).getValue(), 7);
}

// A peer's count must never make the reader reserve more than the input could fill.
TEST(BinaryForm, ReservesNoMoreThanTheInputCanHold)
{
    const char* inputs[] = {
        "09 FF FF FF FF 00",
        "0A FF FF FF FF 00 00",
        "0B FF FF FF FF 00 00 00 01 00",
        "08 FF FF FF FF 00",
        "06 01 FF FF FF FF 61",
        "06 03 FF FF FF FE 00 61",
        "09 00 00 00 01 0B 7F FF FF FF 00 00 00 01 00",
    };
    for (const char* hex : inputs) {
        const Bytes bytes = fromHex(hex);
        yx::testing::resetAllocationCount();
        YxResult result;
        parse(bytes, &result);
        EXPECT_TRUE(yx::failed(result)) << hex;
        EXPECT_LE(yx::testing::largestAllocation(), 1024u) << hex;
    }
}

// A source that cannot say how much is left, as the codec decoders: it delivers at most step
// bytes a read and answers `available` while it holds data.
class Trickle : public YxInputStream {
public:
    Trickle(const Bytes& bytes, uint32_t step, uint32_t available) : bytes_(bytes), step_(step), available_(available)
    {}
    using YxInputStream::read;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override
    {
        uint32_t n = 0;
        for (; n < count && n < step_ && at_ < bytes_.size(); ++n)
            buffer[n] = bytes_[at_++];
        *got = n;
        return n || count == 0 ? yx::kOk : yx::kEndOfStream;
    }
    YxResult skip(uint32_t, uint32_t*) override { return yx::kUnsupported; }
    uint32_t getAvailableBytes() override { return at_ < bytes_.size() ? available_ : 0; }
    bool supportsAccurateAvailableBytes() override { return false; }

private:
    const Bytes& bytes_;
    uint32_t step_, available_;
    size_t at_ = 0;
};

// A stream that cannot say how much is left must not make the reader trust the count either.
TEST(BinaryForm, ReadsFromStreamsOfUnknownLength)
{
    YxBlob big(20000);
    for (uint32_t i = 0; i < big.getSize(); ++i)
        big.getData()[i] = static_cast<unsigned char>(i * 7);
    YxObjectList list;
    list.add(big);
    list.add(YxString(u"\uc548\ub155"));
    const Bytes bytes = serialize(list);
    Trickle in(bytes, 1, 0);
    YxResult result;
    EXPECT_TRUE(YxObject::createFromStream(&in, &result).equals(list));
    EXPECT_EQ(result, yx::kOk);

    const Bytes lying = fromHex("08 7F FF FF FF 01 02");
    Trickle short_(lying, 1, 0);
    yx::testing::resetAllocationCount();
    YxObject::createFromStream(&short_, &result);
    EXPECT_EQ(result, yx::kNotEnoughData);
    EXPECT_LE(yx::testing::largestAllocation(), 8192u);
}

// Scalars read inside containers share a few heap blocks between them, yet each is a value
// of its own: it outlives its container, changes alone, and its block goes back to the heap
// with the last scalar in it, in whatever order they are let go (the sanitizer sees a use
// after free or a leak).
TEST(BinaryForm, ScalarsReadInAContainerAreValuesOfTheirOwn)
{
    constexpr int kScalars = 40;  // more than one block holds
    YxIntArrayMap written;
    for (int k = 0; k < kScalars; ++k) {
        switch (k % 5) {
            case 0: written.putBoolean(k, k % 2 == 0); break;
            case 1: written.putShort(k, static_cast<int16_t>(-k)); break;
            case 2: written.putInt(k, k * 1000); break;
            case 3: written.putLong(k, int64_t{k} << 40); break;
            default: written.put(k, YxDateTime(int64_t{1300000000000} + k)); break;
        }
    }
    const Bytes bytes = serialize(written);

    yx::testing::resetAllocationCount();
    YxResult result = 1;
    {
        const YxObject read = parse(bytes, &result);
        ASSERT_EQ(result, yx::kOk);
        EXPECT_TRUE(read.equals(written));
    }
    EXPECT_LE(yx::testing::allocationCount(), 2 + (kScalars + 15) / 16) << "a heap block a scalar";

    struct Order {
        const char* what;
        std::function<int(int)> nth;  // the key let go i-th
    };
    const Order orders[] = {
        {"first to last", [](int i) { return i; }},
        {"last to first", [](int i) { return kScalars - 1 - i; }},
        {"every other, then the rest", [](int i) { return i < kScalars / 2 ? 2 * i : 2 * (i - kScalars / 2) + 1; }},
    };
    for (const Order& order : orders) {
        std::vector<YxObject> kept;
        {
            YxIntArrayMap read(parse(bytes, &result));
            ASSERT_EQ(result, yx::kOk) << order.what;
            for (int k = 0; k < kScalars; ++k)
                kept.push_back(read.get(k));
        }  // the map is gone; its scalars are not
        for (int k = 0; k < kScalars; ++k)
            EXPECT_TRUE(kept[k].equals(written.get(k))) << order.what << ", key " << k;

        YxDateTime date(kept[4]);
        const YxDateTime copy(date.clone());
        date.setDate(2001, 2, 3, 4, 5, 6, 7);
        EXPECT_EQ(date.getYear(), 2001) << order.what;
        EXPECT_TRUE(copy.equals(written.get(4))) << order.what;
        EXPECT_TRUE(kept[9].equals(written.get(9))) << order.what << ": a neighbour changed with it";
        YxIntArrayMap expected(written.clone());
        expected.put(4, date.clone());

        for (int i = 0; i < kScalars; ++i) {
            const int k = order.nth(i);
            kept[k] = YxObject();
            if (k + 1 < kScalars && !kept[k + 1].isNull())
                EXPECT_TRUE(kept[k + 1].equals(expected.get(k + 1))) << order.what << ", key " << k + 1;
        }
    }
}

// Short texts read inside containers share blocks with the scalars, yet each is a value of
// its own: it outlives its container, grows alone (moving out of the shared block), and its
// block goes back to the heap with the last value in it, in whatever order they are let go.
// Lengths around the bound of a shared text, a pair of surrogates among them.
TEST(BinaryForm, ShortTextsReadInAContainerAreValuesOfTheirOwn)
{
    const std::u16string unitsAtBound(64, u'\uac00'), pastBound(65, u'a');
    const std::u16string texts[] = {u"a@b", u"", u"caf\u00e9 \U0001F600", unitsAtBound, pastBound, u"x"};
    constexpr int kRepeats = 12;  // more than one block holds
    constexpr int kTexts = static_cast<int>(std::size(texts)) * kRepeats;
    YxIntArrayMap written;
    for (int k = 0; k < kTexts; ++k) {
        if (k % 2)
            written.putInt(k, -k);
        else
            written.put(k, YxString(texts[k % std::size(texts)].c_str()));
    }
    const Bytes bytes = serialize(written);

    yx::testing::resetAllocationCount();
    YxResult result = 1;
    {
        const YxObject read = parse(bytes, &result);
        ASSERT_EQ(result, yx::kOk);
        EXPECT_TRUE(read.equals(written));
    }
    EXPECT_LE(yx::testing::allocationCount(), 2 + kTexts / 4) << "a heap block a short text";

    const std::function<int(int)> orders[] = {
        [](int i) { return i; },
        [](int i) { return kTexts - 1 - i; },
        [](int i) { return i < kTexts / 2 ? 2 * i : 2 * (i - kTexts / 2) + 1; },
    };
    for (const auto& nth : orders) {
        std::vector<YxObject> kept;
        {
            YxIntArrayMap read(parse(bytes, &result));
            ASSERT_EQ(result, yx::kOk);
            for (int k = 0; k < kTexts; ++k)
                kept.push_back(read.get(k));
        }  // the map is gone; its values are not
        YxIntArrayMap expected(written.clone());
        for (int k = 0; k < kTexts; k += 2) {
            ASSERT_TRUE(kept[k].equals(written.get(k))) << "key " << k;
            if (k % 4 == 0) {  // grown past its room: its neighbours in the block stay as read
                YxString grown(kept[k]);
                grown.append(u" and more text than its room holds");
                YxString longer(texts[k % std::size(texts)].c_str());
                longer.append(u" and more text than its room holds");
                expected.put(k, longer);
            }
        }
        for (int k = 0; k < kTexts; ++k)
            EXPECT_TRUE(kept[k].equals(expected.get(k))) << "key " << k;
        for (int i = 0; i < kTexts; ++i) {
            const int k = nth(i);
            kept[k] = YxObject();
            if (k + 1 < kTexts && !kept[k + 1].isNull())
                EXPECT_TRUE(kept[k + 1].equals(expected.get(k + 1))) << "key " << k + 1;
        }
    }
}

YxObject sampleRecord()
{
    YxIntArrayMap record;
    record.put(1, YxString(u"Subject \u00e9\uac00"));
    record.put(2, YxDateTime(int64_t{1300000000000}));
    YxObjectList to;
    to.add(YxString(u"a@b"));
    to.add(YxObject());
    record.put(3, to);
    record.put(4, YxBlob(fromHex("00 FF 10").data(), 3));
    record.put(5, YxError(3, YxString(u"x"), YxError(1)));
    YxArrayMap extra;
    extra.put(YxInteger(1), YxTimeZone(60));
    for (int i = 0; i < 10; ++i)
        extra.put(YxString(u"k"), YxLong(int64_t{i}));
    record.put(6, extra);
    return record;
}

TEST(BinaryForm, ReadingRunsOutOfMemoryAtEachStepCleanly)
{
    const Bytes bytes = serialize(sampleRecord());
    const YxObject expected = sampleRecord();
    for (int64_t n = 0;; ++n) {
        yx::testing::resetAllocationCount();
        yx::testing::failAllocationsFrom(n);
        YxResult result = 0;
        YxObject value = parse(bytes, &result);
        const bool ranOut = yx::testing::allocationCount() > n;
        yx::testing::allowAllocations();
        if (!ranOut) {
            EXPECT_EQ(result, yx::kOk);
            EXPECT_TRUE(value.equals(expected));
            break;
        }
        EXPECT_EQ(result, yx::kOutOfMemory) << "allocation " << n;
        EXPECT_TRUE(value.isNull()) << "allocation " << n;
    }
}

// Maps past their inline entries with keys in every order a peer may send (rising, a repeat
// of the last, a repeat of an earlier one, falling), read from memory and through a buffered
// stream that holds too little for the whole map to be reserved, so that it grows as it is
// read: a refused allocation at any step, or only at one, leaves no value and no leak.
TEST(BinaryForm, ReadingLargeMapsRunsOutOfMemoryAtEachStepCleanly)
{
    const int32_t keys[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 4, 30, 20, 10, -5, 30, 31, 40, 2};
    YxDynamicBufferOutputStream wire;
    YxIntArrayMap expected;
    YxArrayMap typed;
    wire.writeByte(static_cast<unsigned char>(0x0B));
    wire.writeInt(static_cast<uint32_t>(std::size(keys) + 1));
    for (size_t i = 0; i < std::size(keys); ++i) {
        const YxString value(std::u16string(i + 3, u'\u00e9').c_str());
        wire.writeInt(keys[i]);
        value.serializeAll(&wire);
        expected.put(keys[i], value);
        typed.put(i % 3 ? YxObject(YxInteger(keys[i])) : YxObject(YxString(u"k")), YxLong(int64_t{keys[i]}));
    }
    wire.writeInt(50);
    typed.serializeAll(&wire);
    expected.put(50, typed);
    const Bytes bytes(wire.getBuffer(), wire.getBuffer() + wire.getLength());
    ASSERT_GT(typed.getCount(), 8);

    for (const bool buffered : {false, true}) {
        for (const bool once : {false, true}) {
            for (int64_t n = 0;; ++n) {
                YxMemoryBufferInputStream whole(bytes.data(), static_cast<uint32_t>(bytes.size()));
                Trickle decoder(bytes, 64, 1);
                YxBufferedInputStream held(&decoder, false, 64);  // its buffer made before the count
                yx::testing::resetAllocationCount();
                once ? yx::testing::failOneAllocation(n) : yx::testing::failAllocationsFrom(n);
                YxResult result = 0;
                const YxObject value =
                    YxObject::createFromStream(buffered ? static_cast<YxInputStream*>(&held) : &whole, &result);
                const bool ranOut = yx::testing::allocationCount() > n;
                yx::testing::allowAllocations();
                const std::string where = std::string(buffered ? "buffered, " : "memory, ") +
                                          (once ? "only " : "from ") + "allocation " + std::to_string(n);
                if (!ranOut) {
                    EXPECT_EQ(result, yx::kOk) << where;
                    EXPECT_TRUE(value.equals(expected)) << where;
                    EXPECT_EQ(serialize(value), serialize(expected)) << where;
                    break;
                }
                EXPECT_EQ(result, yx::kOutOfMemory) << where;
                EXPECT_TRUE(value.isNull()) << where;
            }
        }
    }
}

TEST(BinaryForm, WritingStopsAtTheFirstFailingWrite)
{
    const Bytes whole = serialize(sampleRecord());
    for (uint32_t room = 0; room < whole.size(); ++room) {
        Bytes buffer(room + 1);
        YxMemoryBufferOutputStream out(buffer.data(), room);
        const YxResult result = sampleRecord().serializeAll(&out);
        EXPECT_EQ(result, yx::kBufferFull) << room;
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + out.getPosition(), whole.begin())) << room;
    }
}

// A growing memory stream lends its block and a text is encoded straight into it; a fixed
// buffer does not, and the text goes through write(). Both must give the same bytes at the
// lengths where the room asked for is tight (three bytes a unit), at the bound past which a
// text is always written through the stream, with pairs and lone surrogates at the ends, and
// with the block full before the text so that the room makes it grow.
TEST(BinaryForm, TextsWrittenInPlaceAreTheBytesWrittenThroughTheStream)
{
    constexpr size_t kBound = 16384;
    const auto repeated = [](size_t n, char16_t unit, std::u16string tail = u"") {
        return std::u16string(n - tail.size(), unit) + tail;
    };
    const struct Case {
        const char* what;
        std::u16string text;
        bool readsBackEqual;  // lone surrogates are written as '?'
    } cases[] = {
        {"empty", u"", true},
        {"one letter", u"a", true},
        {"three bytes a unit, at the bound", repeated(kBound, u'\uac00'), true},
        {"three bytes a unit, past the bound", repeated(kBound + 1, u'\uac00'), true},
        {"a pair ending at the bound", repeated(kBound, u'a', u"\U0001F600"), true},
        {"a pair cut by the bound", repeated(kBound + 1, u'a', u"\U0001F600"), true},
        {"a lone high surrogate ending the text", repeated(100, u'\u00e9', u"\xd800"), false},
        {"a lone low surrogate starting the text",
         u"\xdc00"
         u"abc",
         false},
    };
    for (const Case& c : cases) {
        const YxString text(c.text.data(), static_cast<int32_t>(c.text.size()));
        const Bytes inPlace = serialize(text);
        Bytes fixed(2 * inPlace.size() + 16);
        YxMemoryBufferOutputStream through(fixed.data(), static_cast<uint32_t>(fixed.size()));
        ASSERT_EQ(text.serializeAll(&through), yx::kOk) << c.what;
        fixed.resize(through.getPosition());
        EXPECT_EQ(inPlace, fixed) << c.what;
        for (const uint32_t before : {0u, 1u, 15u, 16u}) {  // the block starts at 16 bytes
            YxDynamicBufferOutputStream out;
            for (uint32_t k = 0; k < before; ++k)
                out.writeByte(static_cast<unsigned char>(k));
            ASSERT_EQ(text.serializeAll(&out), yx::kOk) << c.what << " after " << before;
            const Bytes tail(out.getBuffer() + before, out.getBuffer() + out.getLength());
            EXPECT_EQ(tail, inPlace) << c.what << " after " << before;
        }
        YxResult result = 1;
        const YxObject back = parse(inPlace, &result);
        EXPECT_EQ(result, yx::kOk) << c.what;
        EXPECT_EQ(back.equals(text), c.readsBackEqual) << c.what;
    }
}

// The room for a text in place is the block grown first: refused, the write fails with
// nothing of the value counted, and the bytes before it stay; at every refusal in a record.
TEST(BinaryForm, WritingIntoAGrowingBlockRunsOutOfMemoryAtEachStepCleanly)
{
    const YxObject record = sampleRecord();
    const Bytes whole = serialize(record);
    const YxString longText(std::u16string(3000, u'\uac00').c_str());
    for (int64_t n = 0;; ++n) {
        YxDynamicBufferOutputStream out;
        yx::testing::resetAllocationCount();
        yx::testing::failAllocationsFrom(n);
        const YxResult result = record.serializeAll(&out);
        const bool ranOut = yx::testing::allocationCount() > n;
        yx::testing::allowAllocations();
        const Bytes written(out.getBuffer(), out.getBuffer() + out.getLength());
        if (!ranOut) {
            EXPECT_EQ(result, yx::kOk);
            EXPECT_EQ(written, whole);
            break;
        }
        EXPECT_EQ(result, yx::kOutOfMemory) << "allocation " << n;
        ASSERT_LE(written.size(), whole.size()) << "allocation " << n;
        EXPECT_TRUE(std::equal(written.begin(), written.end(), whole.begin())) << "allocation " << n;
    }
    YxDynamicBufferOutputStream out;
    out.writeInt(7u);
    const uint32_t capacity = out.getCapacity();
    yx::testing::failAllocationsFrom(0);
    EXPECT_EQ(longText.serializeAll(&out), yx::kOutOfMemory);
    yx::testing::allowAllocations();
    EXPECT_EQ(out.getCapacity(), capacity);
    ASSERT_EQ(out.getLength(), 5u) << "the type byte, written before the text's room, stays";
    EXPECT_EQ(toHex(Bytes(out.getBuffer(), out.getBuffer() + 5)), "00 00 00 07 06");
}

// Codec decoders cannot tell how much is left (they answer a byte or so); a buffered stream
// over one says its count is exact. Values read through it must not be refused for that.
TEST(BinaryForm, ReadsThroughABufferedStreamOverADecoder)
{
    YxIntArrayMap record;
    record.put(1, YxBlob(std::vector<unsigned char>(5000, 0x5A).data(), 5000));
    record.put(2, YxString(std::u16string(300, u'\uac00').c_str()));
    const Bytes bytes = serialize(record);
    Trickle decoder(bytes, 7, 1);
    YxBufferedInputStream buffered(&decoder, false, 64);
    YxResult result;
    const YxObject read = YxObject::createFromStream(&buffered, &result);
    EXPECT_EQ(result, yx::kOk);
    EXPECT_TRUE(read.equals(record));
}

// Blobs read from a stream take the bytes read for them as their own: around the scratch
// block's steps (one byte, a step, a step and a byte, several), with the text and the blob
// after each reading the scratch anew; short of memory at any step, the reading gives the
// whole value or none.
TEST(BinaryForm, BlobsReadFromAStreamKeepTheBytesReadForThem)
{
    for (const uint32_t size : {1u, 4095u, 4096u, 4097u, 10000u}) {
        std::vector<unsigned char> pattern(size);
        for (uint32_t i = 0; i < size; ++i)
            pattern[i] = static_cast<unsigned char>(i * 37 + size);
        YxObjectList list;
        list.add(YxBlob(pattern.data(), size));
        list.add(YxString(std::u16string(300, u'\uac00').c_str()));
        list.add(YxBlob(pattern.data() + size / 2, size - size / 2));
        const Bytes bytes = serialize(list);
        for (int64_t n = 0;; ++n) {
            Trickle decoder(bytes, 4000, 1);
            yx::testing::resetAllocationCount();
            yx::testing::failAllocationsFrom(n);
            YxResult result = 0;
            const YxObject read = YxObject::createFromStream(&decoder, &result);
            const bool ranOut = yx::testing::allocationCount() > n;
            yx::testing::allowAllocations();
            if (!ranOut) {
                EXPECT_EQ(result, yx::kOk) << size;
                EXPECT_TRUE(read.equals(list)) << size;
                EXPECT_EQ(serialize(read), bytes) << size;
                break;
            }
            // A refused trim of a blob's bytes leaves them in their larger block: whole.
            if (result == yx::kOk) {
                EXPECT_TRUE(read.equals(list)) << size << ", allocation " << n;
                continue;
            }
            EXPECT_EQ(result, yx::kOutOfMemory) << size << ", allocation " << n;
            EXPECT_TRUE(read.isNull()) << size << ", allocation " << n;
        }
    }
}

}  // namespace
