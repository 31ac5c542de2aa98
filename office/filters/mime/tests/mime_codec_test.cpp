// The transfer encodings, names and text helpers under the archive reader: each fault a
// hostile part could reach (an overrun, a cut sequence, a name leaving its folder).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "mime/base64.h"
#include "mime/html_util.h"
#include "mime/mime_part.h"
#include "mime/saved_file.h"

namespace {

class MimeCodecTest : public base_testing::EngineBase {};

// A stray "=" stays as mail readers keep it (the archive tests judge it by Python's email).
TEST_F(MimeCodecTest, QuotedPrintableDecodesAndKeepsStrayEscapes)
{
    struct Case {
        const char* text;
        int size;
        const char* expected;  // null: an error
    };
    const Case cases[] = {
        {"a=3Db=3db", 64, "a=b=b"},
        {"soft=\r\nbreak", 64, "softbreak"},
        {"soft=\nbreak", 64, "softbreak"},
        {"soft=\r\n\r\nline", 64, "soft\r\nline"},
        {"=4", 64, "=4"},
        {"=", 64, ""},
        {"=G1", 64, "=G1"},
        {"=1G", 64, "=1G"},
        {"a==3D", 64, "a=3D"},
        {"=ZZ=4=", 64, "=ZZ=4"},
        {"truncated here", 6, "trunc"},
        {"=ZZtruncated", 3, "=Z"},
        {"", 4, ""},
        {"no room", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<unsigned char> out(c.size, 0xEE);
        const int n = CQuotedPrintable::DecodeBuffer(c.text, out.data(), c.size);
        if (c.expected == nullptr) {
            EXPECT_EQ(n, -1);
            continue;
        }
        ASSERT_EQ(n, static_cast<int>(std::string(c.expected).size()));
        EXPECT_EQ(std::string(out.begin(), out.begin() + n), c.expected);
        EXPECT_EQ(out[n], 0);
    }
}

TEST_F(MimeCodecTest, Base64DecodesWithinItsCapacity)
{
    struct Case {
        const char* text;
        int capacity;
        std::string expected;
        int result;  // the count, or -1
    };
    const Case cases[] = {
        {"TWFu", 8, "Man", 3},       {"TWE=", 8, "Ma", 2},    {"TQ==", 8, "M", 1},
        {"TQ==TWFu", 8, "M", 1},                               // padding ends the text
        {"T\r\nW*F u", 8, "Man", 3}, {"TWFuTW", 8, "Man", 3},  // a cut group is dropped
        {"====", 8, "", 0},          {"TWFu", 3, "Man", 3},   {"TWFuTWFu", 4, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<unsigned char> out(c.capacity + 1, 0xEE);
        const int n =
            CBase64::DecodeBuffer(c.text, static_cast<int>(std::string(c.text).size()), out.data(), c.capacity);
        EXPECT_EQ(n, c.result);
        if (n >= 0) {
            EXPECT_EQ(std::string(out.begin(), out.begin() + n), c.expected);
        }
        EXPECT_EQ(out[c.capacity], 0xEE) << "written past the capacity";
    }
    EXPECT_EQ(CBase64::DecodeChar('='), -1);
    EXPECT_EQ(CBase64::DecodeChar('-'), -2);
    EXPECT_EQ(CBase64::DecodeChar('/'), 63);
}

TEST_F(MimeCodecTest, EncodedNamesDecode)
{
    struct Case {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"=?utf-8?B?Y2Fmw6kuanBn?=", "caf\xC3\xA9.jpg"},
        {"=?iso-8859-1?Q?caf=E9_x.gif?=", "caf\xC3\xA9 x.gif"},
        {"=?euc-kr?B?u+fB+C5qcGc=?=", "\xEC\x82\xAC\xEC\xA7\x84.jpg"},
        {"plain?name.png", "plain_name.png"},
        {"=?utf-8?X?abc?=", ""},
        {"=?utf-8?B??=", ""},
        {"=?broken?=", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Engine text is CP949; compare through UTF-8 of the same text.
        const CHString decoded = CMimePart::DecodeFileName(c.value);
        const CHString expected = CHtmlUtf8::ToCString(reinterpret_cast<const unsigned char*>(c.expected),
                                                       static_cast<int>(std::string(c.expected).size()));
        EXPECT_STREQ(decoded, expected);
    }
}

TEST_F(MimeCodecTest, Utf8AndUrlDecodingStayWithinTheirInput)
{
    struct Case {
        std::string bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"A\xE2\x82", "A"},    // a sequence cut by the end
        {"AB\xF0\x9F", "AB"},  // a cut four-byte sequence
        {"A\xF8"
         "B",
         "A"},  // a lead byte above 0xF7 ends the text
        {std::string("A\0B", 3), "A"},
    };
    for (const Case& c : cases) {
        // An exact-size heap copy: a read past the input is an ASan report.
        std::vector<unsigned char> exact(c.bytes.begin(), c.bytes.end());
        EXPECT_STREQ(CHtmlUtf8::ToCString(exact.data(), static_cast<int>(exact.size())), c.expected);
    }

    // Longer than the 12,288 bytes a fixed buffer would hold.
    std::string url;
    for (int i = 0; i < 9000; ++i) {
        url += "%41b";
    }
    const CHString decoded = CHtmlUtil::UrlUtf8Decoding(url.c_str());
    EXPECT_EQ(decoded.GetLength(), 18000);
    EXPECT_STREQ(CHtmlUtil::UrlUtf8Decoding("a%20b%zz%4"), "a b%zz%4");
    EXPECT_STREQ(CHtmlUtil::UrlUtf8Decoding("100%"), "100%");
    EXPECT_STREQ(CHtmlUtil::GetFileDirectory("http://h/a/b.htm"), "http://h/a/");
    EXPECT_STREQ(CHtmlUtil::GetFileDirectory("C:\\doc\\x.htm"), "C:\\doc\\");
    EXPECT_STREQ(CHtmlUtil::GetFileDirectory("x.htm"), "");
}

// Escapes that decode to damaged or over-long UTF-8 read as U+FFFD, one for each damaged
// start, and the rest of the link stays: an over-long 0 ended the text before.
TEST_F(MimeCodecTest, DamagedUtf8InLinksReadsAsReplacementCharacters)
{
    constexpr char16_t kBad = 0xFFFD;
    const struct {
        const char* url;
        std::u16string units;
    } kRows[] = {
        {"%C0%80rest", {kBad, kBad, 'r', 'e', 's', 't'}},
        {"a%C1%BFb", {'a', kBad, kBad, 'b'}},
        {"a%E0%80%AFb", {'a', kBad, kBad, kBad, 'b'}},
        {"%ED%A0%80x", {kBad, kBad, kBad, 'x'}},
        {"%F4%90%80%80x", {kBad, kBad, kBad, kBad, 'x'}},
        {"%80x%BF", {kBad, 'x', kBad}},
        {"%E2%82x", {kBad, 'x'}},
        {"%E2%82%ACz", {0x20AC, 'z'}},
        {"%F0%9F%98%80!", {0xD83D, 0xDE00, '!'}},
        {"a%E2%82", {'a'}},
        {"a%00b", {'a', '%', '0', '0', 'b'}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.url);
        const std::u16string terminated = row.units + u'\0';
        const CHString expected(reinterpret_cast<const uint16_t*>(terminated.c_str()));
        EXPECT_STREQ(CHtmlUtil::UrlUtf8Decoding(row.url), expected);
    }
    const std::string overLongZero = "\xC0\x80tail";
    EXPECT_GT(CHtmlUtf8::ToCString(reinterpret_cast<const unsigned char*>(overLongZero.data()),
                                   static_cast<int>(overLongZero.size()))
                  .GetLength(),
              4);
}

TEST_F(MimeCodecTest, MemoryFileGrowsBySteps)
{
    CTqMemFile file(1024);
    const std::string bytes(1500, 'x');
    EXPECT_NE(file.Write(bytes.data(), 1500), 0);
    EXPECT_EQ(file.GetLength(), 1500u);
    void* start = nullptr;
    void* end = nullptr;
    EXPECT_EQ(file.GetBufferPtr(1, static_cast<unsigned>(-1), &start, &end), 2048u - 1500u);
    EXPECT_EQ(file.Seek(-10, 2), 1490);
    EXPECT_EQ(file.Seek(-1, 0), 0);
    EXPECT_EQ(file.GetPosition(), 1490u);
    EXPECT_EQ(file.Seek(0, 7), -1);
    char tail[32] = {};
    EXPECT_EQ(file.Read(tail, sizeof tail), 10u);
    EXPECT_EQ(file.Read(tail, sizeof tail), 0u);
    file.SeekToBegin();
    EXPECT_EQ(file.GetBufferPtr(0, 100, &start, &end), 100u);
    EXPECT_EQ(file.GetPosition(), 100u);
    file.SetLength(50);
    EXPECT_EQ(file.GetPosition(), 50u);
}

TEST_F(MimeCodecTest, AMemoryFileThatCannotGrowFailsTheWrite)
{
    // Guard bytes after the caller's buffer: a write past it shows in them (and in ASan).
    struct Fixed {
        unsigned char buffer[16];
        unsigned char guard[16];
    } fixed{};
    for (unsigned growBytes : {0u, 64u}) {
        SCOPED_TRACE(growBytes);
        std::fill(std::begin(fixed.guard), std::end(fixed.guard), 0xAB);
        CTqMemFile file(fixed.buffer, sizeof fixed.buffer, growBytes);
        const unsigned before = static_cast<unsigned>(file.GetLength());
        file.Seek(0, 2);
        const std::string bytes(24, 'y');
        EXPECT_EQ(file.Write(bytes.data(), static_cast<unsigned>(bytes.size())), 0);
        EXPECT_EQ(file.GetLength(), before);
        for (unsigned char guard : fixed.guard) {
            ASSERT_EQ(guard, 0xAB);
        }
        file.Seek(0, 0);
        EXPECT_NE(file.Write("ok", 2), 0);
        EXPECT_EQ(file.Detach(), fixed.buffer);
    }
}

TEST_F(MimeCodecTest, ArraysGrowAndCheckTheirIndices)
{
    CHPtrArray array;
    int values[41];
    for (int i = 0; i < 40; ++i) {
        array.Add(&values[i]);
    }
    array.FreeExtra();
    ASSERT_EQ(array.Capacity(), 40);
    array.Add(&values[40]);
    EXPECT_EQ(array.Capacity(), 45);
    EXPECT_EQ(array.GetAt(40), &values[40]);

    for (int index : {-1, 41, 1 << 30}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(array.GetAt(index), nullptr);
        EXPECT_FALSE(array.SetAt(index, &values[0]));
        EXPECT_EQ(array.ElementAt(index), nullptr);
    }
    EXPECT_EQ(array.GetSize(), 41);

    array.InsertAt(44, &values[1], 2);
    EXPECT_EQ(array.GetSize(), 46);
    EXPECT_EQ(array.GetAt(43), nullptr);
    EXPECT_EQ(array.GetAt(45), &values[1]);
    array.RemoveAt(0, 100);
    EXPECT_EQ(array.GetSize(), 0);

    CHIntArray numbers;
    numbers.Add(-7);
    numbers.InsertAt(0, 3);
    EXPECT_EQ(numbers.GetAt(0), 3);
    EXPECT_EQ(numbers.GetAt(1), -7);
    EXPECT_FALSE(numbers.SetAt(2, 1));
    EXPECT_EQ(numbers.GetAt(2), 0);
}

TEST_F(MimeCodecTest, SavedFilesSplitTheirPaths)
{
    CSavedFile file;
    ASSERT_EQ(file.SetPath("C:\\doc\\files\\pic.gif"), 1);
    EXPECT_STREQ(file.GetPath(), "C:/doc/files/pic.gif");
    EXPECT_STREQ(file.GetDirectory(), "C:/doc/files");
    EXPECT_STREQ(file.GetName(), "pic.gif");
    EXPECT_STREQ(file.GetTitle(), "pic");
    EXPECT_STREQ(file.GetExtension(), "gif");
    EXPECT_STREQ(file.GetMimeType(), "image/gif");
    const CHString id = file.GetCID();
    ASSERT_GT(id.GetLength(), 31);
    EXPECT_EQ(id[12], '$');
    EXPECT_EQ(id[21], '$');
    EXPECT_EQ(id[30], '@');
    for (const char* bad : {"C:/doc/", "pic.gif"}) {
        EXPECT_EQ(file.SetPath(bad), 0) << bad;
        EXPECT_STREQ(file.GetPath(), "");
    }

    CSavedFileList list;
    const int first = list.AddFile("IMG.GIF", "/t/a.gif", 0, 0);
    EXPECT_EQ(list.AddFile("img.gif", "/t/b.gif", 0, 0), first);
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetIndexSameOriginal(""), -1);
    EXPECT_EQ(list.GetAt(5), nullptr);
    list.GoLast();
    EXPECT_STREQ(list.GetCurrent()->GetPath(), "/t/a.gif");

    CTempValue values;
    EXPECT_STREQ(values.m_strCharset, "ks_c_5601-1987");
    values.m_savedFiles.AddFile("x.png", "/t/x.png", 0, 0);
    values.m_strings.Add(new CHString("owned"));
    values.InitSavedFileList();
    EXPECT_EQ(values.m_savedFiles.GetSize(), 0);
    EXPECT_EQ(values.m_savedFiles.m_strPrefix.GetLength(), 5);
    EXPECT_EQ(values.m_savedFiles.m_strPrefix[0], 'i');
}

}  // namespace
