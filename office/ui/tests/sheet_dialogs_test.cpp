// The sheet editor's dialogs over the engine's requests as the engine receives them: the sort
// form's keys, orders and direction through its pickers and the one sort they send, cancel
// sending nothing; the key texts of columns and rows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dialog_clicks.h"
#include "document_fixture.h"
#include "engine/gui_events.h"
#include "painter/painter.h"
#include "painter/word_editor_slots.h"
#include "ui/dvColorSelectorDialog.h"
#include "ui/dvFillBorders.h"
#include "ui/dvFont.h"
#include "ui/dvFormatControls.h"
#include "ui/dvSheetCellChoosers.h"
#include "ui/dvSheetEditor.h"
#include "ui/dvSheetFormatPickers.h"
#include "ui/dvSheetNumber.h"
#include "ui/dvSheetNumberField.h"
#include "ui/dvSheetSort.h"
#include "ui/dvWndManager.h"
#include "ui/evCompInterface.h"
#include "widget_text.h"

// Named: the tests build in one unit with the others.
namespace sheet_dialogs_test {
namespace {

// The requests the dialogs sent: the code, then the words' value and first three words, the
// eight halves of a format, or a size and its automatic-fit flag.
struct Sent {
    int code;
    std::vector<int> values;
    bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& sent, std::ostream* out)
{
    *out << sent.code << " {";
    for (int value : sent.values) {
        *out << " " << value;
    }
    *out << " }";
}
std::vector<Sent> gSent;

int RecordRequest(const FennikRequest* request, size_t size, FennikResultCallback)
{
    Sent sent{request->requestCode, {}};
    if (size == sizeof(FennikWordsRequest)) {
        const auto* words = reinterpret_cast<const FennikWordsRequest*>(request);
        sent.values = {words->value, words->words[0], words->words[1], words->words[2]};
    } else if (size == sizeof(FennikHalvesRequest)) {
        const auto* halves = reinterpret_cast<const FennikHalvesRequest*>(request);
        sent.values.assign(halves->halves, halves->halves + 8);
    } else if (size == sizeof(FennikRowColSizeRequest)) {
        const auto* sized = reinterpret_cast<const FennikRowColSizeRequest*>(request);
        sent.values = {sized->size, sized->value5};
    }
    // The editor asks the engine for its records on every command: only changes are told.
    if (sent.code != 0) {
        gSent.push_back(sent);
    }
    return kGuiHandled;
}

// The sort range the engine's sheet editor answers: C2:E9.
int SortRange(void* range, int)
{
    auto* words = static_cast<int32_t*>(range);
    words[0] = 1;
    words[1] = 2;
    words[2] = 8;
    words[3] = 4;
    return 1;
}

// The selection the sheet's records describe: Arial 11 pt bold and struck out in blue, a
// thin red top border, a normal black left one, the others none, a green fill, over B2:B4
// (three rows of one column).
void PutWord(uint8_t* bytes, size_t at, uint32_t value) { std::memcpy(bytes + at, &value, sizeof value); }
int SheetFormat(void* record)
{
    auto* bytes = static_cast<uint8_t*>(record);
    std::memset(bytes, 0, sizeof(_tagEV_SHEET_FORMAT_INFO));
    std::memcpy(bytes + 20, "Arial", 5);
    PutWord(bytes, 52, 11);
    PutWord(bytes, 56, 0xFF0000);
    bytes[60] = 1;
    bytes[63] = 1;
    PutWord(bytes, 68, 0x110000);
    PutWord(bytes, 72, 0x000000);
    PutWord(bytes, 76, 0x0000FF);
    PutWord(bytes, 96, 0x00FF00);
    return 1;
}
int SheetCells(void* record)
{
    auto* bytes = static_cast<uint8_t*>(record);
    std::memset(bytes, 0, sizeof(_tagEV_SHEET_CELL_INFO));
    const int32_t selected[4] = {1, 1, 3, 1};
    std::memcpy(bytes + 100, selected, sizeof selected);
    return 1;
}

// The records above answered by the engine's sheet editor, beside its other entries.
void AnswerSheetRecords()
{
    WordEditorCommands records;
    records.getFormatInfo = SheetFormat;
    records.getCellInfo = SheetCells;
    RegisterWordEditorCommands(&records);
}

class SheetDialogs : public document_fixture::DocumentTest {
protected:
    SheetDialogs() { applicationShell = false; }
    void SetUp() override
    {
        DocumentTest::SetUp();
        evcomp::gRequestSink = RecordRequest;
        painter.editorMode = kSheetEditorMode;
        gpPaint = &painter;
        WordEditorCommands commands;
        commands.getSortRange = SortRange;
        RegisterWordEditorCommands(&commands);
        host.Call([this] {
            auto* proxy = new evCompInterface(evCompFactory::CreateInstance(evcomp::kInterfaceClass));
            ASSERT_EQ(proxy->Initialize(documents, 240, 320), 1);
            frame->SetEngineProxy(proxy);
            editor = new dvSheetEditor;
            ASSERT_EQ(editor->Create(frame), 1);
            editor->ShowWindow(1, 1);
        });
        gSent.clear();
    }
    void TearDown() override
    {
        host.Call([this] { manager->CloseAll(); });
        RegisterWordEditorCommands(nullptr);
        gpPaint = nullptr;
        evcomp::gRequestSink = evcomp::SendToEngine;
        DocumentTest::TearDown();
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
    static void Click(dvViewGroup* view, const char* group, const char* id) { dialog_clicks::Click(view, group, id); }
    // The item of `id` (or at `index`) chosen in the open picker (or chooser).
    template <class Popup = dvSheetPicker>
    void Choose(const char* id, unsigned long index = 0)
    {
        auto* picker = ActivePopup<Popup>();
        ASSERT_NE(picker, nullptr) << (id != nullptr ? id : std::to_string(index));
        dialog_clicks::Choose(picker->GetList(), id, index);
    }
    // What the button `id` of the sort form shows.
    static std::u16string Shown(dvSheetSort* sort, const char* id)
    {
        return TextOf(dvFormat::PartOf(sort->GetContent(), id, "selected_text"));
    }
    dvSheetSort* OpenSort() { return dynamic_cast<dvSheetSort*>(editor->OpenDialog(dvSheetDialog::kSort)); }

    Painter painter{};
    dvSheetEditor* editor = nullptr;
};

TEST_F(SheetDialogs, SortKeysNameTheRangesColumnsOrRows)
{
    _tagEV_RANGE range{};
    range.words[0] = 1;
    range.words[1] = 2;
    const struct {
        int key;
        int byColumns;
        std::u16string text;
    } rows[] = {
        {0, 1, u"None"}, {1, 1, u"Column C"}, {3, 1, u"Column E"}, {1, 0, u"Row 2"}, {8, 0, u"Row 9"},
    };
    host.Call([&] {
        for (const auto& row : rows) {
            EXPECT_EQ(dvSheetSort::GetSortKeyText(range, row.key, row.byColumns), row.text) << row.key;
        }
        for (const auto& [column, letters] : std::vector<std::pair<int, std::u16string>>{{0, u"A"},
                                                                                         {25, u"Z"},
                                                                                         {26, u"AA"},
                                                                                         {27, u"AB"},
                                                                                         {51, u"AZ"},
                                                                                         {52, u"BA"},
                                                                                         {701, u"ZZ"},
                                                                                         {702, u"AAA"}}) {
            EXPECT_EQ(dvSheetSort::ColumnLetters(column), letters) << column;
        }
    });
}

// Each control of the form and what the sort sends: the key picker offers none and the
// range's columns C to E; a descending key goes negated; a new direction starts the keys
// over; "cancel" sends nothing.
TEST_F(SheetDialogs, TheSortFormSendsItsKeysOrdersAndDirection)
{
    host.Call([&] {
        dvSheetSort* sort = OpenSort();
        ASSERT_NE(sort, nullptr);
        EXPECT_EQ(Shown(sort, "btn_primary"), u"Column C");
        EXPECT_EQ(Shown(sort, "btn_secondary"), u"None");
        EXPECT_EQ(Shown(sort, "btn_primary_comp"), u"Ascending");
        EXPECT_EQ(Shown(sort, "btn_direction"), u"Top to bottom");

        Click(sort->GetView(), "content", "btn_secondary");
        auto* keys = ActivePopup<dvSheetSortKey>();
        ASSERT_NE(keys, nullptr);
        ASSERT_EQ(keys->GetList()->GetItemNum(), 4u) << "none and columns C, D, E";
        EXPECT_EQ(TextOf(keys->GetList()->GetItem(3)), u"Column E");
        EXPECT_EQ(TextOf(keys->GetTitle()->FindWidgetById("title")), u"Select a column");
        Choose(nullptr, 3);
        EXPECT_EQ(Shown(sort, "btn_secondary"), u"Column E");
        Click(sort->GetView(), "content", "btn_primary_comp");
        Choose("desc");
        EXPECT_EQ(Shown(sort, "btn_primary_comp"), u"Descending");
        Click(sort->GetView(), "content", "btn_final");
        Choose(nullptr, 2);
        Click(sort->GetView(), "ok_cancel_view", "ok");
    });
    EXPECT_EQ(gSent, (std::vector<Sent>{{787, {1, -1, 3, 2}}}));
    gSent.clear();

    host.Call([&] {
        dvSheetSort* sort = OpenSort();
        ASSERT_NE(sort, nullptr);
        Click(sort->GetView(), "content", "btn_secondary");
        Choose(nullptr, 2);
        Click(sort->GetView(), "content", "btn_final_comp");
        Choose("desc");
        Click(sort->GetView(), "content", "btn_direction");
        Choose("dir2");
        EXPECT_EQ(Shown(sort, "btn_direction"), u"Left to right");
        EXPECT_EQ(Shown(sort, "btn_primary"), u"Row 2") << "the keys start over";
        EXPECT_EQ(Shown(sort, "btn_secondary"), u"None");
        Click(sort->GetView(), "content", "btn_primary");
        auto* keys = ActivePopup<dvSheetSortKey>();
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->GetList()->GetItemNum(), 9u) << "none and rows 2 to 9";
        EXPECT_EQ(TextOf(keys->GetTitle()->FindWidgetById("title")), u"Select a row");
        Choose(nullptr, 8);
        Click(sort->GetView(), "ok_cancel_view", "ok");
    });
    // The final key's order stays descending, but the key itself went with the direction.
    EXPECT_EQ(gSent, (std::vector<Sent>{{787, {0, 8, 0, 0}}}));
    gSent.clear();

