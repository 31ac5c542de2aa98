// The format dialogs over the word editor, with the engine's requests recorded as the engine
// would receive them: the colour selector's 40 colours and its cell for no colour, the
// picker's hue bar, square and indicator, the font form's controls and the change mask they
// send, its choosers (the custom size refused outside 6 to 72), the fill and borders form's
// borders, styles and fill, the shape form's fill, lines, dashes and arrows; the table-cell
// popups' operations and the split's numbers; cancel sends nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_clicks.h"
#include "document_fixture.h"
#include "engine/gui_events.h"
#include "ui/dvColorPickerDialog.h"
#include "ui/dvResManager.h"
#include "ui/dvColorSelectorDialog.h"
#include "ui/dvColumns.h"
#include "ui/dvFillBorders.h"
#include "ui/dvFont.h"
#include "ui/dvFontChoosers.h"
#include "ui/dvHyperLink.h"
#include "ui/dvButtonWidget.h"
#include "ui/dvInsertTable.h"
#include "ui/dvImageWidget.h"
#include "ui/dvLinePopups.h"
#include "ui/dvShape.h"
#include "ui/dvTableCells.h"
#include "ui/dvToast.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/dvWndManager.h"
#include "ui/dvWordEditor.h"
#include "ui/evCompInterface.h"
#include "widget_text.h"

// Named: the tests build in one unit with the others.
namespace format_dialogs_test {
namespace {

// The format requests the dialogs sent, as the engine receives them.
struct FontSent {
    std::string face;
    int size = 0, mask = 0, style = 0, colour = 0, background = 0;
};
std::vector<int> gCodes;
FontSent gFont;
int32_t gWords[15] = {};
uint16_t gValue = 0;
uint16_t gHalves[15] = {};
std::string gLinkText, gLinkUrl;

int RecordRequest(const FennikRequest* request, size_t size, FennikResultCallback)
{
    gCodes.push_back(request->requestCode);
    if (request->requestCode == 289 && size == sizeof(FennikFontRequest)) {
        const auto* font = reinterpret_cast<const FennikFontRequest*>(request);
        gFont = {font->fontName != nullptr ? font->fontName : "",
                 font->value34,
                 font->value40,
                 font->value36,
                 font->value44,
                 font->value48};
    }
    if (size == sizeof(FennikWordsRequest)) {
        std::memcpy(gWords, reinterpret_cast<const FennikWordsRequest*>(request)->words, sizeof gWords);
        gValue = reinterpret_cast<const FennikWordsRequest*>(request)->value;
    }
    if (request->requestCode == 532 && size == sizeof(FennikHyperlinkEditorRequest)) {
        const auto* link = reinterpret_cast<const FennikHyperlinkEditorRequest*>(request);
        gLinkText = link->first;
        gLinkUrl = link->second;
    }
    if (size == sizeof(FennikHalvesRequest)) {
        std::memcpy(gHalves, reinterpret_cast<const FennikHalvesRequest*>(request)->halves, sizeof gHalves);
    }
    return kGuiHandled;
}

// What the keypad does to a field, told to the dialog as the field tells its listener.
void Retype(dvIEditEventListener& dialog, dvEditTextWidget* field, const char16_t* text)
{
    field->SetSelectRange(0, field->GetEditTextLen());
    field->DeleteText();
    for (const char16_t* c = text; *c != 0; ++c) {
        field->InsertChar(*c);
    }
    dialog.OnAfterTextChange(field);
}

// The colours of the selector's table by row, as the dialog is to offer them.
constexpr uint32_t kTable[8][5] = {
    {0x000000, 0x000080, 0x0000FF, 0xFF00FF, 0xFF99FF}, {0x003499, 0x0066FF, 0x0099FE, 0x01CDFD, 0x9ACEFD},
    {0x003232, 0x008080, 0x00CB98, 0x00FFFF, 0x9BFFFF}, {0x003301, 0x008000, 0x679935, 0x00FF00, 0xCCFFCD},
    {0x663301, 0x808000, 0xCCCB33, 0xFFFF00, 0xFEFFCD}, {0x800000, 0xFF0000, 0xFF6633, 0xFCCD00, 0xFCCC98},
    {0x983233, 0x666666, 0x800080, 0x653397, 0xFF98CD}, {0x333333, 0x808080, 0x999999, 0xC0C0C0, 0xFFFFFF},
};

// What a popup answered: positive or negative, and the first parameter of the button's data.
class Answer final : public dvIPopupEventListener {
public:
    int OnPopupPositive(const dvWidget& button) override { return Take("positive", button); }
    int OnPopupNegative(const dvWidget& button) override { return Take("negative", button); }
    int OnPopupNeutral(const dvWidget& button) override { return Take("neutral", button); }
    std::string kind;
    long value = 0;

private:
    int Take(const char* what, const dvWidget& button)
    {
        kind = what;
        long second = 0;
        value = -12345;
        if (const dvUserData* data = button.GetUserData()) {
            data->GetParam(value, second);
        }
        return 1;
    }
};

class FormatDialogs : public document_fixture::DocumentTest {
protected:
    FormatDialogs() { applicationShell = false; }
    void SetUp() override
    {
        DocumentTest::SetUp();
        evcomp::gRequestSink = RecordRequest;
        gCodes.clear();
        host.Call([this] {
            auto* proxy = new evCompInterface(evCompFactory::CreateInstance(evcomp::kInterfaceClass));
            ASSERT_EQ(proxy->Initialize(documents, 240, 320), 1);
            frame->SetEngineProxy(proxy);
            editor = new dvWordEditor;
            ASSERT_EQ(editor->Create(frame), 1);
            editor->ShowWindow(1, 1);
            documents->OnOpenDoc(1, "hom:///letter.docx", "letter.docx", 0, 0, 1);
        });
        host.Advance(50);
        gCodes.clear();
    }
    void TearDown() override
    {
        host.Call([this] { manager->CloseAll(); });
        evcomp::gRequestSink = evcomp::SendToEngine;
        DocumentTest::TearDown();
    }

