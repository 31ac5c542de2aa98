// The bubble drawn: where its texts, pictures, time and marker land (the texts as the
// screen's text trace reports them, the pictures by their pixels), and what a missing
// picture leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "imchat/bubble.h"
#include "imstore/chat_line.h"
#include "kwd/host/screen.h"
#include "support/im_device.h"
#include "text_width.h"

namespace im::test {
namespace {

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using DrawnText = Kwd::Host::Screen::DrawnText;

constexpr std::uint32_t kPictureArgb = 0xFF10C020;

std::unique_ptr<Bitmap> Solid(int w, int h, std::uint32_t argb, bool ninePatch = false)
{
    auto bitmap = std::make_unique<Bitmap>();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, argb);
    bitmap->ConstructFromArgb(w, h, pixels.data(), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    if (ninePatch) {
        bitmap->MarkNinePatch({{2, w - 2}}, {{2, h - 2}});
    }
    return bitmap;
}

class ImBubbleDrawing : public ::testing::Test {
protected:
    // The texts and pixels of one line drawn on a 4000 x 60 canvas.
    struct Drawn {
        std::vector<DrawnText> texts;
        std::unique_ptr<Bitmap> pixels;
    };
    Drawn DrawLine(int isp, const std::u16string& text, int sx, int ex)
    {
        Bubble bubble(&images, isp, MSG_SENDTO, String(text), Kwd::Base::DateTime(), false, nullptr);
        Kwd::Graphics::Canvas canvas;
        canvas.Construct(Kwd::Graphics::Rectangle(0, 0, 4000, 60));
        bubble.DrawLine(&canvas, String(text), sx, 10, ex);
        Drawn drawn;
        drawn.pixels = std::make_unique<Bitmap>();
        drawn.pixels->Construct(canvas, Kwd::Graphics::Rectangle(0, 0, 4000, 60));
        if (drawn.pixels->GetDrawnTexts()) {
            drawn.texts = *drawn.pixels->GetDrawnTexts();
        }
        return drawn;
    }
    void FillCache(int isp)
    {
        for (int row = 0; row < 75; ++row) {
            if (Bitmap** slot = images.EmoticonSlot(isp, row)) {
                *slot = Solid(30, 30, kPictureArgb).release();
            }
        }
    }
    static bool PictureAt(const Drawn& d, int x) { return d.pixels->PixelArgb(x + 15, 25) == kPictureArgb; }
    static int Width(const std::u16string& text) { return BubbleTextWidth(text); }

    ImDevice device;
    BubbleImageCache images;
};

const std::u16string kAlef = u"\u05D0\u05D1\u05D2";  // a Hebrew word
const std::u16string kBet = u"\u05D3\u05D4";         // another

TEST_F(ImBubbleDrawing, ALineWithoutCodesIsOneText)
{
    Drawn ltr = DrawLine(2, u"hello there", 40, 0);
    ASSERT_EQ(ltr.texts.size(), 1u);
    EXPECT_EQ(ltr.texts[0].text, "hello there");
    EXPECT_EQ(ltr.texts[0].x, 40);
    EXPECT_EQ(ltr.texts[0].y, 10);

    Drawn rtl = DrawLine(2, kAlef, 0, 400);
    ASSERT_EQ(rtl.texts.size(), 1u);
    EXPECT_EQ(rtl.texts[0].text, String(u"\u202B" + kAlef).ToUtf8());
    EXPECT_EQ(rtl.texts[0].x, 400 - Width(kAlef));
}

TEST_F(ImBubbleDrawing, OverlappingYahooCodesDrawBothPicturesSideBySide)
{
    FillCache(1);
    Drawn d = DrawLine(1, u"/:)]", 40, 0);
    EXPECT_TRUE(d.texts.empty());
    EXPECT_TRUE(PictureAt(d, 40));
    EXPECT_TRUE(PictureAt(d, 70));
    Drawn one = DrawLine(1, u":)]", 40, 0);
    EXPECT_TRUE(PictureAt(one, 40));
    EXPECT_FALSE(PictureAt(one, 70));
}

// Longer codes win over the codes inside them, and each network matches by its own case rule.
TEST_F(ImBubbleDrawing, EachCodeIsOnePictureByItsNetworksRules)
{
    struct Case {
        int isp;
        std::u16string text;
        int pictures;
        const char* rest;  // the text left after the pictures, "" for none
    };
    const Case cases[] = {
        {3, u"O:-)", 1, ""},
        {4, u"O:-)", 1, ""},
        {1, u">:)", 1, ""},
        {1, u":-BD", 1, ""},
        {1, u"x_x", 1, ""},
        {4, u"*THUMBS UP*", 1, ""},
        {4, u"*thumbs up*", 0, "*thumbs up*"},
        {0, u":p", 0, ":p"},
        {0, u"(BRB)", 0, "(BRB)"},
        {2, u":-O", 0, ":-O"},
        {10, u":)", 0, ":)"},
    };
    for (int isp = 0; isp <= 4; ++isp) {
        FillCache(isp);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).ToUtf8() + " on " + std::to_string(c.isp));
        Drawn d = DrawLine(c.isp, c.text, 40, 0);
        EXPECT_EQ(PictureAt(d, 40), c.pictures == 1);
        EXPECT_FALSE(PictureAt(d, 70));
        const std::string rest = d.texts.empty() ? "" : d.texts[0].text;
        EXPECT_EQ(rest, c.rest);
    }
}

