#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <random>

#include "python_judge.h"
#include "value_json.h"
#include "wire_bytes.h"
#include "yx/base/base64.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/string_encoding.h"

namespace {

using yx::test::Bytes;
using yx::test::fromHex;
using yx::test::hexOf;
using yx::test::toHex;

// UTF-16 units as the judge reads them: little-endian hex.
std::string unitsHex(const std::u16string& text)
{
    std::string hex;
    for (char16_t unit : text) {
        const unsigned char le[2] = {static_cast<unsigned char>(unit), static_cast<unsigned char>(unit >> 8)};
        hex += hexOf(le, 2);
    }
    return hex;
}

std::string encodeWith(int type, const std::u16string& text)
{
    std::unique_ptr<YxStringEncoding> encoding(YxStringEncoding::getStringEncoding(type));
    unsigned char* out = nullptr;
    int32_t n = 0;
    if (yx::failed(encoding->encode(text.c_str(), static_cast<int32_t>(text.size()), &out, &n)) || !out)
        return "ERR";
    const std::string hex = toHex(Bytes(out, out + n));
    delete[] out;
    return hex;
}

struct DecodedText {
    YxResult result;
    std::u16string text;
    int32_t consumed;
};

DecodedText decodeWith(int type, const Bytes& bytes, int32_t count, bool completeLast)
{
    std::unique_ptr<YxStringEncoding> encoding(YxStringEncoding::getStringEncoding(type));
    char16_t* out = nullptr;
    int32_t units = 0, consumed = -1;
    static const unsigned char kNothing = 0;
    const unsigned char* data = bytes.empty() ? &kNothing : bytes.data();
    const YxResult result = encoding->decode(data, count, &out, &units, completeLast, &consumed);
    DecodedText d{result, out ? std::u16string(out, static_cast<size_t>(units)) : u"<null>", consumed};
    delete[] out;
    return d;
}

TEST(Encodings, Utf8ByteExamples)
{
    struct Case {
        std::u16string text;
        const char* hex;
    };
    const Case cases[] = {{u"\u00e9", "C3 A9"},
                          {u"\u20ac", "E2 82 AC"},
                          {u"\U0001F600", "F0 9F 98 80"},
                          {std::u16string(1, u'\xDC00'), "3F"},
                          {std::u16string{u'\xD800', u'A'}, "3F 41"},
                          // What the decoder refuses is written as '?', also a high
                          // surrogate that ends the text and the noncharacters.
                          {std::u16string(1, u'\xD800'), "3F"},
                          {std::u16string{u'A', u'\xDBFF'}, "41 3F"},
                          {std::u16string(1, u'\xFFFF'), "3F"},
                          {std::u16string(1, u'\xFFFE'), "3F"},
                          {u"\U0001FFFF", "3F"},
                          {u"\U0010FFFE", "3F"},
                          {u"\uFFFD\uFDD0", "EF BF BD EF B7 90"}};
    for (const Case& c : cases)
        EXPECT_EQ(encodeWith(YxStringEncoding::UTF8, c.text), c.hex);
}

TEST(Encodings, Utf8DecoderRefusesWhatIsNotUtf8)
{
    struct Case {
        const char* hex;
        const char16_t* text;  // null: refused
    };
    const Case cases[] = {
        {"F0 90 80 80", u"\U00010000"}, {"C0 80", nullptr}, {"ED A0 80", nullptr}, {"EF BF BE", nullptr},
        {"F4 90 80 80", nullptr},       {"C3 C3", nullptr}, {"80", nullptr},       {"F8 88 80 80 80", nullptr}};
    for (const Case& c : cases) {
        const Bytes bytes = fromHex(c.hex);
        const DecodedText d = decodeWith(YxStringEncoding::UTF8, bytes, static_cast<int32_t>(bytes.size()), true);
        if (c.text) {
            EXPECT_EQ(d.result, yx::kOk) << c.hex;
            EXPECT_TRUE(d.text == c.text) << c.hex;
        } else {
            EXPECT_EQ(d.result, yx::kInvalidCharacterData) << c.hex;
            EXPECT_TRUE(d.text == u"<null>") << c.hex;
        }
    }
}

TEST(Encodings, Utf8CutCharacterIsLeftOrRefusedButNeverReadPast)
{
    const Bytes bytes = fromHex("E2 82 AC");
    const DecodedText left = decodeWith(YxStringEncoding::UTF8, bytes, 2, false);
    EXPECT_EQ(left.result, yx::kOk);
    EXPECT_TRUE(left.text.empty());
    EXPECT_EQ(left.consumed, 0);
    EXPECT_EQ(decodeWith(YxStringEncoding::UTF8, bytes, 2, true).result, yx::kInvalidCharacterData);
    EXPECT_TRUE(decodeWith(YxStringEncoding::UTF8, bytes, 3, true).text == u"\u20ac");
}

TEST(Encodings, Utf16AndLatin1Examples)
{
    std::unique_ptr<YxStringEncoding> be(YxStringEncoding::getStringEncoding(YxStringEncoding::UTF16BE));
    unsigned char* out = nullptr;
    int32_t n = 0;
    ASSERT_EQ(be->encode(u"A", -1, &out, &n), yx::kOk);
    EXPECT_EQ(toHex(Bytes(out, out + 4)), "00 41 00 00");
    EXPECT_EQ(n, 2);
    delete[] out;
    const Bytes odd = fromHex("41 00 42");
    EXPECT_TRUE(decodeWith(YxStringEncoding::UTF16LE, odd, 3, false).text == u"A");
    EXPECT_EQ(decodeWith(YxStringEncoding::UTF16LE, odd, 3, true).result, yx::kInvalidCharacterData);

    const Bytes escape(reinterpret_cast<const unsigned char*>("\\u00e9"),
                       reinterpret_cast<const unsigned char*>("\\u00e9") + 6);
    const DecodedText e = decodeWith(YxStringEncoding::ISO88591, escape, 6, true);
    EXPECT_TRUE(e.text == u"\u00e9");
    const Bytes notEscape(reinterpret_cast<const unsigned char*>("\\u00g1"),
                          reinterpret_cast<const unsigned char*>("\\u00g1") + 6);
    EXPECT_EQ(decodeWith(YxStringEncoding::ISO88591, notEscape, 6, true).text.size(), 6u);
    EXPECT_EQ(encodeWith(YxStringEncoding::ISO88591, u"\u20ac"), "3F");
    EXPECT_EQ(encodeWith(YxStringEncoding::PalmLatin1, u"\u20ac\u2660\u0081"), "80 90 81");
    EXPECT_TRUE(decodeWith(YxStringEncoding::PalmLatin1, fromHex("80 9D"), 2, true).text == u"\u20ac\u009d");
    EXPECT_EQ(YxStringEncoding::getStringEncoding(0), nullptr);
    EXPECT_EQ(YxStringEncoding::getStringEncoding(6), nullptr);
}

TEST(Encodings, LengthsBoundWhatTheConvertersProduce)
{
    const char16_t text[] = u"a\u00e9\u20ac\U0001F600";
    EXPECT_EQ(YxUTF8StringEncoding::getUTF8Length(text, -1), 1 + 1 + 2 + 3 + 4);
    EXPECT_EQ(YxUTF8StringEncoding::getUTF16Length("a\xC3\xA9\xF0\x9F\x98\x80", -1), 1 + 1 + 0 + 2 + 1);
    EXPECT_EQ(YxUTF8StringEncoding::getUTF8Length(nullptr, 3), -1);
    char buffer[16];
    char* p = buffer;
    EXPECT_STREQ(YxUTF8StringEncoding::UTF16ToUTF8(p, u"\u00e9", -1), "\xC3\xA9");
    char* ucs2 = YxUTF8StringEncoding::UCS2ToUTF8(u"\xD83D\xDE00", 2);
    EXPECT_EQ(toHex(Bytes(ucs2, ucs2 + 6)), "ED A0 BD ED B8 80");
    delete[] ucs2;
    YxResult result;
    EXPECT_EQ(YxUTF8StringEncoding::UTF8ToUCS2("\xF0\x9F\x98\x80", 4, true, nullptr, &result), nullptr);
    EXPECT_EQ(result, yx::kInvalidCharacterData);
}

// Random text and random bytes against Python's own codecs.
TEST(Encodings, AgreeWithPythonCodecsOnRandomData)
{
    std::mt19937 random(109);
    std::vector<std::string> questions;
    std::vector<std::string> ours;
    // Latin-1 turns each unit it lacks into '?', so its texts stay in the basic plane.
    auto randomText = [&](bool basicPlaneOnly) {
        std::u16string text;
        for (int n = random() % 40; n > 0; --n) {
            const uint32_t kind = random() % (basicPlaneOnly ? 3 : 4);
            uint32_t c = kind == 0   ? 1 + random() % 0x7F
                         : kind == 1 ? 0x80 + random() % 0x780
                         : kind == 2 ? 0xAC00 + random() % 0x2BA4
                                     : 0x10000 + random() % 0xFFFFF;
            if ((c & 0xFFFE) == 0xFFFE)
                c = 'x';
            if (c >= 0x10000) {
                text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                text += static_cast<char16_t>(c);
            }
        }
        return text;
    };
    auto plainHex = [](const std::string& spaced) {
        std::string h;
        for (char c : spaced)
            if (c != ' ')
                h += static_cast<char>(std::tolower(c));
        return h;
    };
    const char* encodings[] = {"utf8-encode", "utf16le", "utf16be", "latin1"};
    const int types[] = {YxStringEncoding::UTF8, YxStringEncoding::UTF16LE, YxStringEncoding::UTF16BE,
                         YxStringEncoding::ISO88591};
    for (int i = 0; i < 400; ++i) {
        const int which = i % 4;
        std::u16string text = randomText(which == 3);
        if (which == 3)
            for (char16_t& u : text)
                if (u == '\\')
                    u = '/';
        questions.push_back(std::string(encodings[which]) + " " + unitsHex(text));
        ours.push_back(plainHex(encodeWith(types[which], text)));
    }
    for (int i = 0; i < 600; ++i) {
        Bytes bytes;
        for (int n = random() % 12; n > 0; --n) {
            const uint32_t kind = random() % 3;
            bytes.push_back(static_cast<unsigned char>(kind == 0 ? 0x20 + random() % 0x60 : 0x80 + random() % 0x80));
        }
        questions.push_back("utf8-decode " + hexOf(bytes.data(), bytes.size()));
        const DecodedText d = decodeWith(YxStringEncoding::UTF8, bytes, static_cast<int32_t>(bytes.size()), true);
        ours.push_back(d.result == yx::kOk ? unitsHex(d.text) : "ERR");
    }
    const std::vector<std::string> answers = yx::test::askPython("codecs_judge.py", questions);
    ASSERT_EQ(answers.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], answers[i]) << questions[i];
}

