#include <gtest/gtest.h>

#include <string>

#include "text_view_fixture.h"
#include "yx/records/text_view_parser.h"

namespace {

using textview::describe;
using textview::ExactText;

constexpr uint32_t kAll = 0x0F;

struct Row {
    const char* why;
    std::u16string text;
    const char* objects;
    uint32_t options = kAll;
};

std::string parsed(const std::u16string& text, uint32_t options = kAll, bool enabled = true)
{
    const ExactText exact(text);
    YxRichTextViewParser parser;
    parser.setOptionMask(options);
    parser.setEnabled(enabled);
    EXPECT_TRUE(parser.tokenize(exact.data(), exact.length()));
    return describe(parser);
}

template <size_t N>
void expectRows(const Row (&rows)[N])
{
    for (const Row& row : rows)
        EXPECT_EQ(parsed(row.text, row.options), row.objects) << row.why;
}

TEST(RichTextViewParser, SplitsTextsIntoRunsLinksAndFormats)
{
    const Row rows[] = {
        {"CR LF is one line break", u"a\r\nb", "t@0+1 nl@1+1 t@3+1"},
        {"LF then CR are two", u"a\n\rb", "t@0+1 nl@1+1 nl@2+1 t@3+1"},
        {"a tab", u"a\tb", "t@0+1 tab@1+1 t@2+1"},
        {"an address after a word", u"Mail john@x.org now", "t@0+5 e@5+10/f4 t@15+4"},
        {"www. after a space, to the next space", u"go www.x.org now", "t@0+3 u@3+9/f4 t@12+4"},
        {"a final . stays in the URL", u"go www.x.org.", "t@0+3 u@3+10/f4"},
        {"www is matched ignoring case", u"WwW.x.org", "u@0+9/f4"},
        {"://  in parentheses", u"see (http://x.org/a) now", "t@0+5 u@5+14/f4 t@19+1 t@20+4"},
        {"a quoted name and an address", u"\"Al\" <al@x.org>", "e@0+15/f4"},
        {"a quoted address merges", u"\"a@b.c\" <a@b.c>", "e@0+15/f4"},
        {"three digits, -, four digits", u"Call 555-1234 now", "t@0+4 p@4+9/f4 t@13+4"},
        {"five digits stay text", u"12345", "t@0+5"},
        {"trailing letters are trimmed", u"1234567abc x", "p@0+7/f4 t@7+3 t@10+2"},
        {"two spaces end the number", u"ab  1234567", "t@0+4 p@4+7/f4"},
        {"thirty digits are a number", std::u16string(30, u'7'), "p@0+30/f4"},
        {"thirty-one are not", std::u16string(31, u'7'), "t@0+31"},
        {"bold", u"<b>bold</b> x", "t@3+4/f1 t@11+2"},
        {"</i> clears bold too", u"<b><i>a</i>b", "t@6+1/f3 t@11+1"},
        {"</u> clears all three", u"<b><u>a</u>b", "t@6+1/f5 t@11+1"},
        {"a link keeps the run's flags", u"<b>x@y.z</b>", "e@3+5/f5"},
        {"an image", u"a<img=#12>b", "t@0+1 img12@1+8 t@10+1"},
        {"the rule", u"a<hr>b", "t@0+1 hr@1+1 t@5+1"},
        {"an unknown tag stays text", u"a<x>b", "t@0+5"},
        {"tags match by case", u"<B>a", "t@0+4"},
        {"</a> outside an anchor is text", u"x</a>y", "t@0+6"},
        {"an anchor up to </a>", u"x<a=#12>link</a> y", "t@0+1 u@1+6/f4 t@16+2"},
        {"an anchor up to the end", u"x<a=!n>ab", "t@0+1 u@1+5/f4"},
        {"an anchor up to a line break", u"<a=#1>ab\ncd", "u@0+5/f4 nl@8+1 t@9+2"},
        {"no URLs asked for", u"go www.x.org", "t@0+12", 0x06},
        {"no addresses asked for", u"Mail john@x.org", "t@0+15", 0x05},
        {"no numbers asked for", u"1234567", "t@0+7", 0x03},
        {"a 32-bit image number", u"<img=#4294967295>", "img4294967295@0+16", 0x03},
        {"past 32 bits is no image", u"<img=#4294967296>", "t@0+17", 0x03},
        {"an image needs digits", u"<img=#>a<img=#1x>", "t@0+17", 0x03},
    };
    expectRows(rows);
}

// Texts whose objects the plain reading of the rules would place past the text or before
// it, or make empty: each object must lie within the text (ASan sees any read outside).
TEST(RichTextViewParser, KeepsEveryObjectWithinTheText)
{
    const Row rows[] = {
        {"a display-name form cut at the end is a bare address", u"\"ab\" <a@b.c", "t@0+6 e@6+5/f4"},
        {"nor does one closed by a line break take it", u"\"ab\" <a@b.c\nx", "t@0+6 e@6+5/f4 nl@11+1 t@12+1"},
        {"a '<' at the start", u"<a@b.c", "t@0+1 e@1+5/f4"},
        {"a '/' at the start before '>'", u"/>x", "t@0+3"},
        {"a walk that stops at the link's end links nothing", u"www.a[)", "t@0+6 t@6+1"},
        {"a quote alone before a merged address goes", u"\"a@b.c\" <a@b.c>", "e@0+15/f4"},
        // ":/" makes the '<' of a tag set a URL pending, which the tag ends at its '<'.
        {"a URL ended by a rule after \":/\"", u"a:/<hr>", "u@0+3/f4 hr@3+1"},
        {"a URL ended by a flag after \":/\"", u"a:/<b>x", "u@0+3/f4 t@6+1/f1"},
        {"a URL ended by an anchor after \":/\"", u"a:/<a=#1>x", "u@0+3/f4 u@3+5/f4"},
    };
    expectRows(rows);
}

TEST(RichTextViewParser, AddressAndUrlPartsLieWhereTheFormSays)
{
    struct Part {
        const char* why;
        std::u16string text;
        uint32_t index;
        uint32_t displayOffset, displayLength, otherOffset, otherLength;  // address or target
    };
    const Part rows[] = {
        {"bare address", u"Mail john@x.org", 1, 0, 10, 0, 10},
        {"display-name form", u"\"Al\" <al@x.org>", 0, 1, 2, 6, 8},
        {"merged display-name form", u"\"a@b.c\" <a@b.c>", 0, 1, 5, 9, 5},
        {"detected URL", u"www.x.org", 0, 0, 9, 0, 9},
        {"anchor: display after the tag up to </a>", u"x<a=#12>link</a>", 1, 7, 4, 3, 3},
        {"anchor: display up to the end", u"<a=!n>ab", 0, 6, 2, 3, 2},
        {"anchor: nothing to display", u"<a=#1>", 0, 6, 0, 3, 2},
    };
    for (const Part& row : rows) {
        const ExactText exact(row.text);
        YxRichTextViewParser parser;
        ASSERT_TRUE(parser.tokenize(exact.data(), exact.length())) << row.why;
        const auto* object = static_cast<const YxRichTextViewTextObject*>(parser.getObject(row.index));
        ASSERT_NE(object, nullptr) << row.why;
        uint32_t display[2], other[2];
        if (object->getLinkKind() == YX_TEXTVIEW_LINK_EMAIL) {
            const auto* email = static_cast<const YxRichTextViewEmailObject*>(object);
            display[0] = email->getDisplayOffset(), display[1] = email->getDisplayLength();
            other[0] = email->getAddressOffset(), other[1] = email->getAddressLength();
        } else {
            ASSERT_EQ(object->getLinkKind(), YX_TEXTVIEW_LINK_URL) << row.why;
            const auto* url = static_cast<const YxRichTextViewUrlObject*>(object);
            display[0] = url->getDisplayOffset(), display[1] = url->getDisplayLength();
            other[0] = url->getTargetOffset(), other[1] = url->getTargetLength();
        }
        EXPECT_EQ(display[0], row.displayOffset) << row.why;
        EXPECT_EQ(display[1], row.displayLength) << row.why;
        EXPECT_EQ(other[0], row.otherOffset) << row.why;
        EXPECT_EQ(other[1], row.otherLength) << row.why;
        EXPECT_LE(object->getStart() + display[0] + display[1], exact.length()) << row.why;
        // The viewer measures the display part: every character it reads is in the text.
        uint32_t width = 0, count = 0;
        EXPECT_TRUE(object->getWidth(1000, 0, &width, &count)) << row.why;
        EXPECT_EQ(count, row.displayLength) << row.why;
    }
}

TEST(RichTextViewParser, LinksAreListedInTheOrderTheyWereMade)
{
    const ExactText exact(u"a@b.c www.x.y 5551234 <a=#1>z");
    YxRichTextViewParser parser;
    ASSERT_TRUE(parser.tokenize(exact.data(), exact.length()));
    ASSERT_EQ(parser.getLinkCount(), 4u);
    const uint8_t kinds[] = {YX_TEXTVIEW_LINK_EMAIL, YX_TEXTVIEW_LINK_URL, YX_TEXTVIEW_LINK_PHONE,
                             YX_TEXTVIEW_LINK_URL};
    for (uint32_t i = 0; i < 4; ++i) {
        const YxRichTextViewTextObject* link = parser.getLink(i);
        EXPECT_EQ(link->getLinkKind(), kinds[i]);
        EXPECT_EQ(parser.getObject(link->getIndex()), link);
        EXPECT_EQ(link->getColor(), YxRichTextViewTextObject::kLinkColor);
    }
}

TEST(RichTextViewParser, ColourTagsStackAndAnEmptyStackKeepsTheColour)
{
    const ExactText exact(u"<c=#12aB3f>a<c=#00000G>b</c>c</c>d</c>e<c=#123>f");
    YxRichTextViewParser parser;
    ASSERT_TRUE(parser.tokenize(exact.data(), exact.length()));
    // The last tag is not ten characters: it stays in the run's text.
    const uint32_t colours[] = {0x12AB3F, 0x000000, 0x12AB3F, 0, 0};
    ASSERT_EQ(parser.getObjectCount(), 5u) << describe(parser);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<const YxRichTextViewTextObject*>(parser.getObject(i))->getColor(), colours[i]) << i;
    EXPECT_EQ(describe(parser), "t@11+1 t@23+1 t@28+1 t@33+1 t@38+10");
}

