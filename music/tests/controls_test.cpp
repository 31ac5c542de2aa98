// The popup, the notice and the loading row's animation, over a running Orvane; and the
// text helpers they measure with.
#include <gtest/gtest.h>

#include <memory>

#include "app_harness.h"
#include "kwd/ui/controls/button.h"
#include "kwdhost/golden.h"
#include "music/control/loading_animation_renderer.h"
#include "music/control/simple_popup.h"
#include "music/form/form_manager.h"
#include "music/util/text_util.h"

using Kwd::Base::String;

namespace {

std::string Golden(const std::string& name) { return std::string(ORVANE_GOLDEN_DIR) + "/" + name; }
// The screen as the test sees it, in the test's own device folder.
std::string Shot(const AppHarness& app, const std::string& name) { return app.host.DeviceFolder() + "/" + name; }

Kwd::Ui::Controls::Form* Shown() { return FormManager::ms_this->m_pFrame->GetCurrentForm(); }

// Hears the popup's buttons, and whether the popup was already hidden then.
struct PopupEar : IPopupEventListener {
    std::vector<std::string> heard;
    void Note(const char* what, int id)
    {
        const bool hidden =
            SimplePopup::ms_pGlobalSimplePopup == nullptr || !SimplePopup::ms_pGlobalSimplePopup->GetShowState();
        heard.push_back(std::string(what) + " " + std::to_string(id) + (hidden ? " hidden" : " shown"));
    }
    void OnPopupActionOk(int id) override { Note("ok", id); }
    void OnPopupActionClose(int id) override { Note("close", id); }
    void OnPopupActionCancel(int id) override { Note("cancel", id); }
    void OnPopupActionYes(int id) override { Note("yes", id); }
    void OnPopupActionNo(int id) override { Note("no", id); }
};

// The screen rectangles of the popup's buttons, leftmost first.
std::vector<Kwd::Graphics::Rectangle> ButtonPlaces()
{
    std::vector<Kwd::Graphics::Rectangle> places;
    SimplePopup* popup = SimplePopup::ms_pGlobalSimplePopup;
    for (int i = 0; popup != nullptr && i < popup->GetControlCount(); ++i) {
        if (auto* button = dynamic_cast<Kwd::Ui::Controls::Button*>(popup->GetControl(i))) {
            places.push_back(button->ScreenBounds());
        }
    }
    return places;
}

void TapCentre(AppHarness& app, const Kwd::Graphics::Rectangle& place)
{
    ASSERT_TRUE(app.host.Tap(place.x + place.width / 2, place.y + place.height / 2));
    app.host.RunUntilIdle();
}

int LineWidth(const char* text)
{
    Kwd::Graphics::Dimension size;
    Util::GetTextExtent(38, String(text), size);
    return size.width;
}

}  // namespace

