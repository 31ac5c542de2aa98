// The sheet editor's dialogs over the engine's requests as the engine receives them: the sort
// form's keys, orders and direction through its pickers and the one sort they send, cancel
// sending nothing; the key texts of columns and rows; the sheet list's jumps, renames, moves,
// deletions and protections over a book of three sheets; the currency, alignment, chart and
// function dialogs through their controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "dialog_clicks.h"
#include "document_fixture.h"
#include "engine/gui_events.h"
#include "engine/results.h"
#include "painter/painter.h"
#include "painter/word_editor_slots.h"
#include "ui/dvAlignment.h"
#include "ui/dvColorSelectorDialog.h"
#include "ui/dvFillBorders.h"
#include "ui/dvFont.h"
#include "ui/dvFormatControls.h"
#include "ui/dvInsertChart.h"
#include "ui/dvInsertFunction.h"
#include "ui/dvMsgBox.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/dvSheetCellChoosers.h"
#include "ui/dvSheetEditor.h"
#include "ui/dvSheetFormatPickers.h"
#include "ui/dvSheetNumber.h"
#include "ui/dvSheetList.h"
#include "ui/dvSheetNumberField.h"
#include "ui/dvSheetRecords.h"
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
    std::string text = {};
    bool operator==(const Sent&) const = default;
};
void PrintTo(const Sent& sent, std::ostream* out)
{
    *out << sent.code << " {";
    for (int value : sent.values) {
        *out << " " << value;
    }
    *out << " } \"" << sent.text << "\"";
}
std::vector<Sent> gSent;
// The frame's answer to a name another sheet has.
constexpr int32_t xlsNameTaken = -1;

// The editor the engine answers a sheet edit to inside its request, as an idle engine does,
// and the frame's result it answers with.
dvSheetEditor* gAnsweredInTheRequest = nullptr;
int32_t gAnswerInTheRequest = 1;