TEST(TextViewParser, ThePlainParserFindsOnlyLineBreaksAndTabs)
{
    const Row rows[] = {
        {"CR LF", u"a\r\nb", "T@0+1 nl@1+1 T@3+1"},
        {"links and tags are text", u"<b>x@y.z www.a.b 5551234\t", "T@0+24 tab@24+1"},
        {"nothing at all", u"", ""},
    };
    for (const Row& row : rows) {
        const ExactText exact(row.text);
        YxTextViewParser plain;
        ASSERT_TRUE(plain.tokenize(exact.data(), exact.length()));
        EXPECT_EQ(describe(plain), row.objects) << row.why;
        // The rich parser switched off behaves the same.
        EXPECT_EQ(parsed(row.text, kAll, false), row.objects) << row.why;
    }
}

// The bound: a text past kMaxTextLength is refused whole, one at the bound is parsed.
TEST(TextViewParser, ATextPastTheBoundIsRefusedWhole)
{
    for (const uint32_t length : {YxTextViewParser::kMaxTextLength, YxTextViewParser::kMaxTextLength + 1}) {
        std::u16string text(length, u'a');
        text[length - 2] = u'\n';
        const ExactText exact(text);
        YxRichTextViewParser parser;
        const bool within = length <= YxTextViewParser::kMaxTextLength;
        EXPECT_EQ(parser.tokenize(exact.data(), exact.length()), within) << length;
        EXPECT_EQ(parser.getObjectCount(), within ? 3u : 0u) << length;
        EXPECT_EQ(parser.getTokenCount(), within ? 1u : 0u) << length;
    }
}

TEST(TextViewParser, ASecondTextStartsAfresh)
{
    const ExactText first(u"a\nb"), second(u"c");
    YxRichTextViewParser parser;
    ASSERT_TRUE(parser.tokenize(first.data(), first.length()));
    ASSERT_TRUE(parser.tokenize(second.data(), second.length()));
    EXPECT_EQ(describe(parser), "t@0+1");
    EXPECT_EQ(parser.getTokenCount(), 0u);
}

}  // namespace