    template <class Dialog>
    Dialog* Open(dvWordDialog which)
    {
        return dynamic_cast<Dialog*>(editor->OpenDialog(which));
    }
    template <class Popup>
    Popup* ActivePopup() const
    {
        return dynamic_cast<Popup*>(manager->GetActivePopup());
    }
    static dvWidget* InGroup(dvViewGroup* view, const char* group, const char* id)
    {
        return dialog_clicks::InGroup(view, group, id);
    }
    // A click on the widget `id` of the form's group `group`, as its listener hears it.
    static void Click(dvForm* form, const char* group, const char* id)
    {
        dialog_clicks::Click(form->GetView(), group, id);
    }
    // The list item of `id` (or at `index`) chosen in a chooser's list.
    static void Choose(dvChooserPopup* chooser, const char* id, unsigned long index = 0)
    {
        ASSERT_NE(chooser, nullptr) << id;
        dialog_clicks::Choose(chooser->GetList(), id, index);
    }
    // The face chooser opened from the form and `face` chosen in it (the engine here has no
    // document: the face is a row its list would show).
    static void ChooseFace(dvFont* form, const std::u16string& face)
    {
        Click(form, "content", "btn_font_face");
        dvFontFace* chooser = form->GetFaceChooser();
        ASSERT_NE(chooser, nullptr);
        auto* row = dynamic_cast<dvTextWidget*>(chooser->GetList()->AddItem(new dvListItem, dvFontFace::kItemLayout));
        ASSERT_NE(row, nullptr);
        row->SetText(reinterpret_cast<const uint16_t*>(face.c_str()));
        Choose(chooser, nullptr, 0);
    }
    // What a line popup made over the editor answers when its item `item` is chosen.
    template <class Popup, class... Arguments>
    long AnswerOf(const char* item, Arguments... arguments)
    {
        auto* popup = new Popup(arguments...);
        Answer answer;
        EXPECT_EQ(popup->Create(editor), 1) << item;
        popup->SetPopupEventListener(&answer);
        Choose(popup, item);
        popup->SetPopupEventListener(nullptr);
        return answer.value;
    }
    // A colour cell of the open selector chosen.
    void ChooseColour(const char* cell)
    {
        auto* selector = ActivePopup<dvColorSelectorDialog>();
        ASSERT_NE(selector, nullptr) << cell;
        dvWidget* widget = InGroup(selector->GetView(), "content", cell);
        ASSERT_NE(widget, nullptr) << cell;
        widget->OnClick();
    }

    dvWordEditor* editor = nullptr;
};

TEST_F(FormatDialogs, TheSelectorsCellsCarryTheTablesColoursAndTheChosenOneAnswers)
{
    host.Call([&] {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 5; ++column) {
                EXPECT_EQ(dvColorSelectorDialog::COLOR_TABLE[row][column], kTable[row][column]) << row << " " << column;
            }
        }
        const uint16_t title[] = {'T', 0};
        auto* selector = new dvColorSelectorDialog(dvColorSelectorDialog::kModePlain, 0x653397);
        ASSERT_EQ(selector->Create(editor, title), 1);
        selector->ShowWindow(1, 1);
        Answer answer;
        selector->SetPopupEventListener(&answer);
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 5; ++column) {
                char id[16];
                dvColorSelectorDialog::CellId(row + 1, column + 1, id);
                dvWidget* cell = InGroup(selector->GetView(), "content", id);
                ASSERT_NE(cell, nullptr) << id;
                for (const int state : {0, 1, 2}) {
                    EXPECT_EQ(cell->FindWidgetById("color")->GetBGColor(state), kTable[row][column]) << id;
                }
                EXPECT_EQ(cell->IsSelected(), kTable[row][column] == 0x653397) << id;
            }
        }
        EXPECT_EQ(InGroup(selector->GetView(), "content", "color_transparent"), nullptr) << "no cell for no colour";
        InGroup(selector->GetView(), "content", "color_5_3")->OnClick();
        EXPECT_EQ(answer.kind, "positive");
        EXPECT_EQ(answer.value, 0xCCCB33);
    });
}

TEST_F(FormatDialogs, AColourOutsideTheTableMarksBlackAndNoColourAnswersMinusOne)
{
    const struct {
        long colour;
        uint32_t marked;
    } rows[] = {{0x123456, 0x000000}, {-1, 0x000000}, {0xFFFFFF, 0xFFFFFF}, {0x0099FE, 0x0099FE}};
    for (const auto& row : rows) {
        EXPECT_EQ(dvColorSelectorDialog(dvColorSelectorDialog::kModeWithNone, row.colour).GetMarkedColor(), row.marked)
            << row.colour;
    }
    host.Call([&] {
        const uint16_t title[] = {'T', 0};
        auto* selector = new dvColorSelectorDialog(dvColorSelectorDialog::kModeWithNone, -1);
        ASSERT_EQ(selector->Create(editor, title), 1);
        Answer answer;
        selector->SetPopupEventListener(&answer);
        EXPECT_TRUE(InGroup(selector->GetView(), "content", "color_1_1")->IsSelected());
        dvWidget* none = InGroup(selector->GetView(), "content", "color_transparent");
        ASSERT_NE(none, nullptr);
        none->OnClick();
        EXPECT_EQ(answer.kind, "positive");
        EXPECT_EQ(answer.value, -1);
    });
}

TEST_F(FormatDialogs, ThePickersIndicatorTextIsHashRedGreenBlue)
{
    const struct {
        uint32_t colour;
        const char16_t* text;
    } rows[] = {{0x00FF00, u"#00FF00"}, {0x0000FF, u"#FF0000"}, {0x563412, u"#123456"}, {0xFFFFFF, u"#FFFFFF"}};
    for (const auto& row : rows) {
        uint16_t text[8];
        dvColorPickerDialog::IndicatorText(row.colour, text);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), row.text) << row.colour;
    }
}