int RecordRequest(const FennikRequest* request, size_t size, FennikResultCallback)
{
    Sent sent{request->requestCode, {}, {}};
    if (sent.code == 773) {
        const auto* edit = reinterpret_cast<const FennikSheetEditRequest*>(request);
        sent.values = {edit->kind, edit->values[0], edit->values[1], edit->values[2]};
        sent.text = edit->text != nullptr ? edit->text : "";
        if (gAnsweredInTheRequest != nullptr) {
            constexpr int kSheetCommandResult = 18;
            _tagFENNIKSHEETEDITORRESULT block{};
            block.code = gAnswerInTheRequest;
            gAnsweredInTheRequest->OnEVCompMsgProcess(kSheetCommandResult, 773, reinterpret_cast<intptr_t>(&block));
        }
    } else if (sent.code == 790) {
        const auto* chart = reinterpret_cast<const FennikChartRequest*>(request);
        sent.values = {chart->chartType, chart->range[0], chart->range[1], chart->range[2],
                       chart->range[3],  chart->value36,  chart->value320};
        sent.text = std::string(chart->title) + "|" + chart->xTitle + "|" + chart->yTitle;
    } else if (size == sizeof(FennikWordsRequest)) {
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

// A book of sheets as the engine's sheet editor reports it: names, protection and the sheet
// shown; the active cell's format (its alignment) and the selection; the selected chart.
struct Book {
    std::vector<std::pair<std::string, bool>> sheets;
    int current = 0;
    int16_t horizontal = 0;
    int16_t vertical = 0;
    int32_t selection[4] = {1, 0, 4, 2};  // A2:C5
    bool chart = false;
} gBook;

int SheetCount() { return static_cast<int>(gBook.sheets.size()); }
int CurrentSheet() { return gBook.current; }
int SheetNames(char** names)
{
    for (size_t k = 0; k < gBook.sheets.size(); ++k) {
        std::snprintf(names[k], 94, "%s", gBook.sheets[k].first.c_str());
    }
    return 1;
}
int SheetInfo(void* record, int index)
{
    auto* info = static_cast<_tagEV_SHEET_INFO*>(record);
    if (index < 0 || index >= SheetCount()) {
        return 0;
    }
    // The sheet's name first, as the frame fills the record, then its protection.
    std::snprintf(reinterpret_cast<char*>(info->bytes), 94, "%s",
                  gBook.sheets[static_cast<size_t>(index)].first.c_str());
    info->bytes[94] = gBook.sheets[static_cast<size_t>(index)].second ? 1 : 0;
    return 1;
}
template <class T>
void Put(void* record, size_t at, T value)
{
    std::memcpy(static_cast<uint8_t*>(record) + at, &value, sizeof value);
}
int FormatInfo(void* record)
{
    std::memset(record, 0, sizeof(_tagEV_SHEET_FORMAT_INFO));
    Put(record, 16, gBook.horizontal);
    Put(record, 18, gBook.vertical);
    return 1;
}
int CellInfo(void* record)
{
    std::memset(record, 0, sizeof(_tagEV_SHEET_CELL_INFO));
    for (size_t k = 0; k < 4; ++k) {
        Put(record, 100 + 4 * k, gBook.selection[k]);
    }
    return 1;
}
// A line chart titled "Sales" (axes "Month", "Units"), its legend on the left.
int ChartInfo(void* record)
{
    if (!gBook.chart) {
        return 0;
    }
    std::memset(record, 0, sizeof(_tagEV_GUI_SHEET_CHART_EVENT));
    Put(record, 2, int16_t{3});
    auto* bytes = static_cast<char*>(record);
    std::snprintf(bytes + 38, 94, "Sales");
    std::snprintf(bytes + 132, 94, "Month");
    std::snprintf(bytes + 226, 94, "Units");
    Put(record, 320, int16_t{1});
    return 1;
}

class SheetBook : public SheetDialogs {
protected:
    void SetUp() override
    {
        SheetDialogs::SetUp();
        gBook = Book{};
        gBook.sheets = {{"North", false}, {"South", true}, {"East", false}};
        WordEditorCommands commands;
        commands.getVisibleSheetCount = SheetCount;
        commands.getCurrentVisibleSheetIndex = CurrentSheet;
        commands.getSheetNameList = SheetNames;
        commands.getSheetInfo = SheetInfo;
        commands.getFormatInfo = FormatInfo;
        commands.getCellInfo = CellInfo;
        commands.getChartInfo = ChartInfo;
        RegisterWordEditorCommands(&commands);
    }
    void Menu(const char* id)
    {
        dvWidget item;
        item.SetID(id);
        editor->OnMenuClicked(item);
    }
    dvSheetList* OpenList()
    {
        Menu("sheetlist");
        return editor->GetSheetList();
    }
    static std::vector<std::u16string> Titles(dvListView* list)
    {
        std::vector<std::u16string> titles;
        for (unsigned long k = 0; k < list->GetItemNum(); ++k) {
            titles.push_back(TextOf(list->GetItem(k)->FindWidgetById("title")));
        }
        return titles;
    }
    static dvWidget* Part(dvListView* list, unsigned long row, const char* id)
    {
        return list->GetItem(row)->FindWidgetById(id);
    }
    // The engine's answer to a sheet edit as the proxy tells the sheet editor its result record:
    // the frame's result in the record's block.
    void AnswerSheetEdit(int32_t code)
    {
        constexpr int kSheetCommandResult = 18;
        _tagFENNIKSHEETEDITORRESULT block{};
        block.code = code;
        editor->OnEVCompMsgProcess(kSheetCommandResult, 773, reinterpret_cast<intptr_t>(&block));
    }
    // A long touch on the row `index` of the list.
    static void Hold(dvSheetList* sheets, unsigned long index)
    {
        const auto* item = dynamic_cast<const dvListItem*>(sheets->GetList()->GetItem(index)->GetUserData());
        ASSERT_NE(item, nullptr);
        sheets->OnListItemLongTouchDown(*item, dvTouchEventInfo(dvTouchEventInfo::kLongTouch, 0, 0));
    }
    dvWidget* MenuItem(const char* id) const
    {
        dvPopupWindow* menu = manager->GetActiveContextMenu();
        return menu != nullptr ? InGroup(menu->GetView(), "content", id) : nullptr;
    }
    // `text` in the field, told to its listener as typing would.
    static void Typed(dvEditTextWidget* field, const std::u16string& text, dvIEditEventListener* listener = nullptr)
    {
        ASSERT_NE(field, nullptr);
        field->DeleteCharData();
        field->SetEditText(reinterpret_cast<const uint16_t*>(text.c_str()));
        if (listener != nullptr) {
            listener->OnAfterTextChange(field);
        }
    }
};

// The list shows each sheet's name and lock; a protected sheet's long touch opens no menu;
// a rename takes the field's name (an empty field cannot answer); a drop moves the sheet and
// its row (a drop on itself nothing); a confirmed deletion deletes it; a tap shows the sheet.
TEST_F(SheetBook, TheSheetListRenamesMovesDeletesAndShowsSheets)
{
    host.Call([&] {
        dvSheetList* sheets = OpenList();
        ASSERT_NE(sheets, nullptr);
        dvListView* list = sheets->GetList();
        EXPECT_EQ(Titles(list), (std::vector<std::u16string>{u"North", u"South", u"East"}));
        EXPECT_FALSE(Part(list, 0, "protect")->IsSelected());
        EXPECT_TRUE(Part(list, 1, "protect")->IsSelected());

        Hold(sheets, 1);
        EXPECT_EQ(manager->GetActiveContextMenu(), nullptr) << "a protected sheet keeps its name";
        Hold(sheets, 0);
        ASSERT_NE(MenuItem("delete"), nullptr);
        EXPECT_TRUE(MenuItem("delete")->IsEnabled());
        sheets->OnMenuClicked(*MenuItem("rename"));
        auto* rename = ActivePopup<dvSheetRename>();
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(EditTextOf(rename->GetField()), u"North");
        Typed(rename->GetField(), u"", rename);
        EXPECT_FALSE(rename->GetPositiveButton()->IsEnabled());
        Typed(rename->GetField(), u"Nord-Ost", rename);
        rename->GetPositiveButton()->OnClick();
        EXPECT_EQ(TextOf(Part(list, 0, "title")), u"North") << "not before the engine takes it";
        AnswerSheetEdit(1);
        EXPECT_EQ(TextOf(Part(list, 0, "title")), u"Nord-Ost");
    });
    host.Advance(50);
    host.Call([&] {
        dvSheetList* sheets = editor->GetSheetList();
        ASSERT_NE(sheets, nullptr);
        dvListView* list = sheets->GetList();
        const dvTouchEventInfo at(dvTouchEventInfo::kTouchUp, 0, 0);
        sheets->OnDrop(*list->GetItem(2), list->GetItem(2), at);
        sheets->OnDrop(*list->GetItem(0), list->GetItem(2), at);
        EXPECT_EQ(Titles(list), (std::vector<std::u16string>{u"South", u"East", u"Nord-Ost"}));
        Hold(sheets, 1);
        sheets->OnMenuClicked(*MenuItem("delete"));
        ASSERT_NE(ActivePopup<dvMsgBox>(), nullptr);
        ActivePopup<dvMsgBox>()->GetPositiveButton()->OnClick();
    });
    host.Advance(50);
    EXPECT_EQ(gSent, (std::vector<Sent>{{773, {3, 0, 0, 0}, "Nord-Ost"}, {773, {4, 0, 1, 2}}, {773, {2, 1, 0, 0}}}));
    gSent.clear();
    host.Call([&] {
        dvSheetList* sheets = editor->GetSheetList();
        ASSERT_NE(sheets, nullptr);
        // The list is made again from the engine's book after a deletion.
        EXPECT_EQ(sheets->GetSheetCount(), 3);
        dialog_clicks::Choose(sheets->GetList(), nullptr, 2);
    });
    host.Advance(50);
    host.Call([&] { EXPECT_EQ(editor->GetSheetList(), nullptr) << "a tap closes the list"; });
    EXPECT_EQ(gSent, (std::vector<Sent>{{11, {0, 3, 0, 0}}}));
}

// A rename the engine refuses (a name taken, a protected sheet) leaves the row its old name;
// the answers come in the order of the edits, a move's before the rename's.
TEST_F(SheetBook, ARenameTheEngineRefusesKeepsTheRowsName)
{
    host.Call([&] {
        dvSheetList* sheets = OpenList();
        ASSERT_NE(sheets, nullptr);
        dvListView* list = sheets->GetList();
        const dvTouchEventInfo at(dvTouchEventInfo::kTouchUp, 0, 0);
        sheets->OnDrop(*list->GetItem(0), list->GetItem(1), at);
        Hold(sheets, 2);
        sheets->OnMenuClicked(*MenuItem("rename"));
        auto* rename = ActivePopup<dvSheetRename>();
        ASSERT_NE(rename, nullptr);
        Typed(rename->GetField(), u"South", rename);
        rename->GetPositiveButton()->OnClick();
        AnswerSheetEdit(1);
        EXPECT_EQ(TextOf(Part(list, 2, "title")), u"East") << "the move's answer";
        AnswerSheetEdit(xlsNameTaken);
        EXPECT_EQ(Titles(list), (std::vector<std::u16string>{u"South", u"North", u"East"}));
        AnswerSheetEdit(1);
        EXPECT_EQ(TextOf(Part(list, 2, "title")), u"East") << "an answer to nothing the list sent";
    });
}

// The engine answers a sheet edit inside its request when it is idle (the app's case): the
// rename shows at once, a refused one keeps the row's name, and no answer is left waiting
// for a later one to take.
TEST_F(SheetBook, ARenameAnsweredInsideItsRequestShowsAtOnce)
{
    host.Call([&] {
        gAnsweredInTheRequest = editor;
        dvSheetList* sheets = OpenList();
        ASSERT_NE(sheets, nullptr);
        dvListView* list = sheets->GetList();
        const auto renameFirst = [&](const char16_t* name) {
            Hold(sheets, 0);
            sheets->OnMenuClicked(*MenuItem("rename"));
            auto* rename = ActivePopup<dvSheetRename>();
            ASSERT_NE(rename, nullptr);
            Typed(rename->GetField(), name, rename);
            rename->GetPositiveButton()->OnClick();
        };
        renameFirst(u"Plan");
        EXPECT_EQ(TextOf(Part(list, 0, "title")), u"Plan");
        gAnswerInTheRequest = xlsNameTaken;
        renameFirst(u"South");
        EXPECT_EQ(TextOf(Part(list, 0, "title")), u"Plan") << "refused";
        gAnsweredInTheRequest = nullptr;
        gAnswerInTheRequest = 1;
        AnswerSheetEdit(1);
        EXPECT_EQ(Titles(list), (std::vector<std::u16string>{u"Plan", u"South", u"East"}))
            << "no rename left for a later answer";
    });
    gAnsweredInTheRequest = nullptr;
    gAnswerInTheRequest = 1;
}

// The last sheet cannot be deleted; a rename cancelled renames nothing, the field takes no
// more than a sheet name's 31 characters, and a name with a character no sheet name holds
// cannot be confirmed.
TEST_F(SheetBook, AOneSheetBookOffersNoDeletionAndACancelledRenameSendsNothing)
{
    gBook.sheets = {{"Only", false}};
    host.Call([&] {
        dvSheetList* sheets = OpenList();
        ASSERT_NE(sheets, nullptr);
        Hold(sheets, 0);
        ASSERT_NE(MenuItem("delete"), nullptr);
        EXPECT_FALSE(MenuItem("delete")->IsEnabled());
        sheets->OnMenuClicked(*MenuItem("rename"));
        auto* rename = ActivePopup<dvSheetRename>();
        ASSERT_NE(rename, nullptr);
        Typed(rename->GetField(), std::u16string(40, u'x'), rename);
        EXPECT_LE(rename->GetField()->GetEditTextLen(), 31);
        // A name no sheet can hold would leave a book that does not open.
        for (const std::u16string name : {u"Q1/Q2", u"a:b", u"[x]", u"what?", u"a*", u"back\\slash"}) {
            Typed(rename->GetField(), name, rename);
            EXPECT_FALSE(rename->GetPositiveButton()->IsEnabled()) << std::string(name.begin(), name.end());
            rename->GetPositiveButton()->OnClick();
            EXPECT_EQ(ActivePopup<dvSheetRename>(), rename) << "refused, the popup stays";
        }
        rename->GetNegativeButton()->OnClick();
    });
    host.Advance(50);
    EXPECT_TRUE(gSent.empty());
}

// The current sheet's lock toggles its protection at once; another sheet's moves to it first,
// shows the progress box, and toggles only once the engine has reported the new page and
// returned from that report.
TEST_F(SheetBook, ALockProtectsTheCurrentSheetAtOnceAndAnotherAfterMovingToIt)
{
    host.Call([&] {
        dvSheetList* sheets = OpenList();
        ASSERT_NE(sheets, nullptr);
        Part(sheets->GetList(), 0, "protect")->OnClick();
        EXPECT_TRUE(Part(sheets->GetList(), 0, "protect")->IsSelected());
        EXPECT_EQ(sheets->GetProgressBox(), nullptr);
        Part(sheets->GetList(), 2, "protect")->OnClick();
        EXPECT_NE(sheets->GetProgressBox(), nullptr);
    });
    EXPECT_EQ(gSent, (std::vector<Sent>{{776, {0, 0, 0, 0}}, {11, {0, 3, 0, 0}}}));
    gSent.clear();
    host.Call([&] {
        gBook.current = 2;
        editor->UpdateViewScreen(dvSheetEditor::kPageShown, nullptr, 0, 0);
    });
    EXPECT_TRUE(gSent.empty()) << "not while the engine answers the move";
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(editor->GetSheetList()->GetProgressBox(), nullptr);
        // A page shown with nothing waiting sends nothing.
        editor->UpdateViewScreen(dvSheetEditor::kPageShown, nullptr, 0, 0);
    });
    host.Advance(50);
    EXPECT_EQ(gSent, (std::vector<Sent>{{776, {0, 0, 0, 0}}}));
}