// The three walks of the wire's counted text over the n bytes at p (a heap block ending with
// them), held to agree with each other, and the question for Python with our answer.
void askAboutCounted(const unsigned char* p, size_t n, std::vector<std::string>* questions,
                     std::vector<std::string>* ours)
{
    const std::string what = hexOf(p, n);
    size_t units = 0, checkedUnits = 0;
    const bool valid = yx::utf8::decodedLength(p, n, &units);
    std::u16string decoded(units, u'\0'), checked(n, u'\0');
    const bool checkedValid = yx::utf8::decodeChecked(p, n, checked.data(), &checkedUnits);
    EXPECT_EQ(checkedValid, valid) << what;
    if (valid) {
        yx::utf8::decodeInto(p, n, decoded.data());
        checked.resize(checkedUnits);
        EXPECT_TRUE(checked == decoded) << what;
    }
    questions->push_back("utf8-decode " + what);
    ours->push_back(valid ? unitsHex(decoded) : "ERR");
}

void expectPythonAgrees(const std::vector<std::string>& questions, const std::vector<std::string>& ours)
{
    const std::vector<std::string> answers = yx::test::askPython("codecs_judge.py", questions);
    ASSERT_EQ(answers.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], answers[i]) << questions[i];
}

// Counted text is read eight bytes at a time while they are ASCII. Every invalid form, and a
// byte past U+007F at each place of a word, after ASCII runs that start it at every offset of a
// word, in texts of the lengths about the word and the reader's stack buffer, each in a heap
// block of exactly its size (a read past the end is caught): the same as Python's strict
// decoder, by the length walk, the decoding walk and the one-pass walk alike.
TEST(Utf8, CountedTextReadByWordsAgreesWithPython)
{
    const char* forms[] = {
        "C3 A9",
        "E4 B8 80",
        "F0 9F 98 80",
        "F4 8F BF BD",
        "00",  // valid, NUL too
        "C0 80",
        "C1 BF",
        "E0 80 80",
        "E0 9F BF",
        "F0 80 80 80",  // overlong
        "F0 8F BF BF",
        "ED A0 80",
        "ED BF BF",
        "ED AF BF ED B0 80",  // overlong, surrogates
        "F4 90 80 80",
        "F5 80 80 80",
        "F8 88 80 80 80",
        "FF",
        "FE",  // past U+10FFFF, no lead
        "80",
        "BF",
        "C3",
        "E4 B8",
        "F0 9F 98",
        "C3 41",
        "E4 41 80",  // lone, cut, broken
        "EF BF BE",
        "EF BF BF",  // refused noncharacters
    };
    std::vector<Bytes> texts;
    for (const char* form : forms) {
        const Bytes sequence = fromHex(form);
        for (size_t before = 0; before <= 9; ++before)
            for (size_t length : {size_t{0}, size_t{7}, size_t{8}, size_t{9}, size_t{255}, size_t{256}, size_t{257}}) {
                if (before + sequence.size() > length && length != 0)
                    continue;
                Bytes text(before, 'a');
                if (length != 0) {
                    text.insert(text.end(), sequence.begin(), sequence.end());
                    text.resize(length, 'b');
                }
                texts.push_back(text);
                if (length >= before + sequence.size()) {  // the form last, ending the text
                    Bytes last(length - sequence.size(), 'c');
                    last.insert(last.end(), sequence.begin(), sequence.end());
                    texts.push_back(last);
                }
            }
    }
    std::vector<std::string> questions, ours;
    for (const Bytes& text : texts) {
        std::unique_ptr<unsigned char[]> exact(new unsigned char[text.empty() ? 1 : text.size()]);
        std::copy(text.begin(), text.end(), exact.get());
        askAboutCounted(exact.get(), text.size(), &questions, &ours);
    }
    expectPythonAgrees(questions, ours);
}