TEST_F(FormatDialogs, TheHueTableRunsThroughTheCircleAndSpreadsTheLeftOverColumns)
{
    // Where each run starts, and its pure colour, for a bar of 600 (no columns left over) and
    // 605 (one more column after each of the first five runs).
    const struct {
        int width;
        int starts[6];
    } rows[] = {{600, {0, 100, 200, 300, 400, 500}}, {605, {0, 101, 202, 303, 404, 505}}};
    constexpr uint32_t kRunStart[6] = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF};
    for (const auto& row : rows) {
        dvHuePallete hue;
        ASSERT_EQ(hue.SetPalleteColor(row.width), 1);
        ASSERT_EQ(hue.GetTableSize(), row.width);
        const uint32_t* table = hue.GetTable();
        for (int run = 0; run < 6; ++run) {
            EXPECT_EQ(table[row.starts[run]], kRunStart[run]) << row.width << " run " << run;
        }
        if (row.width == 605) {
            // The extra columns repeat the next run's first colour before it.
            for (int run = 1; run < 6; ++run) {
                EXPECT_EQ(table[row.starts[run] - 1], kRunStart[run]) << "extra before run " << run;
            }
        }
        // Within the first run green rises by 255 / 99 a column, truncated.
        EXPECT_EQ(table[1], 0x0002FFu);
        EXPECT_EQ(table[50], 0x0080FFu) << "50 x 2.5757 = 128.8";
        EXPECT_EQ(table[row.width - 1] & 0xFF, 0xFFu) << "the circle ends at red";
    }
    dvHuePallete empty;
    EXPECT_EQ(empty.CooldinateToColor(10), 0xFFu) << "no table: red";
}

TEST_F(FormatDialogs, MoreOpensThePickerWhoseHueBarAndSquareGiveTheColourAnswered)
{
    host.Call([&] {
        const uint16_t title[] = {'T', 0};
        auto* selector = new dvColorSelectorDialog(dvColorSelectorDialog::kModePlain, 0);
        ASSERT_EQ(selector->Create(editor, title), 1);
        selector->ShowWindow(1, 1);
        Answer answer;
        selector->SetPopupEventListener(&answer);
        selector->GetView()->FindWidgetById("more")->OnClick();
        dvColorPickerDialog* picker = selector->GetPicker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(selector->GetWindowState(), kMfWindowHidden) << "the selector hides while the picker is open";

        dvViewGroup* view = picker->GetView();
        dvWidget* bar = view->FindWidgetById("hue_pallete");
        dvWidget* square = view->FindWidgetById("main_pallete");
        dvRect barBox, squareBox;
        bar->GetRect(barBox);
        square->GetRect(squareBox);
        const dvHuePallete& hue = picker->GetHuePallete();
        ASSERT_EQ(hue.GetTableSize(), barBox.Width());
        // A touch on the bar: the marker's left edge picks the table's colour.
        const int x = barBox.left + 150;
        bar->OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, x, barBox.top + 5));
        const int markerHalf = view->FindWidgetById("hue_pallete_marker")->GetWidth() / 2;
        const uint32_t chosenHue = hue.GetTable()[150 - markerHalf];
        EXPECT_EQ(hue.GetColor(), chosenHue);
        const dvMainPallete& main = picker->GetMainPallete();
        EXPECT_EQ(main.GetTopColours()[255], chosenHue) << "the square's top row ends at the hue";
        EXPECT_EQ(main.GetTopColours()[0], 0xFFFFFFu) << "and starts at white";

        // The light corner: the black marker, and white under it.
        square->OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, squareBox.left, squareBox.top));
        EXPECT_EQ(main.GetMarker().type, kMarkerBlack);
        EXPECT_EQ(picker->GetCurrentColor(), 0xFFFFFFu);
        EXPECT_EQ(TextOf(view->FindWidgetById("color_indicator_text")), u"#FFFFFF");
        // The top-right corner: the hue itself (as 16-bit pixels keep it), the white marker.
        square->OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, squareBox.right - 11, squareBox.top));
        EXPECT_EQ(main.GetMarker().type, kMarkerWhite);
        const uint32_t picked = picker->GetCurrentColor();
        for (const int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>(picked >> shift & 0xFF), static_cast<int>(chosenHue >> shift & 0xFF), 8)
                << shift;
        }
        EXPECT_EQ(view->FindWidgetById("color_indicator")->GetBGColor(0), picked);
        // The bottom: black.
        square->OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, squareBox.left + 40, squareBox.bottom));
        EXPECT_EQ(picker->GetCurrentColor(), 0u);
        square->OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, squareBox.right - 11, squareBox.top));

        picker->OnWidgetClicked(*picker->GetPositiveButton());
        EXPECT_EQ(answer.kind, "positive");
        EXPECT_EQ(answer.value, static_cast<long>(picked)) << "the picker's colour is the selector's answer";
    });
}

TEST_F(FormatDialogs, APickerClosedWithoutAnAnswerClosesTheHiddenSelector)
{
    dvColorSelectorDialog* selector = nullptr;
    host.Call([&] {
        const uint16_t title[] = {'T', 0};
        selector = new dvColorSelectorDialog(dvColorSelectorDialog::kModePlain, 0);
        ASSERT_EQ(selector->Create(editor, title), 1);
        selector->ShowWindow(1, 1);
        selector->GetView()->FindWidgetById("more")->OnClick();
        ASSERT_NE(selector->GetPicker(), nullptr);
        selector->GetPicker()->Close();
    });
    host.Advance(50);
    host.Call([&] { EXPECT_EQ(manager->GetActivePopup(), nullptr) << "neither the picker nor the selector stays"; });
}

