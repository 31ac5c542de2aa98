// A body decoded piece by piece reads as the whole body decoded at once, wherever the pieces
// break it: inside a character, inside a "\uXXXX" escape, before a bad sequence or a zero byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "yx/platform/http_body_decoder.h"

namespace {

std::u16string units(const YxString& text)
{
    return text.isNull() ? u"<null>" : std::u16string(text.c_str(), text.length());
}

std::u16string wholeDecoded(const std::string& body, YxStringEncoding::Type type)
{
    return units(YxString(body.data(), static_cast<int32_t>(body.size()), type));
}

// `announced`: the decoder is told the body's length first, as a Content-Length tells it.
std::u16string pieceDecoded(const std::vector<std::string>& pieces, YxStringEncoding::Type type, bool announced = false)
{
    YxHTTPBodyDecoder decoder(type);
    size_t bytes = 0;
    for (const std::string& piece : pieces)
        bytes += announced ? piece.size() : 0;
    decoder.expect(bytes);
    bytes = 0;
    for (const std::string& piece : pieces) {
        decoder.append(piece.data(), piece.size());
        bytes += piece.size();
    }
    EXPECT_EQ(decoder.byteCount(), bytes);
    return units(decoder.finish());
}

// clang-format off
const struct { const char* what; std::string body; YxStringEncoding::Type type; } kBodies[] = {
    {"ASCII",                     "<gsd-response/>",                                  YxStringEncoding::UTF8},
    {"two to four bytes",         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end",   YxStringEncoding::UTF8},
    {"cut by the end",            "ok \xE2\x82",                                      YxStringEncoding::UTF8},
    {"bad bytes",                 "a\xFF\xFE" "b \xC3\xA9",                           YxStringEncoding::UTF8},
    {"a cut one turning bad",     "x\xE2\x82" "A tail",                               YxStringEncoding::UTF8},
    {"zero byte",                 std::string("before\0after \xC3\xA9", 15),          YxStringEncoding::UTF8},
    {"bad after a zero byte",     std::string("x\0\xFF\xC3", 4),                      YxStringEncoding::UTF8},
    {"Latin-1 and escapes",       "caf\xE9 \\u00e9 \\u20AC!",                         YxStringEncoding::ISO88591},
    {"a broken escape, a whole",  "\\u00\\u0041",                                     YxStringEncoding::ISO88591},
    {"backslashes before one",    "\\\\u0041\\",                                      YxStringEncoding::ISO88591},
    {"an escape cut by the end",  "tail \\u00",                                       YxStringEncoding::ISO88591},
    {"no hex digit",              "\\u12G4 \\uFFFF",                                  YxStringEncoding::ISO88591},
    {"Latin-1 zero byte",         std::string("a\0b\xFF", 4),                         YxStringEncoding::ISO88591},
};
// clang-format on

TEST(HttpBodyDecoder, PiecesReadAsTheWholeBodyWhereverTheyBreak)
{
    for (const auto& c : kBodies) {
        SCOPED_TRACE(c.what);
        const std::u16string whole = wholeDecoded(c.body, c.type);
        for (size_t cut = 0; cut <= c.body.size(); ++cut)
            EXPECT_EQ(pieceDecoded({c.body.substr(0, cut), c.body.substr(cut)}, c.type), whole) << "cut at " << cut;
        std::vector<std::string> bytes;
        for (const char b : c.body)
            bytes.emplace_back(1, b);
        EXPECT_EQ(pieceDecoded(bytes, c.type), whole) << "one byte a piece";
        EXPECT_EQ(pieceDecoded(bytes, c.type, true), whole) << "one byte a piece, the length announced";
    }
}

}  // namespace