// Random texts of every length about two sixteen-byte runs, drawn from ASCII (NUL included),
// sound sequences of every length at their edges and the forms refused, each cut to its
// length (so many end inside a sequence), at every start modulo sixteen in a heap block that
// ends with the text: a sixteen-byte or word load past the end is caught, and the three walks
// agree with Python's strict decoder.
TEST(Utf8, CountedTextAtEveryLengthAndStartAgreesWithPython)
{
    const Bytes pieces[] = {
        {'a'},
        {0x00},
        {0x7F},
        fromHex("C2 80"),
        fromHex("DF BF"),
        fromHex("C3 A9"),
        fromHex("E0 A0 80"),
        fromHex("EF BF BD"),
        fromHex("ED 9F BF"),
        fromHex("EE 80 80"),
        fromHex("F0 90 80 80"),
        fromHex("F4 8F BF BD"),
        fromHex("EF BF BE"),
        fromHex("ED A0 80"),
        fromHex("E0 9F BF"),
        fromHex("F4 90 80 80"),
        {0x80},
        {0xBF},
        {0xC0},
        {0xC1},
        {0xF5},
        {0xF8},
        {0xFF},
        {0xC3},
        fromHex("E4 B8"),
        fromHex("F0 9F 98"),
    };
    std::mt19937 random(1441);
    std::vector<std::string> questions, ours;
    for (size_t length = 0; length <= 64; ++length)
        for (size_t start = 0; start < 16; ++start)
            for (int sample = 0; sample < 6; ++sample) {
                // Mostly ASCII, so that sixteen-byte runs form and break at random places.
                Bytes text;
                while (text.size() < length) {
                    const bool plain = random() % 4 != 0;
                    const Bytes& piece = plain ? pieces[0] : pieces[random() % std::size(pieces)];
                    text.insert(text.end(), piece.begin(), piece.end());
                }
                text.resize(length);
                std::unique_ptr<unsigned char[]> block(new unsigned char[start + length + (length == 0)]);
                unsigned char* at = block.get() + start;
                std::copy(text.begin(), text.end(), at);
                askAboutCounted(at, length, &questions, &ours);
            }
    expectPythonAgrees(questions, ours);
}