TEST_F(ImBubbleDrawing, RightToLeftLinePutsPiecesFromTheRightEdge)
{
    FillCache(2);
    const std::u16string first = kAlef + u" ";
    const std::u16string second = u" " + kBet;
    Drawn d = DrawLine(2, kAlef + u" :) " + kBet, 0, 400);
    ASSERT_EQ(d.texts.size(), 2u);
    EXPECT_EQ(d.texts[0].text, String(u"\u202B" + first).ToUtf8());
    const int firstX = 400 - Width(u"\u202B" + first);
    EXPECT_EQ(d.texts[0].x, firstX);
    EXPECT_TRUE(PictureAt(d, firstX - 30));
    EXPECT_EQ(d.texts[1].text, String(u"\u202B" + second).ToUtf8());
    EXPECT_EQ(d.texts[1].x, firstX - 30 - Width(u"\u202B" + second));
}

TEST_F(ImBubbleDrawing, ARightToLeftRunInALeftToRightLineIsDrawnReversed)
{
    FillCache(2);
    Drawn d = DrawLine(2, u"ab " + kAlef + u" :) " + kBet + u" cd", 10, 0);
    std::vector<std::string> order;
    for (const DrawnText& t : d.texts) {
        order.push_back(t.text);
    }
    const std::vector<std::string> want = {String(u"\u202Aab ").ToUtf8(), String(u" " + kBet).ToUtf8(),
                                           String(kAlef + u" ").ToUtf8(), " cd"};
    ASSERT_EQ(order, want);
    const int pictureX = d.texts[1].x + Width(u" " + kBet);
    EXPECT_TRUE(PictureAt(d, pictureX));
    EXPECT_EQ(d.texts[2].x, pictureX + 30);
    // Hebrew without a code keeps no run: one text.
    Drawn plain = DrawLine(2, u"ab " + kAlef + u" cd", 10, 0);
    EXPECT_EQ(plain.texts.size(), 1u);
}

TEST_F(ImBubbleDrawing, PastTheOccurrenceBoundTheCodesStayText)
{
    FillCache(2);
    std::u16string many;
    for (int i = 0; i < 130; ++i) {
        many += u":)";
    }
    Drawn d = DrawLine(2, many, 0, 0);
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].text, String(u"\u202A:):):):):)").ToUtf8());
    EXPECT_EQ(d.texts[0].x, 125 * 30);
    // At the bound every code is a picture; one past it, the last stays text.
    EXPECT_TRUE(DrawLine(2, many.substr(0, 250), 0, 0).texts.empty());
    Drawn past = DrawLine(2, many.substr(0, 252), 0, 0);
    ASSERT_EQ(past.texts.size(), 1u);
    EXPECT_EQ(past.texts[0].text, String(u"\u202A:)").ToUtf8());
}

TEST_F(ImBubbleDrawing, AMissingPictureLeavesItsPlaceEmptyAndIsAskedForAgain)
{
    // No cache filled and no picture file on the device: nothing drawn, the text still after it.
    Drawn d = DrawLine(2, u":)x", 20, 0);
    EXPECT_FALSE(PictureAt(d, 20));
    ASSERT_EQ(d.texts.size(), 1u);
    EXPECT_EQ(d.texts[0].x, 50);
    EXPECT_EQ(*images.EmoticonSlot(2, 0), nullptr);
}

class ImBubbleBitmap : public ImBubbleDrawing {
protected:
    void SetUp() override
    {
        images.gSendBubble = Solid(40, 40, 0xFF3060A0, true).release();
        images.gSendingBubble = Solid(40, 40, 0xFF3060A1, true).release();
        images.gRecvBubble = Solid(40, 40, 0xFF3060A2, true).release();
    }
    struct Rendered {
        std::unique_ptr<Bubble> bubble;
        std::unique_ptr<Bitmap> bitmap;
        std::vector<DrawnText> texts;
    };
    Rendered Render(int kind, const std::u16string& text, bool wide, Bitmap* icon = nullptr, Bitmap* avatar = nullptr)
    {
        Rendered r;
        Kwd::Base::DateTime when;
        when.SetValue(2026, 12, 19, 0, 5, 0);
        r.bubble = std::make_unique<Bubble>(&images, 2, kind, String(text), when, wide, avatar);
        r.bitmap.reset(r.bubble->getCanvasBitmapN(icon));
        if (r.bitmap && r.bitmap->GetDrawnTexts()) {
            r.texts = *r.bitmap->GetDrawnTexts();
        }
        return r;
    }
};

