// The library's text as engine strings: UTF-8 decoded, code points as UTF-16 units.
#include <vector>

#include "pdf_fixture.h"
#include "pdf_utf16.h"
#include "pdf_utf8.h"

namespace pdf_testing {
namespace {

std::vector<uint16_t> Units(const BString& text)
{
    std::vector<uint16_t> units;
    for (uint32_t i = 0; i < text.length(); ++i) {
        units.push_back(text.at(i).unicode);
    }
    return units;
}

// Engine strings need the engine floor.
class PdfUnicode : public PdfTest {};

TEST_F(PdfUnicode, Utf8Decoding)
{
    const struct {
        const char* why;
        std::string bytes;
        std::vector<uint16_t> units;
    } cases[] = {
        {"ASCII", "Ab", {'A', 'b'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE4\xB8\xAD", {0x4E2D}},
        {"beyond the BMP", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"the last code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"past the last code point",
         "\xF7\xBF\xBF\xBF"
         "A",
         {0xFFFD, 'A'}},
        {"a stray continuation is skipped",
         "\x80"
         "A",
         {'A'}},
        {"a byte that is no lead is skipped",
         "\xFF"
         "A",
         {'A'}},
        {"a broken sequence drops its breaking byte",
         "\xC3"
         "AB",
         {0xFFFD, 'B'}},
        {"a sequence cut by the end", "A\xE4\xB8", {'A', 0xFFFD}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Units(PdfDecodeUtf8(c.bytes.data(), static_cast<int>(c.bytes.size()))), c.units) << c.why;
    }
}

TEST_F(PdfUnicode, CodePointsAsUtf16Units)
{
    const struct {
        uint32_t code;
        std::vector<uint16_t> units;
    } cases[] = {
        {0, {0}},
        {0xFFFF, {0xFFFF}},
        {0x10000, {0xD800, 0xDC00}},
        {0x1F600, {0xD83D, 0xDE00}},
        {0x10FFFF, {0xDBFF, 0xDFFF}},
        {0x110000, {0xFFFD}},
        {0xFFFFFFFF, {0xFFFD}},
    };
    for (const auto& c : cases) {
        uint16_t units[2] = {};
        const int n = PdfUtf16Units(c.code, units);
        EXPECT_EQ(std::vector<uint16_t>(units, units + n), c.units) << std::hex << c.code;
    }
}

}  // namespace
}  // namespace pdf_testing