// After a drop each lock protects the sheet now at its row: the first sheet dropped on the
// third place, the second row's lock is the sheet that was third before.
TEST_F(SheetBook, ALockAfterADropProtectsTheSheetOfItsRow)
{
    host.Call([&] {
        dvSheetList* sheets = OpenList();
        ASSERT_NE(sheets, nullptr);
        dvListView* list = sheets->GetList();
        sheets->OnDrop(*list->GetItem(0), list->GetItem(2), dvTouchEventInfo(dvTouchEventInfo::kTouchUp, 0, 0));
        Part(list, 1, "protect")->OnClick();
    });
    EXPECT_EQ(gSent, (std::vector<Sent>{{773, {4, 0, 1, 2}}, {11, {0, 2, 0, 0}}}));
}

// The viewer's picker lists the sheets; a tap shows one and closes it.
TEST_F(SheetBook, TheViewersSheetPickerShowsTheTappedSheet)
{
    host.Call([&] {
        auto* picker = dvOpenCreated(new dvSheetList_Popup, editor);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->GetSheetCount(), 3);
        EXPECT_EQ(TextOf(picker->GetList()->GetItem(1)), u"South");
        dialog_clicks::Choose(picker->GetList(), nullptr, 1);
    });
    host.Advance(50);
    host.Call([&] { EXPECT_EQ(ActivePopup<dvSheetList_Popup>(), nullptr); });
    EXPECT_EQ(gSent, (std::vector<Sent>{{11, {0, 2, 0, 0}}}));
}

