// The bubble's layout: display lines, limits, emoticon codes kept whole, the line-width rule
// against the platform's own measuring, and the time texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imchat/bubble.h"
#include "imstore/chat_line.h"
#include "support/im_device.h"
#include "text_width.h"

namespace im::test {
namespace {

using Kwd::Base::String;

std::vector<std::string> LinesOf(const Bubble& bubble)
{
    std::vector<std::string> out;
    for (const String& line : bubble.Lines()) {
        out.push_back(line.ToUtf8());
    }
    return out;
}

class ImBubbleLayout : public ::testing::Test {
protected:
    std::unique_ptr<Bubble> Make(const std::u16string& text, int isp = 2, int kind = MSG_SENDTO, bool wide = false)
    {
        return std::make_unique<Bubble>(nullptr, isp, kind, String(text), Kwd::Base::DateTime(), wide, nullptr);
    }
    static int Width(const std::u16string& text) { return BubbleTextWidth(text); }

    ImDevice device;
};

TEST_F(ImBubbleLayout, LinesHeightsAndTruncation)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::string> lines;
        bool truncated;
    };
    std::u16string forty;
    for (int i = 0; i < 40; ++i) {
        forty += u"a\n";
    }
    const Case cases[] = {
        {"empty", u"", {" "}, false},
        {"cr lf", u"a\r\nb", {"a", " ", "b"}, false},
        {"one lf", u"abc\n", {"abc"}, false},
        {"two lf", u"abc\n\n", {"abc", " "}, false},
        {"forty lines", forty, std::vector<std::string>(31, "a"), true},
        {"code first", u":)x", {":)x"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bubble = Make(c.text);
        EXPECT_EQ(LinesOf(*bubble), c.lines);
        EXPECT_EQ(bubble->GetCustomListLine(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(bubble->IsTruncated(), c.truncated);
        // A truncated bubble has a row for its marker below the last line.
        EXPECT_EQ(bubble->GetCustomListHeight(), static_cast<int>(c.lines.size()) * 36 + 12 + (c.truncated ? 36 : 0));
    }
    auto empty = Make(u"");
    EXPECT_EQ(empty->GetCustomListHeight(), 48);
    EXPECT_TRUE(empty->IsLeftToRight());

    auto longText = Make(std::u16string(251, u'x'));
    EXPECT_TRUE(longText->IsTruncated());
    EXPECT_EQ(longText->GetText().GetLength(), 250);
    auto exact = Make(std::u16string(250, u'x'));
    EXPECT_FALSE(exact->IsTruncated());
}

// No cut splits a surrogate pair: a half would draw as a replacement mark. Each line is whole
// text, the lines together are the message, and the 250-unit cut keeps a pair or drops it.
TEST_F(ImBubbleLayout, CutsNeverSplitASurrogatePair)
{
    const auto whole = [](const std::u16string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
            const bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
            if (low || (high && (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF))) {
                return false;
            }
            i += high ? 1 : 0;
        }
        return true;
    };
    const std::u16string smile = u"😀";
    std::u16string row;
    for (int i = 0; i < 40; ++i) {
        row += smile;
    }
    struct Case {
        const char* name;
        std::u16string text;
        int kept;
        bool truncated;
    };
    const Case cases[] = {
        {"pair ends at 250", std::u16string(248, u'x') + smile, 250, false},
        {"pair straddles 250", std::u16string(249, u'x') + smile, 249, true},
        {"pair after 250", std::u16string(250, u'x') + smile, 250, true},
        {"a line of pairs", row, 80, false},
        {"pairs after a letter", u"m" + row, 81, false},
        {"pairs after two letters", u"mm" + row.substr(0, 60), 62, false},
        {"right to left", std::u16string(251, u'\u05D0'), 250, true},
        {"right to left pair", std::u16string(249, u'\u05D0') + smile, 249, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bubble = Make(c.text, 2, MSG_RECEIVEFROM);
        EXPECT_EQ(bubble->GetText().GetLength(), c.kept);
        EXPECT_TRUE(whole(bubble->GetText().GetUnits()));
        EXPECT_EQ(bubble->IsTruncated(), c.truncated);
        std::u16string joined;
        for (const String& line : bubble->Lines()) {
            EXPECT_TRUE(whole(line.GetUnits())) << line.ToUtf8();
            joined += line.GetUnits();
        }
        if (!c.truncated) {
            EXPECT_EQ(joined, c.text);
        }
    }
    EXPECT_GE(Make(row, 2, MSG_RECEIVEFROM)->GetCustomListLine(), 2) << "the pairs wrap over lines";
}

TEST_F(ImBubbleLayout, WidthLimitsByKindAndOrientation)
{
    struct Case {
        int kind;
        bool wide;
        int limit;
    };
    const Case cases[] = {{MSG_RECEIVEFROM, false, 250},   {MSG_SENDTO, false, 310},
                          {MSG_STATUS_ONLINE, false, 310}, {MSG_OFFLINE_MESSAGE_RECEIVE, false, 310},
                          {MSG_RECEIVEFROM, true, 570},    {MSG_SENDING, true, 630}};
    for (const Case& c : cases) {
        EXPECT_EQ(Make(u"hi", 2, c.kind, c.wide)->LineWidthLimit(), c.limit);
    }
    // Status kinds get no background even when the manager has one.
    BubbleImageCache images;
    images.gSendBubble = new Kwd::Graphics::Bitmap();
    Bubble status(&images, 2, MSG_STATUS_OFFLINE, String(L"x"), Kwd::Base::DateTime(), false, nullptr);
    EXPECT_EQ(status.Background(), nullptr);
    Bubble sent(&images, 2, MSG_SEND_FAIL, String(L"x"), Kwd::Base::DateTime(), false, nullptr);
    EXPECT_EQ(sent.Background(), images.gSendBubble);
}

// A word as wide as the line or narrower stays whole on an empty line; one pixel wider, it is
// broken by characters: measured through the platform's font, whatever its face.
TEST_F(ImBubbleLayout, AWordUpToTheLineWidthStaysWhole)
{
    for (int n = 1; n < 40; ++n) {
        const std::u16string word(static_cast<std::size_t>(n), u'm');
        const int w = Width(word);
        auto bubble = Make(word, 2, MSG_RECEIVEFROM);
        if (w <= 250) {
            EXPECT_EQ(bubble->GetCustomListLine(), 1) << n << " wide " << w;
        } else {
            EXPECT_GE(bubble->GetCustomListLine(), 2) << n << " wide " << w;
            for (const String& line : bubble->Lines()) {
                EXPECT_LT(Width(line.GetUnits()), 250);
            }
        }
    }
}

TEST_F(ImBubbleLayout, WrapsAtSpacesAndBreaksAfterACode)
{
    // Two words that do not share a line: the first keeps its trailing space.
    std::u16string second;
    while (Width(second + u"n") < 200) {
        second += u"n";
    }
    std::u16string first;
    while (Width(first + u" ") + Width(second) < 310) {
        first += u"o";
    }
    auto wrapped = Make(first + u" " + second);
    ASSERT_EQ(wrapped->GetCustomListLine(), 2);
    EXPECT_EQ(LinesOf(*wrapped)[0], String(first + u" ").ToUtf8());
    EXPECT_EQ(LinesOf(*wrapped)[1], String(second).ToUtf8());

    // Right after a code the same kind of word is broken by characters, filling the line.
    std::u16string word;
    while (Width(word + u"n") + 30 < 330 && Width(word + u"n") < 300) {
        word += u"n";
    }
    auto afterCode = Make(u":)" + word);
    ASSERT_GE(afterCode->GetCustomListLine(), 1);
    const std::string line0 = LinesOf(*afterCode)[0];
    EXPECT_EQ(line0.rfind(":)n", 0), 0u);
}

TEST_F(ImBubbleLayout, CodesStayWholeAndYahooMatchesAnyCase)
{
    struct Case {
        int isp;
        std::u16string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {4, u"*THUMBS UP*", {"*THUMBS UP*"}},
        {1, u"x:-p", {"x:-P"}},
        {1, u":-BD", {":-bd"}},
        {0, u":p", {":p"}},
        {10, u":) x", {":) x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinesOf(*Make(c.text, c.isp)), c.lines);
    }
    // The thumbs-up code is never split at its space, even at the end of a full line.
    std::u16string filler;
    while (Width(filler + u"m") < 300) {
        filler += u"m";
    }
    const auto lines = LinesOf(*Make(filler + u"*THUMBS UP*", 4));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "*THUMBS UP*");
}

TEST_F(ImBubbleLayout, TimeTexts)
{
    struct Case {
        int hour;
        int minute;
        bool twentyFour;
        const char* locale;
        const char* text;
    };
    const Case cases[] = {
        {0, 5, false, "eng_GB", "12:05 AM"},   {0, 5, false, "kor_KR", "AM 12:05"},
        {0, 5, true, "kor_KR", "00:05"},       {9, 5, true, "eng_GB", "09:05"},
        {12, 10, false, "eng_GB", "12:10 PM"}, {23, 59, false, "heb_IL", "PM 11:59"},
        {13, 0, false, "zho_TW", "PM 01:00"},  {0, 30, false, "fra_FR", "12:30 AM"},
    };
    for (const Case& c : cases) {
        Kwd::Base::DateTime when;
        when.SetValue(2026, 12, 19, c.hour, c.minute, 0);
        EXPECT_EQ(ChatTimeText(when, c.twentyFour, String(c.locale), String(L"AM"), String(L"PM")).ToUtf8(), c.text);
    }
    // The widest line is never narrower than the time text.
    auto one = Make(u"i");
    EXPECT_GE(one->WidestLine(), one->TimeWidth());
}

}  // namespace
}  // namespace im::test