// What the font form sends after a sequence of steps on it.
struct FontCase {
    const char* name;
    void (*steps)(FormatDialogs&, dvFont*);
    int mask, style, size;
};

TEST_F(FormatDialogs, TheFontFormSendsWhatItsControlsChangedWithTheirMask)
{
    using F = FormatDialogs;
    const FontCase cases[] = {
        {"ok alone", [](F&, dvFont*) {}, 0, 0, 0},
        {"bold", [](F&, dvFont* f) { Click(f, "content", "btn_font_style_01"); }, 0x20, 0x400, 0},
        {"italic twice: as it was, the mask kept",
         [](F&, dvFont* f) {
             Click(f, "content", "btn_font_style_02");
             Click(f, "content", "btn_font_style_02");
         },
         0x40, 0, 0},
        {"underline, strike-out, outline",
         [](F&, dvFont* f) {
             for (const char* id : {"btn_font_style_03", "btn_font_style_04", "btn_font_style_05"}) {
                 Click(f, "content", id);
             }
         },
         0x380, 0x1A0, 0},
        {"embossed, then engraved",
         [](F&, dvFont* f) {
             Click(f, "content", "btn_font_style_06");
             Click(f, "content", "btn_font_style_07");
         },
         0x30000, 0xC, 0},
        {"14 pt",
         [](F&, dvFont* f) {
             Click(f, "content", "btn_font_size");
             Choose(f->GetSizeChooser(), nullptr, 3);
         },
         0xC, 0, 14},
        {"superscript",
         [](F&, dvFont* f) {
             Click(f, "content", "btn_position");
             Choose(f->GetPositionChooser(), "super");
         },
         0x3000, 0x1, 0},
    };
    for (const FontCase& c : cases) {
        dvFont* form = nullptr;
        host.Call([&] {
            form = Open<dvFont>(dvWordDialog::kFont);
            ASSERT_NE(form, nullptr) << c.name;
            c.steps(*this, form);
        });
        host.Advance(50);
        host.Call([&] {
            gCodes.clear();
            Click(form, "ok_cancel_view", "ok");
            EXPECT_EQ(gCodes, std::vector<int>{289}) << c.name;
            EXPECT_EQ(gFont.mask, c.mask) << c.name;
            EXPECT_EQ(gFont.style, c.style) << c.name;
            if (c.size != 0) {
                EXPECT_EQ(gFont.size, c.size) << c.name;
            }
        });
        host.Advance(50);
    }
}

TEST_F(FormatDialogs, TheFontFormShowsWhatItsChoosersChose)
{
    dvFont* form = nullptr;
    host.Call([&] {
        form = Open<dvFont>(dvWordDialog::kFont);
        ASSERT_NE(form, nullptr);
        ChooseFace(form, u"Liberation Serif");
        Click(form, "content", "btn_position");
        Choose(form->GetPositionChooser(), "sub");
        Click(form, "content", "btn_font_color");
        ChooseColour("color_6_2");
    });
    host.Advance(50);
    host.Call([&] {
        dvViewGroup* content = form->GetView()->FindViewGroupById("content");
        EXPECT_EQ(TextOf(content->FindWidgetById("btn_font_face")->FindWidgetById("selected_text")),
                  u"Liberation Serif");
        EXPECT_EQ(content->FindWidgetById("btn_font_color")->FindWidgetById("selected_image")->GetBGColor(0),
                  0xFF0000u);
        Click(form, "ok_cancel_view", "ok");
        EXPECT_EQ(gFont.face, "Liberation Serif");
        EXPECT_EQ(gFont.mask, 0x3 | 0x3000 | 0x4000);
        EXPECT_EQ(gFont.style, 0x2);
        EXPECT_EQ(gFont.colour, 0xFF0000);
    });
}

// A face longer than the record's 31 bytes is cut before the character that would not fit
// whole: 20 two-byte letters send 15 of them.
TEST_F(FormatDialogs, ALongFaceIsCutAtAWholeCharacter)
{
    dvFont* form = nullptr;
    host.Call([&] {
        form = Open<dvFont>(dvWordDialog::kFont);
        ASSERT_NE(form, nullptr);
        ChooseFace(form, std::u16string(20, u'\u00C4'));
    });
    host.Advance(50);
    host.Call([&] {
        Click(form, "ok_cancel_view", "ok");
        std::string expected;
        for (int k = 0; k < 15; ++k) {
            expected += "\xC3\x84";
        }
        EXPECT_EQ(gFont.face, expected);
        EXPECT_EQ(gFont.mask, 0x3);
    });
}

TEST_F(FormatDialogs, TheBackgroundNoneShowsTheTransparencyAndCancelSendsNothing)
{
    dvFont* form = nullptr;
    host.Call([&] {
        form = Open<dvFont>(dvWordDialog::kFont);
        ASSERT_NE(form, nullptr);
        Click(form, "content", "btn_background");
        ChooseColour("color_transparent");
        dvWidget* swatch = InGroup(form->GetView(), "content", "btn_background")->FindWidgetById("selected_image");
        EXPECT_NE(swatch->GetDrawRes(0).kind, kDvDrawableNone) << "the transparency drawable";
        EXPECT_EQ(form->GetInfo().background, -1);
        Click(form, "content", "btn_font_style_01");
        gCodes.clear();
        Click(form, "ok_cancel_view", "cancel");
        EXPECT_TRUE(gCodes.empty());
    });
    host.Advance(50);
    host.Call([&] { EXPECT_TRUE(gCodes.empty()) << "nothing after the form went"; });
}