// The currency format through its rows: no symbol shows "None"; the symbol chooser's first
// item shows the first symbol and holds the value 2; places and the negative style as the
// number format's; the whole format goes as a currency format.
TEST_F(SheetBook, TheCurrencyFormatSendsItsPlacesSymbolAndNegativeStyle)
{
    const auto shown = [&](const char* row) {
        auto* currency = ActivePopup<dvSheetCurrency>();
        return currency != nullptr ? TextOf(dvFormat::PartOf(currency->GetView(), row, "selected_text")) : u"(closed)";
    };
    const auto open = [&](const char* row) {
        auto* currency = ActivePopup<dvSheetCurrency>();
        ASSERT_NE(currency, nullptr);
        currency->GetView()->FindWidgetById(row)->OnClick();
    };
    host.Call([&] {
        editor->OnCommand(static_cast<E_DV_COMMAND>(dvSheetEditor::kCommandCurrency), 0);
        EXPECT_EQ(shown("symbol"), u"None");
        open("symbol");
        Choose("symbol1");
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(shown("symbol"), u"$");
        EXPECT_EQ(dvSheetFormatFields::From(ActivePopup<dvSheetCurrency>()->GetFormat()).format[3], 2);
        open("decimal");
        Choose(nullptr, 2);
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(shown("decimal"), u"2");
        open("negnumber");
        Choose("number5");
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(shown("negnumber"), u"(1234.10)");
        ActivePopup<dvSheetCurrency>()->GetPositiveButton()->OnClick();
    });
    host.Advance(50);
    EXPECT_EQ(gSent, (std::vector<Sent>{{770, {2, 2, 0, 2, 4, 0, 0, 0}}}));
    for (const auto& [symbol, text] : std::vector<std::pair<int, std::string>>{
             {0, "NONE"}, {1, "CURRENCY_SYMBOL2"}, {2, "CURRENCY_SYMBOL1"}, {6, "CURRENCY_SYMBOL6"}, {7, "NONE"}}) {
        EXPECT_EQ(dvSheetCurrency::SymbolText(symbol), text) << symbol;
    }
}

