#include <gtest/gtest.h>

#include <string>

#include "text_view_fixture.h"
#include "yx/records/metadata_filter.h"
#include "yx/records/text_view_parser.h"
#include "yx/testing/failing_allocator.h"

namespace {

std::u16string wide(const YxWideString& s) { return std::u16string(s.data(), s.length()); }

std::u16string flatForm(const std::u16string& text)
{
    YxWideString out;
    EXPECT_NE(metaDataFilterAsStr(out, YxString(text.data(), static_cast<int32_t>(text.size()))), nullptr);
    return wide(out);
}

std::string xmlForm(const std::u16string& text)
{
    YxXMLElement root(YxString(u"r"));
    EXPECT_EQ(metaDataFilter(root, YxString(text.data(), static_cast<int32_t>(text.size()))), &root);
    const YxString written = root.toYxString(nullptr, 0, 0, false);
    return textview::narrow(written.c_str(), written.length());
}

std::string linksOf(const std::u16string& text)
{
    YxObjectList links;
    EXPECT_EQ(metaDataGetLinksInfo(links, YxString(text.data(), static_cast<int32_t>(text.size()))), &links);
    std::string out;
    for (uint32_t i = 0; i < links.getSize(); ++i) {
        const YxObjectList triple(links.getAt(i));
        out += (i ? " " : "") + std::to_string(triple.getIntAt(0, -1)) + "," + std::to_string(triple.getIntAt(1, -1)) +
               "," + std::to_string(triple.getIntAt(2, -1));
    }
    return out;
}

TEST(MetaDataFilter, TheFlatFormCountsLineBreaksAndFoldsCrLfPairs)
{
    struct Row {
        const char* why;
        std::u16string text;
        std::u16string flat;
    };
    const Row rows[] = {
        {"CR LF counts once in later starts", u"a\r\nb", u"t^0^1^a\nnl\nt^2^1^b\n"},
        {"four line breaks give two lines", u"\n\n\n\nword", u"nl\nnl\nt^4^4^word\n"},
        {"three give three", u"\n\n\nword", u"nl\nnl\nnl\nt^3^4^word\n"},
        {"three before a tab give three", u"x\n\n\n\ty", u"t^0^1^x\nnl\nnl\nnl\nt^5^1^y\n"},
        {"three at the very end give two", u"x\n\n\n", u"t^0^1^x\nnl\nnl\n"},
        {"links by kind letter", u"Mail john@x.org 5551234 www.a.b",
         u"t^0^5^Mail \ne^5^10^john@x.org\np^15^8^ 5551234\nt^23^1^ \nu^24^7^www.a.b\n"},
        {"escaped, tags gone", u"a<b>&\"</b>", u"t^0^1^a\nt^4^2^&amp;&quot;\n"},
        {"rule and image write nothing", u"a<hr><img=#3>b", u"t^0^1^a\nt^13^1^b\n"},
        {"a NUL does not cut the form", std::u16string(u"a\0b", 3), std::u16string(u"t^0^3^a\0b\n", 10)},
        {"nothing", u"", u""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(flatForm(row.text), row.flat) << row.why;
}

TEST(MetaDataFilter, TheXmlFormHasAnElementPerRunAndLineBreak)
{
    EXPECT_EQ(xmlForm(u"a\r\nb"), "<r><t o=\"0\" l=\"1\">a</t><nl/><t o=\"3\" l=\"1\">b</t></r>");
    EXPECT_EQ(xmlForm(u"\n\n\n\nw"), "<r><nl/><nl/><nl/><nl/><t o=\"4\" l=\"1\">w</t></r>");
    EXPECT_EQ(xmlForm(u"go www.x.org"),
              "<r><t o=\"0\" l=\"3\">go </t><u o=\"3\" l=\"9\" s=\"1\" d=\"www.x.org\">www.x.org</u></r>");
    EXPECT_EQ(xmlForm(u"a@b.c\t<hr>5551234"), "<r><e o=\"0\" l=\"5\">a@b.c</e><p o=\"10\" l=\"7\">5551234</p></r>");
}

TEST(MetaDataFilter, LinksComeAsStartLengthAndCode)
{
    EXPECT_EQ(linksOf(u"Mail john@x.org now"), "5,10,2");
    EXPECT_EQ(linksOf(u"go www.x.org 5551234"), "3,9,4 12,8,6");
    EXPECT_EQ(linksOf(u"plain text"), "");
    // Appended after what the list held.
    YxObjectList links;
    ASSERT_TRUE(yx::succeeded(links.addInt(7)));
    ASSERT_EQ(metaDataGetLinksInfo(links, YxString(u"a@b.c")), &links);
    EXPECT_EQ(links.getSize(), 2u);
    EXPECT_EQ(links.getIntAt(0, -1), 7);
}

TEST(MetaDataFilter, CharactersFoldByTheTable)
{
    struct Row {
        char16_t in, out;
    };
    const Row rows[] = {
        {8483, 183},  {0xFFFF, 183}, {8482, 8482},  {733, 183},   {8210, 183},  {732, 732},  {8211, u'-'},
        {8212, u'-'}, {8213, 8213},  {8242, u'\''}, {8243, u'"'}, {8364, 8364}, {338, u'E'}, {339, u'e'},
        {352, u'S'},  {353, u's'},   {402, 183},    {164, 183},   {168, 183},   {175, 183},  {178, 183},
        {179, 183},   {185, 183},    {166, u'|'},   {215, u'x'},  {u'a', u'a'}, {233, 233},  {163, 163},
    };
    for (const Row& row : rows) {
        YxWideString out(u">");
        ASSERT_EQ(substExtendedChars(out, YxWideString(&row.in, 1)), &out);
        EXPECT_EQ(wide(out), (std::u16string{u'>', row.out})) << static_cast<int>(row.in);
    }
    YxWideString out;
    substExtendedChars(out, YxWideString(u"ab\0cd", 5));
    EXPECT_EQ(wide(out), u"ab");
}

TEST(MetaDataFilter, FiveCharactersBecomeEntitiesUpToTheFirstNul)
{
    YxWideString out(u"x");
    ASSERT_EQ(encodeStringBuf(out, YxWideString(u"a\"&'<>b\0<", 9)), &out);
    EXPECT_EQ(wide(out), u"xa&quot;&amp;&apos;&lt;&gt;b");
}

// The bound holds for the exported forms too: nothing is added and the answer is null.
TEST(MetaDataFilter, ATextPastTheBoundLeavesEveryOutputAlone)
{
    std::u16string text(YxTextViewParser::kMaxTextLength + 1, u'a');
    text.replace(0, 5, u"a@b.c");
    const YxString body(text.data(), static_cast<int32_t>(text.size()));
    YxObjectList links;
    EXPECT_EQ(metaDataGetLinksInfo(links, body), nullptr);
    EXPECT_EQ(links.getSize(), 0u);
    YxWideString flat(u"kept");
    EXPECT_EQ(metaDataFilterAsStr(flat, body), nullptr);
    EXPECT_EQ(wide(flat), u"kept");
    YxXMLElement root(YxString(u"r"));
    EXPECT_EQ(metaDataFilter(root, body), nullptr);
    EXPECT_EQ(root.getChildCount(), 0u);
}

// The n-th allocation from now on fails, and with `alone` false every one after it too;
// disarm tells whether the call reached it.
void arm(int64_t n, bool alone)
{
    yx::testing::resetAllocationCount();
    alone ? yx::testing::failOneAllocation(n) : yx::testing::failAllocationsFrom(n);
}
bool disarm(int64_t n)
{
    const bool reached = yx::testing::allocationCount() > n;
    yx::testing::allowAllocations();
    return reached;
}

// The promise: an answer that is not null is the whole form; a null one left the output as
// it was. Tried with each allocation of each call failing in turn, alone (memory comes back
// for the next one: a string whose characters found none comes out empty) and for good.
void expectNoPartialForm(bool alone)
{
    // Runs long enough that their strings need memory of their own.
    const YxString body(
        u"Mail \"Al\" <al@x.org>\r\n<b>www.x.org</b> 555-1234\n\n<a=#1>z and a long run of words "
        u"www.example.org/a/long/path/to/a/page");
    YxWideString wholeFlat;
    ASSERT_NE(metaDataFilterAsStr(wholeFlat, body), nullptr);
    YxObjectList wholeLinks;
    ASSERT_NE(metaDataGetLinksInfo(wholeLinks, body), nullptr);
    YxXMLElement wholeXml(YxString(u"r"));
    ASSERT_NE(metaDataFilter(wholeXml, body), nullptr);
    const YxString xmlText = wholeXml.toYxString(nullptr, 0, 0, false);

    for (int64_t n = 0;; ++n) {
        YxWideString flat(u"kept");
        arm(n, alone);
        const bool made = metaDataFilterAsStr(flat, body) != nullptr;
        const bool reached = disarm(n);
        EXPECT_EQ(wide(flat), made ? u"kept" + wide(wholeFlat) : u"kept") << n << alone;
        if (!reached)
            break;
    }
    for (int64_t n = 0;; ++n) {
        YxObjectList links;
        arm(n, alone);
        const bool made = metaDataGetLinksInfo(links, body) != nullptr;
        const bool reached = disarm(n);
        EXPECT_EQ(links.getSize(), made ? wholeLinks.getSize() : 0u) << n << alone;
        if (!reached)
            break;
    }
    for (int64_t n = 0;; ++n) {
        YxXMLElement root(YxString(u"r"));
        arm(n, alone);
        const bool made = metaDataFilter(root, body) != nullptr;
        const bool reached = disarm(n);
        if (made)
            EXPECT_TRUE(root.toYxString(nullptr, 0, 0, false).text().equals(xmlText.text())) << n << alone;
        else
            EXPECT_EQ(root.getChildCount(), 0u) << n << alone;
        if (!reached)
            break;
    }
}

TEST(MetaDataFilter, MemoryRunningOutNeverYieldsAPartialForm)
{
    expectNoPartialForm(false);
    expectNoPartialForm(true);
}

}  // namespace