TEST_F(FormatDialogs, ACustomSizeOutsideSixToSeventyTwoCannotBeConfirmed)
{
    host.Call([&] {
        dvFont* form = Open<dvFont>(dvWordDialog::kFont);
        ASSERT_NE(form, nullptr);
        Click(form, "content", "btn_font_size");
        Choose(form->GetSizeChooser(), nullptr, dvFontSize::kOthersItem);
        dvOthers* others = form->GetSizeChooser()->GetOthers();
        ASSERT_NE(others, nullptr);
        dvEditTextWidget* edit = others->GetEdit();
        dvWidget* positive = others->GetPositiveButton();
        EXPECT_FALSE(positive->IsEnabled()) << "empty";
        edit->InsertChar('5');
        EXPECT_FALSE(positive->IsEnabled()) << "5 is below the minimum";
        edit->DeleteText();
        edit->InsertChar('7');
        edit->InsertChar('3');
        EXPECT_EQ(EditTextOf(edit), u"72") << "the field keeps the maximum";
        const std::u16string toast = ShownToast();
        EXPECT_NE(toast.find(u"6"), std::u16string::npos) << "the range toast";
        EXPECT_NE(toast.find(u"72"), std::u16string::npos) << "the range toast";
        others->SetSize(36);
        others->OnAfterTextChange(edit);
        ASSERT_TRUE(positive->IsEnabled());
        others->OnWidgetClicked(*positive);
        EXPECT_EQ(TextOf(InGroup(form->GetView(), "content", "btn_font_size")->FindWidgetById("selected_text")),
                  u"0 pt")
            << "read when the chooser goes";
    });
    host.Advance(50);
    host.Call([&] {
        auto* form = dynamic_cast<dvFont*>(manager->GetActiveForm());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(TextOf(InGroup(form->GetView(), "content", "btn_font_size")->FindWidgetById("selected_text")),
                  u"36 pt");
        EXPECT_EQ(form->GetInfo().size, 36);
        EXPECT_EQ(form->GetInfo().mask, 0xCu);
    });
}

TEST_F(FormatDialogs, TheFontRecordIsReadAsTheEngineLaysItOut)
{
    uint8_t bytes[_tagEV_GUI_FONT_ATT_INFO::kBytes] = {};
    std::memcpy(bytes + 2, "Arial", 5);
    bytes[34] = 12;
    const auto word = [&bytes](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            bytes[at + k] = static_cast<uint8_t>(v >> (8 * k));
        }
    };
    word(36, 0x401);
    word(40, 0x77);
    word(44, 0x00FF00);
    word(48, 0xFFFFFFFF);
    const _tagEV_GUI_FONT_ATT_INFO info = _tagEV_GUI_FONT_ATT_INFO::FromBytes(bytes);
    EXPECT_STREQ(info.faceName, "Arial");
    EXPECT_EQ(info.size, 12);
    EXPECT_EQ(info.style, 0x401u);
    EXPECT_EQ(info.colour, 0x00FF00);
    EXPECT_EQ(info.background, -1);
    const struct {
        const char* face;
        int language;
        const char16_t* shown;
    } faces[] = {{"굴림", 1, u"Gulim"},
                 {"돋움", 0, u"Dotum"},
                 {"바탕", 1, u"Batang"},
                 {"굴림", 34, u"굴림"},
                 {"Arial", 1, u"Arial"}};
    for (const auto& row : faces) {
        uint16_t shown[64] = {};
        dvFont::ShownFace(row.face, row.language, shown, 64);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(shown)), row.shown) << row.face;
    }
}

TEST_F(FormatDialogs, BordersTakeTheCurrentStyleAndColourAndGoWithTheFill)
{
    dvFillBorders* form = nullptr;
    host.Call([&] {
        form = Open<dvFillBorders>(dvWordDialog::kFillBorders);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->GetCurrentStyle(), 1) << "no borders: normal";
        EXPECT_EQ(form->GetCurrentColor(), 0u) << "and black";
        dvViewGroup* content = form->GetView()->FindViewGroupById("content");
        EXPECT_FALSE(content->FindWidgetById("btn_border_horz")->IsVisible()) << "no inner lines offered";
        EXPECT_FALSE(content->FindWidgetById("btn_border_vert")->IsVisible());
        Click(form, "content", "btn_border_style");
        Choose(ActivePopup<dvBorderStyle>(), "listitem_bold");
        EXPECT_EQ(form->GetCurrentStyle(), 2);
        EXPECT_EQ(TextOf(content->FindWidgetById("btn_border_style")->FindWidgetById("selected_text")),
                  std::u16string(reinterpret_cast<const char16_t*>(ui_IResource_GetWString("FONT_BOLD"))));
        Click(form, "content", "btn_border_color");
        ChooseColour("color_1_3");
        EXPECT_EQ(form->GetCurrentColor(), 0x0000FFu);

        dvWidget* preview = content->FindWidgetById("img_border_preview_top");
        dvRect before;
        preview->GetRect(before);
        Click(form, "content", "btn_border_top");
        EXPECT_EQ(form->GetStyle(1), 2);
        EXPECT_TRUE(preview->IsVisible());
        EXPECT_TRUE(content->FindWidgetById("btn_border_top")->IsSelected());
        dvRect bold;
        preview->GetRect(bold);
        EXPECT_EQ(bold.Height(), 2 * before.Height()) << "a bold line's preview is twice as thick";
        EXPECT_EQ(preview->GetBGColor(0), 0x0000FFu);
        Click(form, "content", "btn_border_top");
        EXPECT_EQ(form->GetStyle(1), 0) << "pressed again, the line goes";
        EXPECT_FALSE(preview->IsVisible());
        Click(form, "content", "btn_border_top");
        Click(form, "content", "btn_border_left");
        Click(form, "content", "btn_fill_color");
        ChooseColour("color_transparent");
        EXPECT_NE(content->FindWidgetById("btn_fill_color")->FindWidgetById("selected_image")->GetDrawRes(0).kind,
                  kDvDrawableNone);
    });
    host.Advance(50);
    host.Call([&] {
        gCodes.clear();
        Click(form, "ok_cancel_view", "ok");
        ASSERT_EQ(gCodes, std::vector<int>{299});
        EXPECT_EQ(gWords[0], 0x1 | 0x2 | 0x100 | 0xE00) << "the borders touched and the fill";
        EXPECT_EQ(gWords[1], 0x220000) << "left and top bold";
        EXPECT_EQ(gWords[2], 0x0000FF) << "left's colour";
        EXPECT_EQ(gWords[3], 0x0000FF) << "top's colour";
        EXPECT_EQ(gWords[8], -1) << "no fill";
    });
}