TEST(Popup, SizesFollowTheMessageAndTheButtons)
{
    AppHarness app;
    app.host.RunUntilIdle();
    struct Row {
        const char* name;
        const char* title;
        const char* text;
        PopupType type;
        int width;  // 0: not checked
        int buttons;
    };
    const Row rows[] = {
        {"short, one button", "", "Saved", 0, 388, 1},
        {"long text wraps at 420", "", "This message is much longer than one line of the popup can hold", 0, 460, 1},
        {"three buttons", "", "Keep?", 5, 388, 3},
        {"processing", "", "Loading", 7, 388, 0},
        {"with a title", "Sign in", "Saved", 3, 388, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Kwd::Graphics::Dimension size;
        std::vector<Kwd::Graphics::Rectangle> buttons;
        int lines = 0;
        app.OnApp([&] {
            SimplePopup::CreateAndShow(Shown(), nullptr, 9, String(row.title), String(row.text), row.type);
            size = SimplePopup::ms_pGlobalSimplePopup->PopupSize();
            buttons = ButtonPlaces();
            lines = Util::GetTextLineCount(38, 420, String(row.text), 1, nullptr);
        });
        EXPECT_EQ(size.width, row.width);
        EXPECT_GE(size.height, 130);
        ASSERT_EQ(static_cast<int>(buttons.size()), row.buttons);
        if (row.buttons == 3) {
            // Yes and No side by side, 18 apart; Cancel 80 lower and as wide as the pair.
            EXPECT_EQ(buttons[0].y, buttons[1].y);
            EXPECT_EQ(buttons[1].x, buttons[0].x + buttons[0].width + 18);
            EXPECT_EQ(buttons[2].y, buttons[0].y + 80);
            EXPECT_EQ(buttons[2].x, buttons[0].x);
            EXPECT_EQ(buttons[2].width, buttons[1].x + buttons[1].width - buttons[0].x);
        }
        for (const auto& button : buttons) {
            EXPECT_EQ(button.height, SimplePopup::kButtonHeight);
        }
        if (row.width == 460) {
            EXPECT_GT(lines, 1);
        }
    }
    app.OnApp([] { SimplePopup::ClosePopup(); });
}

TEST(Popup, ButtonsReportTheirActionAfterThePopupIsHidden)
{
    AppHarness app;
    app.host.RunUntilIdle();
    struct Row {
        PopupType type;
        int button;
        std::string heard;
    };
    const Row rows[] = {
        {0, 0, "ok 41 hidden"},     {1, 0, "close 41 hidden"}, {2, 0, "cancel 41 hidden"},
        {3, 1, "cancel 41 hidden"}, {4, 0, "yes 41 hidden"},   {4, 1, "no 41 hidden"},
        {5, 2, "cancel 41 hidden"}, {6, 1, "no 41 hidden"},  // the Cancel of type 6 answers No
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " button " + std::to_string(row.button));
        PopupEar ear;
        std::vector<Kwd::Graphics::Rectangle> buttons;
        app.OnApp([&] {
            SimplePopup::CreateAndShow(Shown(), &ear, 41, String(), String("Sure?"), row.type);
            buttons = ButtonPlaces();
        });
        ASSERT_GT(static_cast<int>(buttons.size()), row.button);
        TapCentre(app, buttons[static_cast<std::size_t>(row.button)]);
        app.OnApp([] {});
        EXPECT_EQ(ear.heard, std::vector<std::string>{row.heard});
    }
    // No listener: a press only hides it.
    std::vector<Kwd::Graphics::Rectangle> buttons;
    app.OnApp([&] {
        SimplePopup::CreateAndShow(Shown(), nullptr, 42, String(), String("Sure?"), 0);
        buttons = ButtonPlaces();
    });
    TapCentre(app, buttons[0]);
    bool hidden = false;
    app.OnApp([&] { hidden = !SimplePopup::ms_pGlobalSimplePopup->GetShowState(); });
    EXPECT_TRUE(hidden);
    // A new popup replaces a shown one without a word to the old one's listener.
    PopupEar first;
    app.OnApp([&] {
        SimplePopup::CreateAndShow(Shown(), &first, 1, String(), String("One"), 0);
        SimplePopup::CreateAndShow(Shown(), nullptr, 2, String(), String("Two"), 0);
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetPopupId(), 2);
        SimplePopup::ClosePopup();
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup, nullptr);
    });
    EXPECT_TRUE(first.heard.empty());
    // Refusals: no form, a negative id.
    app.OnApp([] {
        SimplePopup popup;
        EXPECT_TRUE(IsFailed(popup.Construct(nullptr, 1, String(), String("x"), 0, false, String())));
        EXPECT_TRUE(IsFailed(popup.Construct(Shown(), -1, String(), String("x"), 0, false, String())));
        EXPECT_EQ(SimplePopup::GetButtonCount(9), 1);
        EXPECT_EQ(SimplePopup::GetButtonActionId(3, 2), SimplePopup::kNoAction);
        EXPECT_TRUE(SimplePopup::GetButtonString(7, 0).IsEmpty());
    });
}