// The wire's counted walk takes ASCII sixteen bytes at a time and decodes the common two- and
// three-byte sequences in place; the general walk (the encoder's, through decodeWith) takes one
// code point at a time. Both must take and refuse the same bytes: every byte value after every
// lead byte, the edges of the three- and four-byte forms (overlong, surrogate, noncharacter,
// past U+10FFFF, a continuation missing), each cut by the text's end, after ASCII runs that end
// at every place about a word and a sixteen-byte run, and followed by ASCII or another
// sequence. Each text is in a heap block of exactly its size, so a word read past it is caught.
TEST(Utf8, CountedWalkTakesAndRefusesWhatTheGeneralWalkDoes)
{
    // Where a form goes: after how many ASCII bytes, and what follows it.
    struct Placing {
        std::vector<size_t> before;
        std::vector<Bytes> after;
    };
    const Bytes ascii16(16, 'b');
    std::vector<size_t> everyPlace(34);
    std::iota(everyPlace.begin(), everyPlace.end(), size_t{0});
    const Placing wide{everyPlace, {{}, {'b'}, fromHex("C3 A9"), fromHex("E4 B8 80"), ascii16}};
    // Fewer places for the long sweeps: at a text's start before a run, and straddling the
    // first sixteen-byte run, cut by the end or followed by a sequence.
    const Placing edge{{0, 15}, {{}, fromHex("C3 A9"), ascii16}};
    const Placing pair{{0, 15}, {{}, ascii16}};

    std::vector<std::pair<Bytes, const Placing*>> forms;
    for (int b = 1; b < 0x100; ++b)
        forms.push_back({{static_cast<unsigned char>(b)}, &wide});
    for (const char* hex : {"EF BF BD", "EF BF BE", "EF BF BF", "ED 9F BF", "ED A0 80", "ED BF BF", "EE 80 80",
                            "ED A0 BD ED B8 80", "F0 9F BF BE", "F4 8F BF BF", "F4 8F BF BD", "C2 80", "DF BF",
                            "E0 A0 80", "E0 9F BF", "C1 BF", "F0 90 80 80"})
        forms.push_back({fromHex(hex), &wide});
    for (int lead = 0x80; lead < 0x100; ++lead)
        for (int next = 1; next < 0x100; ++next)
            forms.push_back({{static_cast<unsigned char>(lead), static_cast<unsigned char>(next)}, &pair});
    const unsigned char edges[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0};
    for (int lead = 0xE0; lead <= 0xF7; ++lead)
        for (unsigned char second : edges)
            for (unsigned char third : edges) {
                const auto l = static_cast<unsigned char>(lead);
                forms.push_back({{l, second, third}, &edge});
                if (lead >= 0xF0)
                    for (int fourth : {0x41, 0x80, 0xBF, 0xC0})
                        forms.push_back({{l, second, third, static_cast<unsigned char>(fourth)}, &edge});
            }

    for (const auto& [form, placing] : forms)
        for (size_t before : placing->before)
            for (const Bytes& after : placing->after) {
                Bytes text(before, 'a');
                text.insert(text.end(), form.begin(), form.end());
                text.insert(text.end(), after.begin(), after.end());
                const size_t n = text.size();
                std::unique_ptr<unsigned char[]> exact(new unsigned char[n]);
                std::copy(text.begin(), text.end(), exact.get());
                const std::string what = hexOf(text.data(), n);

                int32_t expectedUnits = 0;
                YxResult result;
                std::unique_ptr<char16_t[]> expected(
                    YxUTF8StringEncoding::UTF8ToUTF16(reinterpret_cast<const char*>(exact.get()),
                                                      static_cast<int32_t>(n), &expectedUnits, true, nullptr, &result));
                size_t units = ~size_t{0}, checkedUnits = ~size_t{0};
                const bool valid = yx::utf8::decodedLength(exact.get(), n, &units);
                std::u16string checked(n, u'\0');
                const bool checkedValid = yx::utf8::decodeChecked(exact.get(), n, checked.data(), &checkedUnits);
                ASSERT_EQ(valid, result == yx::kOk) << what;
                ASSERT_EQ(checkedValid, valid) << what;
                if (!valid)
                    continue;
                const std::u16string want(expected.get(), static_cast<size_t>(expectedUnits));
                ASSERT_EQ(units, want.size()) << what;
                ASSERT_EQ(checkedUnits, units) << what;
                checked.resize(checkedUnits);
                std::u16string decoded(units, u'\0');
                yx::utf8::decodeInto(exact.get(), n, decoded.data());
                ASSERT_TRUE(decoded == want) << what;
                ASSERT_TRUE(checked == want) << what;
            }
}