// The alignment form starts from the cells' alignments; confirmed untouched it sends them,
// and a chosen button is the only one chosen in its row.
TEST_F(SheetBook, TheAlignmentFormSendsWhatItShowsChosen)
{
    gBook.horizontal = 266;
    gBook.vertical = 271;
    const auto open = [&] {
        dvWidget button;
        button.SetID("alignment");
        editor->OnWidgetClicked(button);
        gSent.clear();  // the cell edit ended by the button
        return dynamic_cast<dvAlignment*>(manager->GetActiveForm());
    };
    host.Call([&] {
        dvAlignment* form = open();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(InGroup(form->GetView(), "content", "alignment_center")->IsSelected());
        EXPECT_TRUE(InGroup(form->GetView(), "content", "vertical_bottom")->IsSelected());
        Click(form->GetView(), "ok_cancel_view", "ok");
    });
    host.Advance(50);
    EXPECT_EQ(gSent, (std::vector<Sent>{{769, {266, 271, 0, 0}}}));
    host.Call([&] {
        dvAlignment* form = open();
        ASSERT_NE(form, nullptr);
        Click(form->GetView(), "content", "alignment_right");
        Click(form->GetView(), "content", "vertical_top");
        EXPECT_FALSE(InGroup(form->GetView(), "content", "alignment_center")->IsSelected());
        EXPECT_TRUE(InGroup(form->GetView(), "content", "alignment_right")->IsSelected());
        EXPECT_FALSE(InGroup(form->GetView(), "content", "vertical_bottom")->IsSelected());
        Click(form->GetView(), "ok_cancel_view", "ok");
    });
    host.Advance(50);
    EXPECT_EQ(gSent, (std::vector<Sent>{{769, {267, 269, 0, 0}}}));
    host.Call([&] {
        dvAlignment* form = open();
        ASSERT_NE(form, nullptr);
        Click(form->GetView(), "ok_cancel_view", "cancel");
    });
    host.Advance(50);
    EXPECT_TRUE(gSent.empty()) << "cancel sends nothing";
}