TEST(Popup, TheProcessingAnimationLoopsAt125Milliseconds)
{
    AppHarness app;
    app.host.RunUntilIdle();
    Kwd::Ui::Controls::Animation* animation = nullptr;
    app.OnApp([&] {
        SimplePopup::CreateAndShow(Shown(), nullptr, 1000, String(), String("Loading"), SimplePopup::kProcessingType);
        SimplePopup* popup = SimplePopup::ms_pGlobalSimplePopup;
        for (int i = 0; i < popup->GetControlCount(); ++i) {
            animation =
                animation != nullptr ? animation : dynamic_cast<Kwd::Ui::Controls::Animation*>(popup->GetControl(i));
        }
    });
    ASSERT_NE(animation, nullptr);
    auto frame = [&] {
        int index = -1;
        app.OnApp([&] { index = animation->GetCurrentFrameIndex(); });
        return index;
    };
    EXPECT_EQ(frame(), 0);
    app.host.Advance(125);
    EXPECT_EQ(frame(), 1);
    app.host.Advance(124);
    EXPECT_EQ(frame(), 1);
    app.host.Advance(1);
    EXPECT_EQ(frame(), 2);
    // Past the tenth frame it starts again.
    app.host.Advance(125 * 8);
    EXPECT_EQ(frame(), 0);
    app.host.Advance(125 * 3);
    EXPECT_EQ(frame(), 3);
    ASSERT_TRUE(app.host.Snapshot(Shot(app, "processing.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot(app, "processing.png"), Golden("processing_popup.png")));
    app.OnApp([] { SimplePopup::ClosePopup(); });
}

TEST(Notice, SizesAndPlacesItselfAndHidesAfterItsTime)
{
    AppHarness app;
    app.host.RunUntilIdle();
    Kwd::Graphics::Rectangle one, three;
    bool shown = false;
    app.OnApp([&] {
        auto* form = dynamic_cast<BaseForm*>(Shown());
        form->ShowNotification(String("Added"), -1, 2000);
        one = form->GetNotifyPanel()->GetBounds();
        shown = form->GetNotifyPanel()->GetShowState();
    });
    EXPECT_EQ(one, Kwd::Graphics::Rectangle(80, 500, 320, 70));
    EXPECT_TRUE(shown);
    ASSERT_TRUE(app.host.Snapshot(Shot(app, "notice.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot(app, "notice.png"), Golden("notice.png")));
    auto visible = [&] {
        bool now = false;
        app.OnApp([&] { now = dynamic_cast<BaseForm*>(Shown())->GetNotifyPanel()->GetShowState(); });
        return now;
    };
    app.host.Advance(1999);
    EXPECT_TRUE(visible());
    // A new notice restarts the time with its own.
    app.OnApp([&] {
        auto* form = dynamic_cast<BaseForm*>(Shown());
        form->ShowNotification(String("Added to\nyour album\nMorning songs"), -1, 3000);
        three = form->GetNotifyPanel()->GetBounds();
    });
    app.host.Advance(2999);
    EXPECT_TRUE(visible());
    app.host.Advance(1);
    EXPECT_FALSE(visible());
    // A notice of three lines grows upwards from the default position.
    EXPECT_EQ(three.y, 500 - 64);
    EXPECT_EQ(three.height, 3 * 32 + 38);
    EXPECT_EQ(three.x, (480 - three.width) / 2);
}

TEST(LoadingRow, FramesRunZeroToNineAndTheRowIsCentred)
{
    kwdhost::Host host("", "orvane");
    host.Call([] {
        LoadingAnimationRenderer renderer;
        EXPECT_EQ(renderer.GetLoadingFrame(), -1);
        std::vector<int> seen;
        for (int i = 0; i < 12; ++i) {
            renderer.SetNextLoadingFrame();
            seen.push_back(renderer.GetLoadingFrame());
        }
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
        renderer.SetLoadingFrame(12);
        EXPECT_EQ(renderer.GetLoadingFrame(), 0);
        Kwd::Graphics::Rectangle text, image;
        LoadingAnimationRenderer::GetLoadingItemRect(String("Loading"), text, image);
        const int width = LineWidth("Loading");
        EXPECT_EQ(text.width, width);
        EXPECT_EQ(text.x, image.x + 62);
        // Picture and text, 10 apart, centred together on 240 (within integer halves).
        EXPECT_NEAR(image.x + (62 + width) / 2.0, 240, 1);
        EXPECT_EQ(image.width, 52);
    });
}

TEST(TextHelpers, TheOwnLineCountWrapsByWords)
{
    kwdhost::Host host("", "orvane");
    host.Call([] {
        int widest = -1;
        EXPECT_EQ(Util::GetTextLineCount(38, 420, String(""), 1, &widest), 1);
        EXPECT_EQ(widest, 0);
        const int one = LineWidth("one"), two = LineWidth("two");
        // A carriage return, with or without its line feed, is one line feed: the same count and
        // the same widest line (which, as the popups measure it, keeps the blank after a word).
        std::vector<int> widths;
        for (const char* text : {"one\r\ntwo", "one\ntwo", "one\rtwo"}) {
            SCOPED_TRACE(text);
            EXPECT_EQ(Util::GetTextLineCount(38, 420, String(text), 1, &widest), 2);
            widths.push_back(widest);
        }
        EXPECT_EQ(widths, std::vector<int>(3, widths[0]));
        EXPECT_GE(widths[0], std::max(one, two));
        EXPECT_EQ(Util::GetTextLineCount(38, 420, String("one  two"), 1, nullptr), 1);
        // Each word on its own line when two never fit together.
        const int box = one + two;
        EXPECT_EQ(Util::GetTextLineCount(38, box, String("one two one two"), 1, &widest), 4);
        EXPECT_LE(widest, box);
        // A word wider than the box takes whole lines of its own.
        const int wide = LineWidth("abcdefghijklmnopqrstuvwxyz");
        EXPECT_EQ(Util::GetTextLineCount(38, wide / 2 + 1, String("abcdefghijklmnopqrstuvwxyz"), 1, &widest), 2);
        EXPECT_EQ(Util::GetTextLineCount(38, wide / 2 + 1, String("a abcdefghijklmnopqrstuvwxyz"), 1, nullptr), 3);
        // The platform's count agrees on what fits in one line.
        EXPECT_EQ(Util::GetTextLineCount(38, 420, String("one two"), Kwd::Graphics::TEXT_WRAP_WORD_WRAP, 1, 200), 1);
        EXPECT_GT(
            Util::GetTextLineCount(38, box, String("one two one two"), Kwd::Graphics::TEXT_WRAP_WORD_WRAP, 1, 400), 1);
    });
}

TEST(TextHelpers, DrawingAndCutting)
{
    kwdhost::Host host("", "orvane");
    host.Call([] {
        Kwd::Graphics::Canvas canvas;
        canvas.Construct(Kwd::Graphics::Rectangle(0, 0, 200, 60));
        const Kwd::Graphics::Color white(255, 255, 255);
        EXPECT_FALSE(Util::DrawText(&canvas, 0, 0, String(""), 20, white, 0, 0, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                                    Kwd::Graphics::TEXT_ALIGNMENT_TOP, Kwd::Graphics::TEXT_WRAP_NONE, false));
        EXPECT_FALSE(Util::DrawText(nullptr, 0, 0, String("x"), 20, white, 0, 0, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                                    Kwd::Graphics::TEXT_ALIGNMENT_TOP, Kwd::Graphics::TEXT_WRAP_NONE, false));
        EXPECT_TRUE(Util::DrawText(&canvas, 0, 0, String("Hello"), 20, white, 0, 0, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                                   Kwd::Graphics::TEXT_ALIGNMENT_TOP, Kwd::Graphics::TEXT_WRAP_NONE, false));

        EXPECT_EQ(Util::CutString(String("Hi"), 320, 34).ToUtf8(), "Hi");
        EXPECT_EQ(Util::CutString(String("x"), 1, 34).ToUtf8(), "x");
        const String title("A title far too long for the player's label to show whole");
        const std::string cut = Util::CutString(title, 320, 34).ToUtf8();
        ASSERT_GT(cut.size(), 3u);
        EXPECT_EQ(cut.substr(cut.size() - 3), "...");
        EXPECT_LT(cut.size(), title.ToUtf8().size());
        // The part kept fits the width in the label's font; one more character would not.
        Kwd::Graphics::Dimension kept, more;
        const std::string head = cut.substr(0, cut.size() - 3);
        Util::GetTextExtent(38, String(head.c_str()), kept, 2);
        Util::GetTextExtent(38, String(title.ToUtf8().substr(0, head.size() + 1).c_str()), more, 2);
        EXPECT_LE(kept.width, 320);
        EXPECT_GT(more.width, 320);
    });
}

namespace {

// How many pixels of a bitmap are mostly green, mostly of the plain blue-violet, and drawn.
struct Shades {
    int green = 0, blue = 0, drawn = 0;
};

Shades Count(Kwd::Graphics::Bitmap& bitmap)
{
    Shades shades;
    Kwd::Graphics::BufferInfo info;
    if (IsFailed(bitmap.Lock(info))) {
        return shades;
    }
    for (int y = 0; y < info.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(info.pPixels) + y * info.pitch);
        for (int x = 0; x < info.width; ++x) {
            const std::uint32_t p = row[x];
            const int a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            shades.drawn += a > 128 ? 1 : 0;
            shades.green += a > 128 && g > 200 && r < 80 && b < 80 ? 1 : 0;
            shades.blue += a > 128 && b > 200 && r > 80 && r < 140 && g > 130 && g < 190 ? 1 : 0;
        }
    }
    bitmap.Unlock();
    return shades;
}

}  // namespace

TEST(TextHelpers, SearchWordsAreGreenInTheResultsInAnyLetterCase)
{
    kwdhost::Host host("", "orvane");
    host.Call([] {
        struct Row {
            const char* name;
            const char* search;
            bool green, blue;
        };
        const Row rows[] = {
            {"one word in another case", "MOON", true, true},
            {"no word shared", "sun", false, true},
            {"all words", "blue moon", true, false},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            std::unique_ptr<Kwd::Graphics::Bitmap> artist(
                Util::getArtistHLBitmap(String(row.search), String("Blue Moon"), 0));
            ASSERT_TRUE(artist);
            EXPECT_EQ(artist->GetWidth(), 354);
            EXPECT_EQ(artist->GetHeight(), 100);
            const Shades shades = Count(*artist);
            EXPECT_EQ(shades.green > 0, row.green);
            EXPECT_EQ(shades.blue > 0, row.blue);
        }
        // Two lines: the album's words in white unless matched, the second line below the middle.
        std::unique_ptr<Kwd::Graphics::Bitmap> album(
            Util::getAlbumTrackHLBitmap(String("night"), String("Night Songs"), 0, String("The Night Band"), 0));
        ASSERT_TRUE(album);
        EXPECT_GT(Count(*album).green, 0);
        std::unique_ptr<Kwd::Graphics::Bitmap> sized(
            Util::get2LineHLBitmapSized(String(""), String("a"), 0, String("b"), 0, 200, 60));
        ASSERT_TRUE(sized);
        EXPECT_EQ(sized->GetWidth(), 200);
        EXPECT_EQ(Count(*sized).green, 0);
        // A text picture over a colour, and the drawing forms' refusals.
        const Kwd::Graphics::Color red(200, 0, 0);
        std::unique_ptr<Kwd::Graphics::Bitmap> label(Util::CreateTextBitmapwithMargin(
            String("OK"), 20, Kwd::Graphics::Color(0, 255, 0), 80, 40, 10, 5, nullptr, &red,
            Kwd::Graphics::TEXT_ALIGNMENT_CENTER, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE, Kwd::Graphics::TEXT_WRAP_NONE,
            false));
        ASSERT_TRUE(label);
        const Shades labelShades = Count(*label);
        EXPECT_EQ(labelShades.drawn, 80 * 40);
        EXPECT_GT(labelShades.green, 0);
        Kwd::Graphics::Canvas canvas;
        canvas.Construct(Kwd::Graphics::Rectangle(0, 0, 100, 40));
        const Util::TextInfo runs[] = {{String("a"), 20, red}, {String(""), 20, red}};
        EXPECT_FALSE(Util::DrawText(&canvas, 0, 0, runs, 2, 0, 0, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                                    Kwd::Graphics::TEXT_ALIGNMENT_TOP, Kwd::Graphics::TEXT_WRAP_NONE, false));
        EXPECT_TRUE(Util::DrawText(&canvas, 0, 0, runs, 1, 0, 0, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                                   Kwd::Graphics::TEXT_ALIGNMENT_TOP, Kwd::Graphics::TEXT_WRAP_NONE, false));
        EXPECT_FALSE(Util::DrawText(&canvas, 0, 0, String("a"), 20, red, String(""), 20, red, 0, 0,
                                    Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_TOP,
                                    Kwd::Graphics::TEXT_WRAP_NONE, false));
        EXPECT_TRUE(Util::DrawText(&canvas, 0, 0, String("a"), 20, red, String("b"), 30, red, 0, 0,
                                   Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_TOP,
                                   Kwd::Graphics::TEXT_WRAP_NONE, false));
    });
}