TEST_F(ImBubbleBitmap, SentBubbleGeometry)
{
    Rendered r = Render(MSG_SENDTO, u"hello", false);
    ASSERT_TRUE(r.bitmap);
    const int M = r.bubble->WidestLine();
    const int H = r.bubble->GetCustomListHeight();
    EXPECT_EQ(r.bitmap->GetWidth(), 480);
    EXPECT_EQ(r.bitmap->GetHeight(), H);
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[0].text, "hello");
    EXPECT_EQ(r.texts[0].x, 444 - M);
    EXPECT_EQ(r.texts[0].y, 6);
    EXPECT_EQ(r.texts[0].red, 0u);  // black on a background
    EXPECT_EQ(r.texts[1].x, 432 - M - r.bubble->TimeWidth() - 12);
    EXPECT_EQ(r.texts[1].y, H - 26);
    EXPECT_EQ(r.texts[1].size, 20);
    EXPECT_EQ(r.bitmap->PixelArgb(432 - M + 5, H / 2), 0xFF3060A0u);
    EXPECT_EQ(r.bitmap->PixelArgb(432 - M - 5, H / 2) >> 24, 0u);
}

TEST_F(ImBubbleBitmap, ReceivedBubbleGeometryWithAvatar)
{
    auto avatar = Solid(10, 10, 0xFFAA0000);
    Rendered r = Render(MSG_RECEIVEFROM, u"hi", true, nullptr, avatar.get());
    const int M = r.bubble->WidestLine();
    EXPECT_EQ(r.bitmap->GetWidth(), 800);
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[0].x, 85);
    EXPECT_EQ(r.texts[1].x, M + 109);
    EXPECT_EQ(r.bitmap->PixelArgb(30, 25), 0xFFAA0000u);
    EXPECT_EQ(r.bitmap->PixelArgb(70, 10), 0xFF3060A2u);
}

TEST_F(ImBubbleBitmap, SendingAndFailedLinesShowTheIconAndNoTime)
{
    auto icon = Solid(40, 40, 0xFF0000EE);
    for (int kind : {MSG_SENDING, MSG_SEND_FAIL}) {
        Rendered r = Render(kind, u"go", false, icon.get());
        const int startX = 432 - r.bubble->WidestLine();
        ASSERT_EQ(r.texts.size(), 1u) << kind;
        EXPECT_EQ(r.bitmap->PixelArgb(startX - 46 + 20, 24), 0xFF0000EEu) << kind;
    }
    Rendered none = Render(MSG_SENDING, u"go", false, nullptr);
    EXPECT_EQ(none.texts.size(), 1u);
}

TEST_F(ImBubbleBitmap, StatusLinesAreWhiteTextOnly)
{
    Rendered r = Render(MSG_STATUS_OFFLINE, u"amy is offline", false);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].x, 52);
    EXPECT_EQ(r.texts[0].red, 255u);
    EXPECT_NE(r.bitmap->PixelArgb(400, 2), 0xFF3060A0u);
}

TEST_F(ImBubbleBitmap, TheTruncationMarkerFitsInsideTheBubble)
{
    for (int kind : {MSG_SENDTO, MSG_RECEIVEFROM}) {
        Rendered r = Render(kind, std::u16string(260, u'x'), false);
        ASSERT_TRUE(r.bubble->IsTruncated());
        const DrawnText* marker = nullptr;
        for (const DrawnText& t : r.texts) {
            if (!t.text.empty() && t.text.front() == '[') {
                marker = &t;
            }
        }
        ASSERT_NE(marker, nullptr) << kind;
        EXPECT_EQ(marker->y, r.bubble->GetCustomListLine() * 36 + 6);
        EXPECT_LE(marker->y + marker->height, r.bitmap->GetHeight()) << kind;
        EXPECT_EQ(marker->x, kind == MSG_SENDTO ? 468 - r.bubble->WidestLine() : 60);
    }
}

TEST_F(ImBubbleBitmap, WithoutBackgroundsTheTextIsWhite)
{
    BubbleImageCache bare;
    Bubble bubble(&bare, 2, MSG_SENDTO, String(L"plain"), Kwd::Base::DateTime(), false, nullptr);
    std::unique_ptr<Bitmap> bitmap(bubble.getCanvasBitmapN(nullptr));
    ASSERT_TRUE(bitmap && bitmap->GetDrawnTexts());
    EXPECT_EQ((*bitmap->GetDrawnTexts())[0].red, 255u);
}

}  // namespace
}  // namespace im::test