// The toolbar's "font" opens the font form in the sheet's layout, "fill_border" fill and
// borders.
TEST_F(SheetBook, TheFontAndFillButtonsOpenTheFormatForms)
{
    for (const char* id : {"font", "fill_border"}) {
        host.Call([&] {
            dvWidget button;
            button.SetID(id);
            editor->OnWidgetClicked(button);
            dvForm* form = manager->GetActiveForm();
            if (std::string(id) == "font") {
                EXPECT_NE(dynamic_cast<dvFont*>(form), nullptr);
            } else {
                EXPECT_NE(dynamic_cast<dvFillBorders*>(form), nullptr);
            }
            ASSERT_NE(form, editor);
            form->Close();
        });
        host.Advance(50);
    }
}

// The chart form: one type chosen at a time, the optional settings behind "more", the legend
// chosen in its popup; "ok" sends the selection's chart with the typed titles. Editing a
// chart fills the form with the chart's settings; a legend position without a name shows no
// text.
TEST_F(SheetBook, TheChartFormSendsItsTypeTitlesAndLegendForTheSelection)
{
    host.Call([&] {
        editor->OnCommand(static_cast<E_DV_COMMAND>(dvSheetEditor::kCommandInsertChart), 0);
        auto* chart = dynamic_cast<dvInsertChart*>(manager->GetActiveForm());
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->ChartType(), 0);
        EXPECT_FALSE(InGroup(chart->GetView(), "content", "edittext_title")->IsVisible());
        EXPECT_EQ(TextOf(dvFormat::PartOf(chart->GetContent(), "btn_legend", "selected_text")), u"Right");
        Click(chart->GetView(), "content", "chart_03");
        EXPECT_FALSE(InGroup(chart->GetView(), "content", "chart_01")->IsSelected());
        EXPECT_EQ(chart->ChartType(), 2);
        Click(chart->GetView(), "content", "more");
        EXPECT_TRUE(InGroup(chart->GetView(), "content", "edittext_title")->IsVisible());
        Typed(dynamic_cast<dvEditTextWidget*>(InGroup(chart->GetView(), "content", "edittext_title")), u"Share");
        Click(chart->GetView(), "content", "btn_legend");
        Choose<dvChooserPopup>("on_bottom");
    });
    host.Advance(50);
    host.Call([&] {
        auto* chart = dynamic_cast<dvInsertChart*>(manager->GetActiveForm());
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->GetLegend(), 4);
        EXPECT_EQ(TextOf(dvFormat::PartOf(chart->GetContent(), "btn_legend", "selected_text")), u"Bottom");
        chart->SetLegend(9);
        EXPECT_EQ(TextOf(dvFormat::PartOf(chart->GetContent(), "btn_legend", "selected_text")), u"");
        chart->SetLegend(4);
        Click(chart->GetView(), "ok_cancel_view", "ok");
    });
    host.Advance(50);
    EXPECT_EQ(gSent, (std::vector<Sent>{{790, {2, 1, 0, 4, 2, 1, 4}, "Share||"}}));

    gBook.chart = true;
    host.Call([&] {
        Menu("edit_chart");
        auto* chart = dynamic_cast<dvInsertChart*>(manager->GetActiveForm());
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->ChartType(), 3);
        EXPECT_EQ(EditTextOf(dynamic_cast<dvEditTextWidget*>(InGroup(chart->GetView(), "content", "edittext_title"))),
                  u"Sales");
        EXPECT_EQ(EditTextOf(dynamic_cast<dvEditTextWidget*>(InGroup(chart->GetView(), "content", "edittext_y_axis"))),
                  u"Units");
        EXPECT_EQ(chart->GetLegend(), 1);
        Click(chart->GetView(), "ok_cancel_view", "cancel");
    });
}