// The wire's counted UTF-16 is written eight ASCII units at a time. Random texts of every
// length about two such runs, mostly ASCII (NUL included, which counted text keeps) broken by
// units of every width, pairs, and what has no UTF-8 form (a lone high surrogate, the
// noncharacters: '?' each), at every start modulo eight in a heap block that ends with the
// text (a load past it is caught): the bytes are Python's, and the measured length theirs.
TEST(Utf8, CountedUtf16WrittenByRunsAgreesWithPython)
{
    struct Piece {
        std::u16string units;
        std::u16string judged;  // what Python encodes for it
    };
    const Piece pieces[] = {
        {u"a", u"a"},
        {std::u16string(1, u'\0'), std::u16string(1, u'\0')},
        {u"\u007f", u"\u007f"},
        {u"\u0080", u"\u0080"},
        {u"\u00e9", u"\u00e9"},
        {u"\u07ff", u"\u07ff"},
        {u"\u0800", u"\u0800"},
        {u"\u20ac", u"\u20ac"},
        {u"\ud7ff", u"\ud7ff"},
        {u"\ue000", u"\ue000"},
        {u"\ufffd", u"\ufffd"},
        {u"\U0001F600", u"\U0001F600"},
        {u"\U0010FFFD", u"\U0010FFFD"},
        {std::u16string(1, char16_t{0xD801}), u"?"},
        {u"\ufffe", u"?"},
        {u"\uffff", u"?"},
        {u"\U0001FFFF", u"?"},
    };
    std::mt19937 random(1442);
    std::vector<std::string> questions, ours;
    for (size_t length = 0; length <= 40; ++length)
        for (size_t start = 0; start < 8; ++start)
            for (int sample = 0; sample < 4; ++sample) {
                std::u16string text, judged;
                size_t judgedBefore = 0;
                while (text.size() < length) {
                    const Piece& piece = random() % 4 != 0 ? pieces[0] : pieces[random() % std::size(pieces)];
                    judgedBefore = judged.size();
                    text += piece.units, judged += piece.judged;
                }
                if (text.size() > length) {  // a pair cut in two: its high half is lone
                    text.resize(length);
                    judged.replace(judgedBefore, std::u16string::npos, u"?");
                }
                std::unique_ptr<char16_t[]> block(new char16_t[start + length + (length == 0)]);
                char16_t* at = block.get() + start;
                std::copy(text.begin(), text.end(), at);
                // Exactly the bytes counted: a store past them is caught by the sanitizers.
                const size_t counted = yx::utf8::encodedLength(at, length);
                Bytes bytes(counted);
                const size_t written = yx::utf8::encodeInto(at, length, bytes.data());
                ASSERT_EQ(counted, written) << unitsHex(text);
                questions.push_back("utf8-encode " + unitsHex(judged));
                ours.push_back(hexOf(bytes.data(), written));
            }
    expectPythonAgrees(questions, ours);
}