TEST_F(FormatDialogs, CancelledBordersSendNothing)
{
    host.Call([&] {
        dvFillBorders* form = Open<dvFillBorders>(dvWordDialog::kFillBorders);
        ASSERT_NE(form, nullptr);
        Click(form, "content", "btn_border_bottom");
        gCodes.clear();
        Click(form, "ok_cancel_view", "cancel");
        EXPECT_TRUE(gCodes.empty());
    });
}

TEST_F(FormatDialogs, TheShapeFormSendsEachChangeWithItsMaskBit)
{
    dvShape* form = nullptr;
    host.Call([&] {
        form = Open<dvShape>(dvWordDialog::kShape);
        ASSERT_NE(form, nullptr);
        Click(form, "content", "btn_arrow_right");
        Choose(ActivePopup<dvArrowShapePopup>(), "listitem_arrow_03");
        EXPECT_EQ(form->GetAttributes().arrows, 32) << "the end's head in the high nibble";
        Click(form, "content", "btn_arrow_left");
        Choose(ActivePopup<dvArrowShapePopup>(), "listitem_arrow_05");
        EXPECT_EQ(form->GetAttributes().arrows, 32 | 8) << "the start's in the low one, the end's kept";
        Click(form, "content", "btn_dashes_image");
        Choose(ActivePopup<dvLineShapePopup>(), "listitem_dashes_04");
        Click(form, "content", "btn_line_style");
        Choose(ActivePopup<dvBorderStyle>(), "listitem_bold");
        Click(form, "content", "btn_line_color");
        ChooseColour("color_4_2");
        Click(form, "content", "btn_shape_fill_color");
        ChooseColour("color_transparent");
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(form->GetMask(), 0x1u | 0x2 | 0x10 | 0x20 | 0x40 | 0x800 | 0x1000);
        gCodes.clear();
        Click(form, "ok_cancel_view", "ok");
        ASSERT_EQ(gCodes, std::vector<int>{294});
        const int32_t sent[6] = {0x1 | 0x2 | 0x10 | 0x20 | 0x40 | 0x800 | 0x1000, -1, 0x008000, 2, 11, 40};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(gWords[k], sent[k]) << "word " << k + 1;
        }
    });
}

TEST_F(FormatDialogs, TheLinePopupsAnswerTheirItemsCodes)
{
    const struct {
        const char* item;
        long start, end, dash, style;
    } rows[] = {
        {"listitem_arrow_01", 0, 0, -1, -1},    {"listitem_arrow_02", 1, 16, -1, -1},
        {"listitem_arrow_04", 4, 64, -1, -1},   {"listitem_arrow_05", 8, 128, -1, -1},
        {"listitem_dashes_01", -1, -1, 15, -1}, {"listitem_dashes_02", -1, -1, 4, -1},
        {"listitem_dashes_03", -1, -1, 3, -1},  {"listitem_dashes_05", -1, -1, 9, -1},
        {"listitem_none", -1, -1, -1, 0},       {"listitem_normal", -1, -1, -1, 1},
    };
    host.Call([&] {
        for (const auto& row : rows) {
            if (row.start >= 0) {
                EXPECT_EQ(AnswerOf<dvArrowShapePopup>(row.item, dvArrowShapePopup::kStart), row.start) << row.item;
                EXPECT_EQ(AnswerOf<dvArrowShapePopup>(row.item, dvArrowShapePopup::kEnd), row.end) << row.item;
            }
            if (row.dash >= 0) {
                EXPECT_EQ(AnswerOf<dvLineShapePopup>(row.item), row.dash) << row.item;
            }
            if (row.style >= 0) {
                EXPECT_EQ(AnswerOf<dvBorderStyle>(row.item), row.style) << row.item;
            }
        }
    });
}