// The function table: each category's share, all 226 by name; every category's list offers
// all of its functions (a function whose texts the pack lacked would be left out).
TEST_F(SheetBook, TheFunctionTableHoldsEachCategoryAndEveryTextIsInThePack)
{
    const int sizes[] = {226, 15, 49, 12, 77, 17, 12, 22, 6, 16};
    host.Call([&] {
        for (int category = 0; category <= dvSheetFunctions::kCategories; ++category) {
            EXPECT_EQ(dvSheetFunctions::OfCategory(category).size(), static_cast<size_t>(sizes[category])) << category;
            auto* list = dvOpenCreated(new dvInsertFunctionSub, editor, category);
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetList()->GetItemNum(), static_cast<unsigned long>(sizes[category])) << category;
            list->Close();
        }
        const auto all = dvSheetFunctions::OfCategory(0);
        EXPECT_EQ(all.front().nameId, "FUNCTION_MATH_ABS");
        EXPECT_EQ(all.back().nameId, "FUNCTION_STATISTICAL_ZTEST");
        EXPECT_EQ(dvSheetFunctions::OfCategory(2)[11].nameId, "FUNCTION_MATH_COUNTIF");
        EXPECT_TRUE(dvSheetFunctions::OfCategory(10).empty());
    });
}

// Typing narrows the math functions by their start, whatever the case; a shorter text starts
// over from the whole category; SUM chosen answers "=SUM()" with the caret between the
// parentheses, and the editor's function bar takes it.
TEST_F(SheetBook, TheFunctionSearchNarrowsAndTheChosenFunctionFillsTheFunctionBar)
{
    const std::vector<std::u16string> su = {u"SUBTOTAL", u"SUM",      u"SUMIF",    u"SUMPRODUCT",
                                            u"SUMSQ",    u"SUMX2MY2", u"SUMX2PY2", u"SUMXMY2"};
    host.Call([&] {
        editor->OnCommand(static_cast<E_DV_COMMAND>(dvSheetEditor::kCommandInsertFunction), 0);
        EXPECT_EQ(editor->GetPendingDialog(), dvSheetEditor::kPendingFunction);
        Choose<dvChooserPopup>("math");
        auto* functions = ActivePopup<dvInsertFunctionSub>();
        ASSERT_NE(functions, nullptr);
        EXPECT_EQ(functions->GetList()->GetItemNum(), 49u);
        Typed(functions->GetSearch(), u"su", functions);
        EXPECT_EQ(functions->ShownNames(), su);
        EXPECT_EQ(functions->GetList()->GetItemNum(), su.size());
        EXPECT_EQ(TextOf(functions->GetList()->GetItem(1)->FindWidgetById("function_name")), u"SUM");
        Typed(functions->GetSearch(), u"Sum", functions);
        EXPECT_EQ(functions->ShownNames(), std::vector<std::u16string>(su.begin() + 1, su.end()));
        Typed(functions->GetSearch(), u"s", functions);
        EXPECT_EQ(functions->ShownNames().size(), 12u) << "SIGN to TRUNC's S-names, rebuilt";
        Typed(functions->GetSearch(), u"sum", functions);
        Choose<dvChooserPopup>(nullptr, 0);
    });
    host.Advance(50);
    host.Call([&] {
        EXPECT_EQ(ActivePopup<dvChooserPopup>(), nullptr) << "both choosers close";
        EXPECT_EQ(editor->GetPendingDialog(), dvSheetEditor::kPendingNone);
        char text[1025] = {};
        editor->GetInputMgr().GetInputFieldText(text);
        EXPECT_STREQ(text, "=SUM()");
        int start = -1, end = -1;
        editor->GetInputMgr().GetInputFieldSelection(&start, &end);
        EXPECT_EQ(start, 5);
        EXPECT_EQ(end, 5);
    });
}

}  // namespace
}  // namespace sheet_dialogs_test
