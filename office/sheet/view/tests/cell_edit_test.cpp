// The cell edit inside the view: the parenthesis balance of a formula, and the hidden version
// message, shown only with Control and Shift held on exactly its text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sheet_window_fixture.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_cell_edit_info.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_text_area.h"

namespace cell_edit {

using FixupSyntex = base_testing::EngineBase;

TEST_F(FixupSyntex, OneClosingParenthesisBalancesAFormula)
{
    struct Case {
        const char* typed;
        const char* balanced;
    };
    const Case cases[] = {
        {"=SUM(A1", "=SUM(A1)"},
        {"=SUM(A1)", "=SUM(A1)"},
        {"=SUM((A1", "=SUM((A1)"},      // one only, however deep
        {"=LEN(\"(\"", "=LEN(\"(\")"},  // a "(" inside quotes does not count
        {"=LEN(\")\"", "=LEN(\")\")"},  // nor a ")"
        {"=IF(A1,\"a\",\"(b\"", "=IF(A1,\"a\",\"(b\")"},
        {"(plain text", "(plain text"},  // not a formula
        {"=A1)", "=A1)"},                // closing too many is left to be refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        xlsTextArea area;
        area.setCheckedText(BString(c.typed));
        xlsSSController::fixupSyntex(nullptr, &area);
        EXPECT_EQ(std::string(area.getText().latin1()), c.balanced);
    }
}

// The window's message box and text editor written down; the editor answers `answer`.
class MessageWindow : public xlsWndAdapter {
public:
    using xlsWndAdapter::xlsWndAdapter;
    int messageBox(const BString& title, const BString&, int kind) override
    {
        shown.push_back(std::string(title.latin1()) + " " + std::to_string(kind));
        return 0;
    }
    BString editText(const BString& caption, const BString& text, int, int, int, int) override
    {
        shown.push_back(std::string(caption.latin1()) + ": " + text.latin1());
        return answer;
    }
    std::vector<std::string> shown;
    BString answer;
};

class CellEdit : public view_testing::SheetWindow {
protected:
    void SetUp() override
    {
        SheetWindow::SetUp();
        auto window = std::make_unique<MessageWindow>(provider.get());
        messages = window.get();
        panel->init(std::move(window));
        panel->OnSize(400, 300);
        Window()->init(view.get(), controller.get());
        area = std::make_unique<xlsTextArea>();
        controller->setEdit(area.get());
    }
    void TearDown() override
    {
        controller->setEdit(nullptr);
        area.reset();  // its text lives on the engine's heap
        SheetWindow::TearDown();
    }
    void Enter(unsigned flags) { Window()->keyPressed(device, panel.get(), 13, flags); }
    void DoubleClick(int32_t x, int32_t y)
    {
        Window()->getStatus(device, panel.get(), x, y, 515, 1, true);
        Window()->getStatus(device, panel.get(), x, y, 514, 1, true);
    }

    std::unique_ptr<xlsTextArea> area;
    MessageWindow* messages = nullptr;
};

TEST_F(CellEdit, TheVersionMessageNeedsControlShiftAndItsExactText)
{
    constexpr unsigned kShift = 0x08;
    constexpr unsigned kControl = 0x10;
    sheet->setNumber(0, 0, 1);
    ASSERT_TRUE(controller->startEdit(true, false, true, BChar(), BString("whoAmIHere()")));
    Enter(kControl | kShift);
    EXPECT_EQ(messages->shown, std::vector<std::string>{"Pembril for WinCE 1"});
    EXPECT_FALSE(controller->isEditing());
    EXPECT_EQ(sheet->getNumber(0, 0, false), 1);  // the cell unchanged
    messages->shown.clear();
    ASSERT_TRUE(controller->startEdit(true, false, true, BChar(), BString("whoAmIHere() ")));
    Enter(kControl | kShift);
    EXPECT_TRUE(messages->shown.empty());
    ASSERT_TRUE(controller->startEdit(true, false, true, BChar(), BString("whoAmIHere()")));
    Enter(kControl);
    EXPECT_TRUE(messages->shown.empty());
    xlsCharBuffer entry;
    sheet->getCellText(0, 0, false, &entry);
    EXPECT_EQ(std::string(entry.toString().latin1()), "whoAmIHere()");  // entered as text
}

TEST_F(CellEdit, ADoubleClickOnACellEditsIt)
{
    sheet->setNumber(1, 1, 42);
    controller->getSheetViewInfo()->setAllowInCellEditing(true);         // the view's copy of the settings
    Window()->getStatus(device, panel.get(), X(1), Y(1), 513, 1, true);  // the first tap selects
    Window()->getStatus(device, panel.get(), X(1), Y(1), 514, 1, true);
    DoubleClick(X(1), Y(1));
    ASSERT_TRUE(controller->isEditing());
    EXPECT_EQ(std::string(area->getText().latin1()), "42");
    EXPECT_EQ(controller->getEditInfo()->m_enterMode, false);  // arrows move the caret
}

TEST_F(CellEdit, ADoubleClickOnAHeaderEditsItsTextUnlessTheSheetIsProtected)
{
    controller->getSheetViewInfo()->setAllowEditHeaders(true);
    messages->answer = BString("Cost");
    const int32_t header = cells->getRowList().getHeaderEnd() / 2;
    DoubleClick(X(2), header);
    EXPECT_EQ(messages->shown, std::vector<std::string>{"Header Text: "});  // no text of its own yet
    EXPECT_EQ(std::string(sheet->getColText(2).latin1()), "Cost");
    messages->shown.clear();
    sheet->setEnableProtection(true, false);
    DoubleClick(X(3), header);
    EXPECT_TRUE(messages->shown.empty());  // refused before the editor opens
}

}  // namespace cell_edit