TEST(Base64, AgreesWithPythonOnRandomData)
{
    std::mt19937 random(117);
    std::vector<std::string> questions, ours;
    for (int i = 0; i < 300; ++i) {
        Bytes bytes;
        for (int n = random() % 70; n > 0; --n)
            bytes.push_back(static_cast<unsigned char>(random()));
        YxDynamicBufferOutputStream encoded;
        YxBase64OutputStream encoder(&encoded, 0);
        encoder.write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        encoder.finish();
        questions.push_back("base64 " + hexOf(bytes.data(), bytes.size()));
        ours.push_back(hexOf(encoded.getBuffer(), encoded.getLength()));
        questions.push_back("unbase64 " + hexOf(encoded.getBuffer(), encoded.getLength()));
        ours.push_back(hexOf(bytes.data(), bytes.size()));
        const YxBlob decoded =
            YxBlob::createFromBase64(YxString(reinterpret_cast<const char*>(encoded.getBuffer()),
                                              static_cast<int32_t>(encoded.getLength()), YxStringEncoding::ISO88591));
        EXPECT_EQ(hexOf(decoded.getData(), decoded.getSize()), hexOf(bytes.data(), bytes.size()));
    }
    const std::vector<std::string> answers = yx::test::askPython("codecs_judge.py", questions);
    ASSERT_EQ(answers.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], answers[i]) << questions[i];
}

}  // namespace