TEST_F(FormatDialogs, EachCellMenuItemSendsItsTableOperationAndCloses)
{
    // Request 525 inserts, 526 deletes, 516 marks a part of the current table; the value
    // says which.
    const struct {
        dvWordDialog dialog;
        const char* item;
        int code;
        uint16_t value;
    } rows[] = {
        {dvWordDialog::kInsertCells, "insert_columns_left", 525, 0},
        {dvWordDialog::kInsertCells, "insert_columns_right", 525, 1},
        {dvWordDialog::kInsertCells, "insert_rows_above", 525, 2},
        {dvWordDialog::kInsertCells, "insert_rows_below", 525, 3},
        {dvWordDialog::kDeleteCells, "delete_rows", 526, 0},
        {dvWordDialog::kDeleteCells, "delete_columns", 526, 1},
        {dvWordDialog::kSelectCells, "table", 516, 0},
        {dvWordDialog::kSelectCells, "rows", 516, 1},
        {dvWordDialog::kSelectCells, "columns", 516, 2},
        {dvWordDialog::kSelectCells, "cells", 516, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        host.Call([&] {
            gCodes.clear();
            auto* popup = dynamic_cast<dvCellMenuPopup*>(editor->OpenDialog(row.dialog));
            ASSERT_NE(popup, nullptr);
            Choose(popup, row.item);
            EXPECT_EQ(gCodes, std::vector<int>{row.code});
            EXPECT_EQ(gValue, row.value);
        });
        host.Advance(50);
        host.Call([&] { EXPECT_EQ(ActivePopup<dvCellMenuPopup>(), nullptr) << "closed"; });
    }
}

TEST_F(FormatDialogs, ACellMenuClosedOrHeldSendsNothing)
{
    host.Call([&] {
        auto* popup = dynamic_cast<dvCellMenuPopup*>(editor->OpenDialog(dvWordDialog::kDeleteCells));
        ASSERT_NE(popup, nullptr);
        dvListItem held;
        EXPECT_EQ(popup->OnListItemLongTouchDown(held, dvTouchEventInfo(dvTouchEventInfo::kLongTouch, 0, 0)), 1)
            << "consumed";
        // An item of no operation does nothing, and the popup stays.
        dvWidget* stranger = popup->GetList()->AddItem(new dvListItem, dvFontFace::kItemLayout);
        ASSERT_NE(stranger, nullptr);
        popup->GetList()->OnWidgetClicked(*stranger);
        EXPECT_TRUE(gCodes.empty());
        EXPECT_EQ(ActivePopup<dvCellMenuPopup>(), popup);
        InGroup(popup->GetView(), "popup_title_layout", "popup_close_button")->OnClick();
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_TRUE(gCodes.empty());
        EXPECT_EQ(ActivePopup<dvCellMenuPopup>(), nullptr);
    });
}

TEST_F(FormatDialogs, SplitCellsSendsTheTypedNumbersAndKeepsTheEnginesLargest)
{
    host.Call([&] {
        auto* split = dynamic_cast<dvSplitCells*>(editor->OpenDialog(dvWordDialog::kSplitCells));
        ASSERT_NE(split, nullptr);
        // Both start at 2, where the engine leaves them for a caret outside a table.
        EXPECT_EQ(split->MaxRows(), 2);
        EXPECT_EQ(split->MaxColumns(), 2);
        EXPECT_TRUE(split->IsValidData(2, false));
        EXPECT_FALSE(split->IsValidData(3, true));
        EXPECT_FALSE(split->IsValidData(0, false));
        auto* rows = dynamic_cast<dvEditTextWidget*>(split->GetView()->FindWidgetById("edittext_rows"));
        auto* columns = dynamic_cast<dvEditTextWidget*>(split->GetView()->FindWidgetById("edittext_columns"));
        dvWidget* ok = split->GetView()->FindWidgetById("ok");
        ASSERT_NE(rows, nullptr);
        ASSERT_NE(columns, nullptr);
        EXPECT_EQ(EditTextOf(rows), u"1");
        EXPECT_EQ(EditTextOf(columns), u"1");
        EXPECT_TRUE(ok->IsEnabled());
        const auto retype = [&](dvEditTextWidget* field, const char16_t* text) { Retype(*split, field, text); };
        retype(columns, u"");
        EXPECT_FALSE(ok->IsEnabled()) << "an empty field";
        ok->OnClick();
        EXPECT_TRUE(gCodes.empty()) << "no answer while a field is empty";
        retype(columns, u"8");
        EXPECT_EQ(EditTextOf(columns), u"7") << "the field keeps the maximum";
        const std::u16string toast = ShownToast();
        EXPECT_NE(toast.find(u"1"), std::u16string::npos) << "the range toast";
        EXPECT_NE(toast.find(u"7"), std::u16string::npos) << "the range toast";
        retype(columns, u"5");
        retype(rows, u"3");
        EXPECT_TRUE(ok->IsEnabled());
        ok->OnClick();
        EXPECT_EQ(gCodes, std::vector<int>{528});
        EXPECT_EQ(gHalves[1], 3) << "rows, sent past the engine's largest";
        EXPECT_EQ(gHalves[2], 5) << "columns";
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(ActivePopup<dvSplitCells>(), nullptr);
        gCodes.clear();
        auto* split = dynamic_cast<dvSplitCells*>(editor->OpenDialog(dvWordDialog::kSplitCells));
        ASSERT_NE(split, nullptr);
        split->GetView()->FindWidgetById("ok")->OnClick();
        EXPECT_EQ(gCodes, std::vector<int>{528});
        EXPECT_EQ(gHalves[1], 1) << "unchanged: 1 by 1";
        EXPECT_EQ(gHalves[2], 1);
    });
    host.Advance(50);
    host.Call([&] {
        gCodes.clear();
        auto* split = dynamic_cast<dvSplitCells*>(editor->OpenDialog(dvWordDialog::kSplitCells));
        ASSERT_NE(split, nullptr);
        split->GetView()->FindWidgetById("cancel")->OnClick();
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_TRUE(gCodes.empty()) << "cancel sends nothing";
        EXPECT_EQ(ActivePopup<dvSplitCells>(), nullptr);
    });
}

TEST_F(FormatDialogs, TheHyperlinkPopupSendsItsTextAndAddress)
{
    host.Call([&] {
        auto* link = dynamic_cast<dvHyperLink*>(editor->OpenDialog(dvWordDialog::kHyperLink));
        ASSERT_NE(link, nullptr);
        auto* text = dynamic_cast<dvEditTextWidget*>(link->GetView()->FindWidgetById("edittext_text"));
        auto* url = dynamic_cast<dvEditTextWidget*>(link->GetView()->FindWidgetById("edittext_url"));
        dvWidget* ok = link->GetView()->FindWidgetById("ok");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(EditTextOf(url), u"http://") << "no link at the caret";
        EXPECT_FALSE(ok->IsEnabled()) << "no text yet";
        ok->OnClick();
        EXPECT_TRUE(gCodes.empty());
        const std::u16string shown = u"Caf\u00E9 page";
        text->SetEditText(reinterpret_cast<const uint16_t*>(shown.c_str()));
        link->OnAfterTextChange(text);
        const std::u16string address = u"http://example.org/a";
        url->SetEditText(reinterpret_cast<const uint16_t*>(address.c_str()));
        link->OnAfterTextChange(url);
        ASSERT_TRUE(ok->IsEnabled());
        ok->OnClick();
        EXPECT_EQ(gCodes, std::vector<int>{532});
        EXPECT_EQ(gLinkText, "Caf\xC3\xA9 page") << "in UTF-8";
        EXPECT_EQ(gLinkUrl, "http://example.org/a");
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(ActivePopup<dvHyperLink>(), nullptr);
        gCodes.clear();
        auto* link = dynamic_cast<dvHyperLink*>(editor->OpenDialog(dvWordDialog::kHyperLink));
        ASSERT_NE(link, nullptr);
        link->GetView()->FindWidgetById("cancel")->OnClick();
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_TRUE(gCodes.empty()) << "cancel sends nothing";
        EXPECT_EQ(ActivePopup<dvHyperLink>(), nullptr);
    });
}

TEST_F(FormatDialogs, TheColumnsFormClosesWithEitherButtonAndSendsNothing)
{
    for (const char* button : {"ok", "cancel"}) {
        SCOPED_TRACE(button);
        host.Call([&] {
            auto* form = Open<dvColumns>(dvWordDialog::kColumns);
            ASSERT_NE(form, nullptr);
            Click(form, "ok_cancel_view", button);
        });
        host.Advance(50);
        host.Call([&] {
            EXPECT_EQ(dynamic_cast<dvColumns*>(manager->GetActiveForm()), nullptr);
            EXPECT_TRUE(gCodes.empty());
        });
    }
}

// The table's size from the grid or the fields: rows of what "ok" sends (columns in the
// first word, rows in the value); out-of-range and empty fields refused; cancel sends nothing.
TEST_F(FormatDialogs, InsertTableSendsTheSizeChosenOnTheGridOrTyped)
{
    host.Call([&] {
        auto* form = Open<dvInsertTable>(dvWordDialog::kInsertTable);
        ASSERT_NE(form, nullptr);
        dvViewGroup* content = form->GetView()->FindViewGroupById("content");
        ASSERT_NE(content, nullptr);
        auto* grid = dynamic_cast<dvGridView*>(content->FindViewGroupById("gridview_inserttable"));
        auto* columns = dynamic_cast<dvEditTextWidget*>(content->FindWidgetById("edittext_colums"));
        auto* rows = dynamic_cast<dvEditTextWidget*>(content->FindWidgetById("edittext_rows"));
        dvWidget* ok = form->GetView()->FindViewGroupById("ok_cancel_view")->FindWidgetById("ok");
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(columns, nullptr);
        ASSERT_NE(rows, nullptr);
        uint32_t gridRows = 0, gridColumns = 0;
        grid->GetGridInfo(gridRows, gridColumns);
        ASSERT_EQ(gridColumns, 8U);
        // The selected grid items as "column,row" in grid order.
        const auto selected = [&] {
            std::string cells;
            for (uint32_t at = 0; at < gridRows * gridColumns; ++at) {
                const dvGridItemWidget* item = grid->FindWidgetByItemPosition(at);
                if (item != nullptr && item->IsSelected()) {
                    cells += std::to_string(at % gridColumns) + "," + std::to_string(at / gridColumns) + ";";
                }
            }
            return cells;
        };
        EXPECT_EQ(selected(), "0,0;1,0;0,1;1,1;") << "2 x 2 to start";
        EXPECT_EQ(EditTextOf(columns), u"2");
        EXPECT_EQ(EditTextOf(rows), u"2");

        dvGridItemWidget* item = grid->FindWidgetByItemPosition(2 + 1 * gridColumns);
        ASSERT_NE(item, nullptr);
        form->SelectUpTo(*item);
        EXPECT_EQ(selected(), "0,0;1,0;2,0;0,1;1,1;2,1;") << "a touch selects up to the item";
        EXPECT_EQ(EditTextOf(columns), u"3");
        EXPECT_EQ(EditTextOf(rows), u"2");

        Retype(*form, columns, u"20");
        EXPECT_NE(ShownToast().find(u"16"), std::u16string::npos) << "the range toast";
        EXPECT_EQ(EditTextOf(columns), u"16") << "the field keeps the maximum";
        EXPECT_EQ(selected().find("8,"), std::string::npos) << "the grid stops at its last column";
        Retype(*form, columns, u"");
        EXPECT_FALSE(ok->IsEnabled());
        EXPECT_EQ(selected(), "") << "an empty field clears the grid";
        ok->OnClick();
        EXPECT_TRUE(gCodes.empty()) << "no answer while a field is empty";

        Retype(*form, columns, u"5");
        Retype(*form, rows, u"3");
        EXPECT_TRUE(ok->IsEnabled());
        const std::string chosen = selected();
        EXPECT_EQ(std::count(chosen.begin(), chosen.end(), ';'), 15) << "5 x 3 grid items";
        EXPECT_EQ(EditTextOf(columns), u"5") << "typed fields stay as typed";
        ok->OnClick();
        EXPECT_EQ(gCodes, std::vector<int>{513});
        EXPECT_EQ(gWords[0], 5) << "columns";
        EXPECT_EQ(gWords[1], 0);
        EXPECT_EQ(gValue, 3) << "rows";
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(dynamic_cast<dvInsertTable*>(manager->GetActiveForm()), nullptr);
        gCodes.clear();
        auto* form = Open<dvInsertTable>(dvWordDialog::kInsertTable);
        ASSERT_NE(form, nullptr);
        Click(form, "ok_cancel_view", "cancel");
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_TRUE(gCodes.empty()) << "cancel sends nothing";
        EXPECT_EQ(dynamic_cast<dvInsertTable*>(manager->GetActiveForm()), nullptr);
    });
}

}  // namespace
}  // namespace format_dialogs_test