    host.Call([&] {
        dvSheetSort* sort = OpenSort();
        ASSERT_NE(sort, nullptr);
        Click(sort->GetView(), "content", "btn_primary");
        ASSERT_NE(ActivePopup<dvSheetSortKey>(), nullptr);
        Click(ActivePopup<dvSheetSortKey>()->GetView(), "title", "close");
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(ActivePopup<dvSheetSortKey>(), nullptr) << "close chooses nothing";
        auto* sort = dynamic_cast<dvSheetSort*>(manager->GetActiveForm());
        ASSERT_NE(sort, nullptr);
        EXPECT_EQ(Shown(sort, "btn_primary"), u"Column C");
        Click(sort->GetView(), "ok_cancel_view", "cancel");
    });
    EXPECT_TRUE(gSent.empty()) << "cancel sends nothing";
}

// The number-format dialogs each command of the editor opens, through their controls: an
// empty field cannot answer, a number past the range is refused with the range's toast and
// the dialog stays; the answer becomes the format the editor sends (kind, decimal places,
// ..., time style, fraction style); cancel and close send nothing.
TEST_F(SheetDialogs, TheNumberFormatDialogsSendTheFormatOfTheirAnswer)
{
    const auto command = [&](int code) { editor->OnCommand(static_cast<E_DV_COMMAND>(code), 0); };
    const auto typed = [&](const std::u16string& text) {
        auto* field = ActivePopup<dvSheetNumberField>();
        ASSERT_NE(field, nullptr);
        field->GetField()->SetEditText(reinterpret_cast<const uint16_t*>(text.c_str()));
        field->OnAfterTextChange(field->GetField());
    };
    const auto positive = [&]() -> int {
        auto* field = ActivePopup<dvSheetNumberField>();
        if (field == nullptr) {
            return -1;
        }
        const int enabled = field->GetPositiveButton()->IsEnabled();
        field->GetPositiveButton()->OnClick();
        return enabled;
    };
    host.Call([&] {
        command(dvSheetEditor::kCommandPercent);
        typed(u"");
        EXPECT_EQ(positive(), 0) << "an empty field cannot answer";
        typed(u"31");
        positive();
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_NE(ActivePopup<dvSheetPercent>(), nullptr) << "31 places are refused";
        EXPECT_EQ(ShownToast(), u"Enter a value from 0 to 30.");
        typed(u"30");
        EXPECT_EQ(positive(), 1);
    });
    host.Advance(50);
    host.Call([&] {
        command(dvSheetEditor::kCommandScientific);
        typed(u"3");
        positive();
    });
    host.Advance(50);
    host.Call([&] {
        command(dvSheetEditor::kCommandFraction);
        ASSERT_NE(ActivePopup<dvSheetFraction>(), nullptr);
        EXPECT_EQ(ActivePopup<dvSheetFraction>()->GetList()->GetItemNum(), 9u);
        Choose(nullptr, 3);
    });
    host.Advance(50);
    host.Call([&] {
        command(dvSheetEditor::kCommandTime);
        Choose("time3");
    });
    host.Advance(50);
    // Each answer writes its one parameter; the others stay as the format information holds
    // them (here the editor's copy: this engine keeps no cells).
    EXPECT_EQ(gSent, (std::vector<Sent>{{770, {5, 30, 0, 0, 0, 0, 0, 0}},
                                        {770, {7, 3, 0, 0, 0, 0, 0, 0}},
                                        {770, {6, 3, 0, 0, 0, 0, 0, 3}},
                                        {770, {4, 3, 0, 0, 0, 0, 2, 3}}}));
    gSent.clear();

    host.Call([&] {
        command(dvSheetEditor::kCommandPercent);
        typed(u"4");
        ActivePopup<dvSheetNumberField>()->GetNegativeButton()->OnClick();
    });
    host.Advance(50);
    host.Call([&] {
        command(dvSheetEditor::kCommandFraction);
        Click(ActivePopup<dvSheetFraction>()->GetView(), "title", "close");
    });
    host.Advance(50);
    EXPECT_TRUE(gSent.empty()) << "cancel and close send nothing";

    // The menu's row height: 1 to 1440, sent with the automatic fit off.
    host.Call([&] {
        dvWidget item;
        item.SetID("row_height");
        editor->OnMenuClicked(item);
        ASSERT_NE(ActivePopup<dvSheetRowHeight>(), nullptr);
        typed(u"1441");
        positive();
        EXPECT_NE(ActivePopup<dvSheetRowHeight>(), nullptr) << "1441 is refused";
        typed(u"300");
        positive();
    });
    host.Advance(50);
    EXPECT_EQ(gSent, (std::vector<Sent>{{782, {300, 0}}}));
}

// The choosers that act at once: each item its engine operation, an item outside the table
// its fallback (or nothing for the insert chooser), close nothing; the date picker's item
// becomes the date style of the format, the column width its size.
TEST_F(SheetDialogs, TheCellChoosersSendTheirItemsOperation)
{
    const auto halves = [](int kind, int insert) { return std::vector<int>{kind, insert, 0, 0, 0, 0, 0, 0}; };
    const struct {
        int command;
        const char* item;
        std::vector<Sent> sent;
    } rows[] = {
        {dvSheetEditor::kCommandClear, "all", {{786, {0, 0, 0, 0}}}},
        {dvSheetEditor::kCommandClear, "contents", {{784, {0, 0, 0, 0}}}},
        {dvSheetEditor::kCommandClear, "formats", {{785, {0, 0, 0, 0}}}},
        {dvSheetEditor::kCommandDeleteCells, "shift_cells_left", {{777, halves(0, 0)}}},
        {dvSheetEditor::kCommandDeleteCells, "shift_cells_up", {{777, halves(1, 0)}}},
        {dvSheetEditor::kCommandDeleteCells, "delete_entire_row", {{777, halves(2, 0)}}},
        {dvSheetEditor::kCommandDeleteCells, "delete_entire_column", {{777, halves(3, 0)}}},
        {dvSheetEditor::kCommandInsertCells, "shift_cells_right", {{777, halves(0, 1)}}},
        {dvSheetEditor::kCommandInsertCells, "shift_cells_down", {{777, halves(1, 1)}}},
        {dvSheetEditor::kCommandInsertCells, "entire_row", {{777, halves(2, 1)}}},
        {dvSheetEditor::kCommandInsertCells, "entire_column", {{777, halves(3, 1)}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        gSent.clear();
        host.Call([&] {
            editor->OnCommand(static_cast<E_DV_COMMAND>(row.command), 0);
            Choose<dvChooserPopup>(row.item);
        });
        host.Advance(50);
        host.Call([&] { EXPECT_EQ(ActivePopup<dvChooserPopup>(), nullptr) << "the chooser closes"; });
        EXPECT_EQ(gSent, row.sent);
    }
    gSent.clear();
    host.Call([&] {
        editor->OnCommand(static_cast<E_DV_COMMAND>(dvSheetEditor::kCommandInsertCells), 0);
        Click(ActivePopup<dvChooserPopup>()->GetView(), "popup_title_layout", "popup_close_button");
    });
    host.Advance(50);
    host.Call([&] {
        editor->OnCommand(static_cast<E_DV_COMMAND>(dvSheetEditor::kCommandDate), 0);
        Choose("date5");
    });
    host.Advance(50);
    host.Call([&] {
        dvWidget item;
        item.SetID("column_width");
        editor->OnMenuClicked(item);
        auto* width = ActivePopup<dvSheetColumnWidth>();
        ASSERT_NE(width, nullptr);
        width->GetField()->SetEditText(reinterpret_cast<const uint16_t*>(u"120"));
        width->GetPositiveButton()->OnClick();
    });
    host.Advance(50);
    EXPECT_EQ(gSent, (std::vector<Sent>{{770, {3, 0, 0, 0, 0, 4, 0, 0}}, {783, {120, 0}}}));
}

// The format dialogs' small choosers answer: 31 decimal places 0 to 30, the negative styles
// 0 to 4, and each currency item the value shown by its symbol ("symbol1" 2, "symbol2" 1).
TEST_F(SheetDialogs, TheFormatChoosersAnswerTheirValues)
{
    struct Answer final : dvIPopupEventListener {
        int OnPopupPositive(const dvWidget& button) override
        {
            values.push_back(dvFormat::AnswerOf(button, -1));
            return 1;
        }
        int OnPopupNegative(const dvWidget&) override { return 0; }
        int OnPopupNeutral(const dvWidget&) override { return 0; }
        std::vector<long> values;
    } answer;
    const auto open = [&](auto* picker) {
        ASSERT_EQ(picker->Create(editor), 1);
        picker->ShowWindow(1, 1);
        picker->SetPopupEventListener(&answer);
    };
    host.Call([&] {
        auto* decimal = new dvSheetDecimal;
        open(decimal);
        ASSERT_EQ(decimal->GetList()->GetItemNum(), 31u);
        EXPECT_EQ(TextOf(decimal->GetList()->GetItem(30)), u"30");
        Choose(nullptr, 30);
    });
    host.Advance(50);
    for (const char* item : {"number1", "number5"}) {
        host.Call([&] {
            open(new dvSheetNegative);
            Choose(item);
        });
        host.Advance(50);
    }
    for (const char* item : {"symbol1", "symbol2", "symbol6"}) {
        host.Call([&] {
            open(new dvSheetSymbol);
            Choose(item);
        });
        host.Advance(50);
    }
    EXPECT_EQ(answer.values, (std::vector<long>{30, 0, 4, 2, 1, 6}));
}

// The number format through its controls: the decimal chooser's 4 places, the separator
// turned on, the negative chooser's third style, shown as they are chosen; a cancelled
// chooser changes nothing; the editor sends the dialog's whole format as a number format.
TEST_F(SheetDialogs, TheNumberFormatSendsItsPlacesSeparatorAndNegativeStyle)
{
    host.Call([&] {
        editor->OnCommand(static_cast<E_DV_COMMAND>(dvSheetEditor::kCommandNumber), 0);
        auto* number = ActivePopup<dvSheetNumber>();
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(TextOf(dvFormat::PartOf(number->GetView(), "decimal", "selected_text")), u"0");
        number->GetView()->FindWidgetById("decimal")->OnClick();
        Choose(nullptr, 4);
    });
    host.Advance(50);
    host.Call([&] {
        auto* number = ActivePopup<dvSheetNumber>();
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(TextOf(dvFormat::PartOf(number->GetView(), "decimal", "selected_text")), u"4");
        number->GetView()->FindWidgetById("decimal")->OnClick();
        Click(ActivePopup<dvSheetDecimal>()->GetView(), "title", "close");
    });
    host.Advance(50);
    host.Call([&] {
        auto* number = ActivePopup<dvSheetNumber>();
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(TextOf(dvFormat::PartOf(number->GetView(), "decimal", "selected_text")), u"4")
            << "a cancelled chooser leaves the places";
        number->GetView()->FindWidgetById("separator")->OnClick();
        EXPECT_TRUE(number->GetView()->FindWidgetById("separator")->IsSelected());
        number->GetView()->FindWidgetById("negnumber")->OnClick();
        Choose("number3");
    });
    host.Advance(50);
    host.Call([&] {
        auto* number = ActivePopup<dvSheetNumber>();
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(TextOf(dvFormat::PartOf(number->GetView(), "negnumber", "selected_text")), u"1234.10");
        number->GetPositiveButton()->OnClick();
    });
    host.Advance(50);
    EXPECT_EQ(gSent, (std::vector<Sent>{{770, {1, 4, 1, 0, 2, 0, 0, 0}}}));
}

// Over the sheet the font form reads the sheet's format record: face, size, colour and the
// four style bytes as bold, italic, underline and strikeout flags; "ok" sends the font
// request the sheet editor takes.
TEST_F(SheetDialogs, TheFontFormReadsTheSheetsFormat)
{
    AnswerSheetRecords();
    host.Call([&] {
        auto* form = dynamic_cast<dvFont*>(editor->OpenDialog(dvSheetDialog::kFont));
        ASSERT_NE(form, nullptr);
        const _tagEV_GUI_FONT_ATT_INFO& info = form->GetInfo();
        EXPECT_STREQ(info.faceName, "Arial");
        EXPECT_EQ(info.size, 11);
        EXPECT_EQ(info.colour, 0xFF0000);
        EXPECT_EQ(info.style, 0x400u | 0x80u) << "bold and struck out";
        EXPECT_EQ(info.mask, 0u);
        EXPECT_TRUE(form->GetView()->FindViewGroupById("content")->FindWidgetById("btn_font_style_01")->IsSelected());
        gSent.clear();
        Click(form->GetView(), "ok_cancel_view", "ok");
        ASSERT_EQ(gSent.size(), 1U);
        EXPECT_EQ(gSent[0].code, 289);
    });
}

// Over the sheet fill and borders reads the format record's borders and fill and offers the
// inner horizontal line of a range of three rows, not the vertical one of its one column;
// "ok" sends the fill chosen (768) and then the borders in the sheet's border request (299:
// the style word, the colours from left); untouched, it sends nothing, nor does cancel.
TEST_F(SheetDialogs, FillAndBordersSendTheSheetsRequests)
{
    AnswerSheetRecords();
    host.Call([&] {
        auto* form = dynamic_cast<dvFillBorders*>(editor->OpenDialog(dvSheetDialog::kFillBorders));
        ASSERT_NE(form, nullptr);
        dvViewGroup* content = form->GetView()->FindViewGroupById("content");
        EXPECT_TRUE(content->FindWidgetById("btn_border_horz")->IsVisible()) << "three rows";
        EXPECT_FALSE(content->FindWidgetById("btn_border_vert")->IsVisible()) << "one column";
        EXPECT_EQ(form->GetStyle(0), 1) << "left";
        EXPECT_EQ(form->GetStyle(1), 1) << "top";
        EXPECT_EQ(form->GetValues().fill, 0x00FF00);
        gSent.clear();
        Click(form->GetView(), "ok_cancel_view", "ok");
        EXPECT_TRUE(gSent.empty()) << "nothing chosen, nothing sent";
    });
    host.Advance(50);
    host.Call([&] {
        auto* form = dynamic_cast<dvFillBorders*>(editor->OpenDialog(dvSheetDialog::kFillBorders));
        ASSERT_NE(form, nullptr);
        Click(form->GetView(), "content", "btn_border_bottom");
        Click(form->GetView(), "content", "btn_fill_color");
        auto* selector = ActivePopup<dvColorSelectorDialog>();
        ASSERT_NE(selector, nullptr);
        InGroup(selector->GetView(), "content", "color_1_3")->OnClick();
        gSent.clear();
        Click(form->GetView(), "ok_cancel_view", "ok");
        ASSERT_EQ(gSent.size(), 2U);
        EXPECT_EQ(gSent[0], (Sent{768, {1, 0x0000FF, 0, 0}})) << "the fill first";
        EXPECT_EQ(gSent[1].code, 299);
        EXPECT_EQ(gSent[1].values[2], 0x110100) << "the bottom added to the left and top";
        EXPECT_EQ(gSent[1].values[3], 0x000000) << "left's colour";
    });
    host.Advance(50);
    host.Call([&] {
        auto* form = dynamic_cast<dvFillBorders*>(editor->OpenDialog(dvSheetDialog::kFillBorders));
        ASSERT_NE(form, nullptr);
        Click(form->GetView(), "content", "btn_border_bottom");
        gSent.clear();
        Click(form->GetView(), "ok_cancel_view", "cancel");
        EXPECT_TRUE(gSent.empty()) << "cancel sends nothing";
    });
}

}  // namespace
}  // namespace sheet_dialogs_test
