// Bodies drawn from the pieces the parser reacts to (addresses, URLs, digit runs, quotes,
// brackets, every tag, CR, LF, NUL and characters past ASCII), each on a heap of exactly its
// length. The promise: no body crashes or reads outside its text, and every object lies within
// it, in text order, with nothing lost but tags and the LF of a CR LF pair.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text_view_fixture.h"
#include "yx/records/metadata_filter.h"
#include "yx/records/text_view_parser.h"

namespace {

using textview::ExactText;

constexpr size_t kBodies = 10000;

const std::u16string kPieces[] = {
    u"word",        u" ",      u"  ",          u"a@b.c",  u"@",      u".",
    u"www.",        u"WWW.",   u"http://",     u"://",    u":/",     u"/",
    u":",           u"(",      u")",           u"'",      u"\"",     u"<",
    u">",           u"<b>",    u"</b>",        u"<i>",    u"</i>",   u"<u>",
    u"</u>",        u"<hr>",   u"<c=#a0B1c2>", u"</c>",   u"<img=#", u"12",
    u"<a=#",        u"<a=!",   u"</a>",        u"555",    u"-",      u"1234567",
    u"+44",         u"\r",     u"\n",          u"\r\n",   u"\t",     u",",
    u";",           u"[",      u"]",           u"{",      u"}",      u"\"Al\" <",
    u"x",           u"\u00e9", u"\u2013",      u"\u20ac", u"\uffff", std::u16string(1, u'\0'),
    u"99999999999",
};

std::u16string body(std::mt19937& random)
{
    std::uniform_int_distribution<size_t> pieces(0, std::size(kPieces) - 1), count(0, 40);
    std::u16string text;
    for (size_t n = count(random); n > 0; --n)
        text += kPieces[pieces(random)];
    return text;
}

// What the promise asks of one parse; the first broken rule, or "".
std::string broken(const YxRichTextViewParser& parser, const ExactText& exact)
{
    const char16_t* text = exact.data();
    const uint64_t length = exact.length();
    std::vector<bool> covered(exact.length(), false);
    uint64_t previousEnd = 0;
    uint32_t links = 0;
    for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
        const YxTextViewObject& object = *parser.getObject(i);
        if (object.getIndex() != i)
            return "index";
        if (object.getLength() == 0 || object.getEnd() > length)
            return "range";
        if (object.getStart() < previousEnd)
            return "order";
        previousEnd = object.getEnd();
        for (uint64_t k = object.getStart(); k < object.getEnd(); ++k)
            covered[k] = true;
        if (object.getType() != YX_TEXTVIEW_RICH_TEXT && object.getType() != YX_TEXTVIEW_PLAIN_TEXT)
            continue;
        const auto& run = static_cast<const YxTextViewTextObject&>(object);
        if (run.getText() != text + run.getStart())
            return "pointer";
        if (object.getType() != YX_TEXTVIEW_RICH_TEXT)
            continue;
        const auto& rich = static_cast<const YxRichTextViewTextObject&>(object);
        if (rich.getLinkKind() == YX_TEXTVIEW_LINK_NONE)
            continue;
        if (links >= parser.getLinkCount() || parser.getLink(links++) != &rich)
            return "link list";
        uint64_t displayEnd = 0;
        if (rich.getLinkKind() == YX_TEXTVIEW_LINK_EMAIL) {
            const auto& email = static_cast<const YxRichTextViewEmailObject&>(rich);
            displayEnd = uint64_t{email.getDisplayOffset()} + email.getDisplayLength();
            if (displayEnd > email.getLength() ||
                uint64_t{email.getAddressOffset()} + email.getAddressLength() > email.getLength())
                return "address parts";
        } else if (rich.getLinkKind() == YX_TEXTVIEW_LINK_URL) {
            const auto& url = static_cast<const YxRichTextViewUrlObject&>(rich);
            displayEnd = uint64_t{url.getDisplayOffset()} + url.getDisplayLength();
            if (uint64_t{url.getTargetOffset()} + url.getTargetLength() > url.getLength() ||
                url.getStart() + displayEnd > length)
                return "URL parts";
            // An anchor's display text is its own.
            for (uint64_t k = url.getStart() + url.getDisplayOffset(); k < url.getStart() + displayEnd; ++k)
                covered[k] = true;
        }
        uint32_t width = 0, count = 0;
        rich.getWidth(5, 0, &width, &count);
        rich.getWidth(UINT32_MAX, 1, &width, &count);
    }
    if (links != parser.getLinkCount())
        return "link list";
    // What no object holds is a tag (it ends with its '>') or the LF of a CR LF pair.
    for (uint64_t k = 0; k < length;) {
        if (covered[k]) {
            ++k;
            continue;
        }
        uint64_t end = k;
        while (end < length && !covered[end])
            ++end;
        const bool pairedLineFeed = end - k == 1 && text[k] == u'\n' && k > 0 && text[k - 1] == u'\r';
        if (!pairedLineFeed && text[end - 1] != u'>')
            return "lost text at " + std::to_string(k);
        k = end;
    }
    return "";
}

TEST(TextViewSeededBodies, NoBodyBreaksTheParser)
{
    std::mt19937 random(0x5EED);
    for (size_t i = 0; i < kBodies; ++i) {
        const std::u16string text = body(random);
        const ExactText exact(text);
        // Every option mask, the rich parser switched off, and the plain parser.
        YxRichTextViewParser parser;
        parser.setOptionMask(static_cast<uint32_t>(i % 8));
        parser.setEnabled(i % 16 != 15);
        ASSERT_TRUE(parser.tokenize(exact.data(), exact.length())) << i;
        ASSERT_EQ(broken(parser, exact), "")
            << "body " << i << ": " << textview::narrow(text.data(), exact.length()) << "\n"
            << textview::describe(parser);
        YxTextViewParser plain;
        ASSERT_TRUE(plain.tokenize(exact.data(), exact.length())) << i;
        if (i % 10 == 0) {
            const YxString string(text.data(), static_cast<int32_t>(text.size()));
            YxWideString flat;
            YxObjectList links;
            YxXMLElement root(YxString(u"r"));
            EXPECT_NE(metaDataFilterAsStr(flat, string), nullptr) << i;
            EXPECT_NE(metaDataGetLinksInfo(links, string), nullptr) << i;
            EXPECT_NE(metaDataFilter(root, string), nullptr) << i;
        }
    }
}

}  // namespace
