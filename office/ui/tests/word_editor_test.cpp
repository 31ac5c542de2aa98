// The word editor over the engine's interface object, whose requests are recorded as the
// engine would receive them, with the editing state the engine reports given by each case:
// the toolbar's buttons enabled by it, the sub-toolbars' items with their commands and the
// keypad hidden first where they ask, the arrow under the pressed button, the reflow switch
// and its check mark, the dialogs the toolbar opens, a turn closing a sub-toolbar, the caret
// blinking by XOR on the virtual clock, and the handles following the selected object.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "input_fixture.h"
#include "framework/proxy_pal.h"
#include "pal/palCWindow.h"
#include "porting/held_records.h"
#include "engine/gui_events.h"
#include "engine/results.h"
#include "ui/dvDocManager.h"
#include "ui/dvEditorCaret.h"
#include "ui/dvEditorObject.h"
#include "ui/dvEditorToolbar.h"
#include "ui/dvIME.h"
#include "ui/dvImageWidget.h"
#include "ui/dvMenu.h"
#include "ui/dvResize.h"
#include "ui/dvWordEditor.h"
#include "ui/dvHyperLink.h"
#include "ui/dvBookmark.h"
#include "ui/dvInsertShape.h"
#include "ui/dvInsertTable.h"
#include "ui/dvTableCells.h"
#include "ui/dvWordSubToolbar.h"
#include "ui/dvWndManager.h"
#include "ui/evCompInterface.h"
#include "ui/mfDC.h"

namespace {

std::vector<int> gCodes;
// The 16-bit value of the last request made of words (event position 12, where the dispatch
// reads the object order), and its first two words (positions 12 and 16 of the event).
uint16_t gValue = 0;
int32_t gWords[2] = {};

// The handles whose pressed picture a release request finds (the engine answers it with a
// screen at once), and what it found.
const dvEditorObject* gHandlesAtRelease = nullptr;
int gPressedAtRelease = -2;

int RecordCode(const FennikRequest* request, size_t size, FennikResultCallback)
{
    gCodes.push_back(request->requestCode);
    if (size == sizeof(FennikWordsRequest)) {
        const auto* words = reinterpret_cast<const FennikWordsRequest*>(request);
        gValue = words->value;
        gWords[0] = words->words[0];
        gWords[1] = words->words[1];
        constexpr int kTouchRequest = 284, kFingerUp = 2;
        if (request->requestCode == kTouchRequest && words->words[0] == kFingerUp && gHandlesAtRelease != nullptr &&
            gHandlesAtRelease->GetInfo() != nullptr) {
            gPressedAtRelease = gHandlesAtRelease->GetInfo()->GetPressed();
        }
    }
    return kGuiHandled;
}

// The editing state record as the engine writes it.
_tagEV_BWPOPINFO State(int32_t state, uint8_t cut, uint32_t flags, uint16_t kind)
{
    uint8_t bytes[_tagEV_BWPOPINFO::kBytes] = {};
    for (int k = 0; k < 4; ++k) {
        bytes[k] = static_cast<uint8_t>(static_cast<uint32_t>(state) >> (8 * k));
        bytes[8 + k] = static_cast<uint8_t>(flags >> (8 * k));
    }
    bytes[4] = cut;
    bytes[52] = static_cast<uint8_t>(kind);
    return _tagEV_BWPOPINFO::FromBytes(bytes);
}

// The engine's object description: start, end, size, type and the two points.
std::vector<uint8_t> ObjectBytes(int type, int sx, int sy, int ex, int ey, int p0type = 0, int p1type = 0)
{
    std::vector<uint8_t> bytes(_tagEV_EDITOR_OBJECT_POINTARRAY::kBytes, 0);
    const auto word = [&bytes](size_t index, int32_t v) {
        for (int k = 0; k < 4; ++k) {
            bytes[4 * index + k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
        }
    };
    word(0, sx);
    word(1, sy);
    word(2, ex);
    word(3, ey);
    word(11, ex - sx);
    word(12, ey - sy);
    word(13, type);
    word(15, sx);
    word(16, sy);
    word(17, p0type);
    word(18, ex);
    word(19, ey);
    word(20, p1type);
    return bytes;
}

// A word editor whose engine reports the state the test sets, and which notes the dialogs it
// is asked for and the commands posted to it.
class TestWordEditor final : public dvWordEditor {
public:
    using dvWordEditor::GetMainWidget;
    void UpdateZADInfo(_tagEV_BWPOPINFO& info) override { info = state; }
    dvViewGroup* OpenDialog(dvWordDialog which) override
    {
        dialogs.push_back(static_cast<int>(which));
        return dvWordEditor::OpenDialog(which);
    }
    int OnCommand(E_DV_COMMAND command, unsigned int value) override
    {
        const auto code = static_cast<uint8_t>(command);
        if ((code >= kCommandSave && code <= kCommandSplitCells) || code == kCommandPrint) {
            commands.push_back(code);
        }
        // Saving, printing and the platform's pickers are other screens' tests.
        if (code == kCommandSave || code == kCommandSaveAs || code == kCommandPrint || code == kCommandClipboard ||
            code == kCommandPickImage || code == kCommandCamera) {
            return 1;
        }
        return dvWordEditor::OnCommand(command, value);
    }
    _tagEV_BWPOPINFO state;
    std::vector<int> dialogs;
    std::vector<int> commands;
};

class WordEditor : public document_fixture::DocumentTest {
protected:
    WordEditor() { applicationShell = false; }
    void SetUp() override
    {
        DocumentTest::SetUp();
        // A platform keypad that opens when asked.
        host.Call([this] { xbaHostApplet::setInstance(&screen); });
        evcomp::gRequestSink = RecordCode;
        gCodes.clear();
        host.Call([this] {
            auto* proxy = new evCompInterface(evCompFactory::CreateInstance(evcomp::kInterfaceClass));
            ASSERT_EQ(proxy->Initialize(documents, 240, 320), 1);
            frame->SetEngineProxy(proxy);
            editor = new TestWordEditor;
            ASSERT_EQ(editor->Create(frame), 1);
            editor->ShowWindow(1, 1);
            documents->OnOpenDoc(1, "hom:///letter.docx", "letter.docx", 0, 0, 1);
        });
    }
    void TearDown() override
    {
        host.Call([this] {
            frame->SendMessage(dvIME::kHideKeypad, 0, 0);
            manager->CloseAll();
            xbaHostApplet::setInstance(nullptr);
        });
        evcomp::gRequestSink = evcomp::SendToEngine;
        DocumentTest::TearDown();
    }
    dvWidget* ToolbarButton(const char* id) const { return editor->GetToolbar()->GetContent()->FindWidgetById(id); }
    dvWordSubToolbar* OpenSub(const char* button)
    {
        editor->OnWidgetClicked(*ToolbarButton(button));
        return dynamic_cast<dvWordSubToolbar*>(manager->GetActivePopup());
    }
    void SetState(const _tagEV_BWPOPINFO& state, int objectType = 0)
    {
        editor->state = state;
        if (objectType != 0) {
            const std::vector<uint8_t> bytes = ObjectBytes(objectType, 10, 10, 60, 40);
            editor->OnEVCompMsgProcess(dvEditor::kObjectMessage, reinterpret_cast<intptr_t>(bytes.data()), 0);
        } else {
            editor->OnEVCompMsgProcess(dvEditor::kObjectMessage, 0, 0);
        }
    }

    input_fixture::KeypadScreen screen;
    TestWordEditor* editor = nullptr;
};

const _tagEV_BWPOPINFO kNothing = State(0, 0, 0, 0);
const _tagEV_BWPOPINFO kCaret = State(1, 0, 0, 0);
const _tagEV_BWPOPINFO kSelection = State(2, 1, 0x002, 0);
const _tagEV_BWPOPINFO kCells = State(7, 0, 0x800, 0);
const _tagEV_BWPOPINFO kShape = State(0, 0, 0, 6);

std::string Enabled(dvViewGroup* group, const std::vector<const char*>& ids)
{
    std::string got;
    for (const char* id : ids) {
        dvWidget* w = group->FindWidgetById(id);
        got += w == nullptr ? '-' : w->IsEnabled() ? '1' : '0';
    }
    return got;
}

TEST_F(WordEditor, TheToolbarsButtonsFollowTheEditingState)
{
    const std::vector<const char*> ids = {"save",   "undo",          "edit",        "font", "paragraph",
                                          "insert", "bullet_number", "fill_border", "table"};
    const struct {
        const char* what;
        _tagEV_BWPOPINFO state;
        const char* enabled;
    } rows[] = {
        {"nothing", kNothing, "100001000"},
        {"a caret in text", kCaret, "100111100"},
        {"a selection with undo", kSelection, "111111100"},
        {"cells", kCells, "100101011"},
        {"a shape", kShape, "100111010"},
    };
    host.Call([&] {
        for (const auto& row : rows) {
            SetState(row.state);
            EXPECT_EQ(Enabled(editor->GetToolbar()->GetContent(), ids), row.enabled) << row.what;
        }
    });
}

// A scrolled strip comes to rest at the nearer end by steps of a 80th of its width; at an end,
// or when it is no wider than the screen, the snapping stops.
TEST(EditorToolbar, TheStripSnapsToTheNearerEnd)
{
    const struct {
        int canvas, client, x, next;
    } rows[] = {
        {400, 480, 10, -1},   {800, 480, 0, -1},    {800, 480, 320, -1}, {800, 480, 100, 94},
        {800, 480, 200, 206}, {800, 480, 318, 320}, {800, 480, 3, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(dvEditorToolbar::SnapStep(row.canvas, row.client, row.x), row.next) << row.x;
    }
}

// Each item of each sub-toolbar: enabled by the state, closing its popup and posting its
// command; the items that hide the keypad do so first.
TEST_F(WordEditor, SubToolbarItemsPostTheirCommandsAndHideTheKeypadWhereTheyAsk)
{
    const struct {
        const char* button;
        const char* item;
        _tagEV_BWPOPINFO state;
        bool enabledWithNothing;
        bool hidesKeypad;
        int command;
    } rows[] = {
        {"save", "save", kNothing, true, true, 16},          {"save", "save_as", kNothing, true, false, 19},
        {"undo", "undo", kSelection, false, false, 20},      {"undo", "redo", State(1, 0, 0x001, 0), false, false, 21},
        {"edit", "cut", kSelection, false, false, 22},       {"edit", "copy", kSelection, false, false, 23},
        {"insert", "image", kCaret, true, true, 27},         {"insert", "camera", kCaret, true, true, 28},
        {"insert", "shape", kCaret, true, false, 29},        {"insert", "hyperlink", kCaret, false, false, 30},
        {"insert", "bookmark", kCaret, true, false, 31},     {"insert", "table", kCaret, true, false, 32},
        {"table", "insert_cells", kCells, false, false, 33}, {"table", "delete_cells", kCells, false, false, 34},
        {"table", "select_cells", kCells, false, false, 35}, {"table", "split_cells", kCells, false, false, 36},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        host.Call([&] {
            SetState(kNothing);
            // The table button itself needs cells; the popup is opened whatever it shows.
            dvWordSubToolbar* sub = OpenSub(row.button);
            ASSERT_NE(sub, nullptr);
            dvWidget* item = sub->GetView()->FindWidgetById(row.item);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->IsEnabled(), row.enabledWithNothing) << "with nothing selected";
            sub->Close();
        });
        host.Advance(20);
        host.Call([&] {
            SetState(row.state);
            dvWordSubToolbar* sub = OpenSub(row.button);
            ASSERT_NE(sub, nullptr);
            dvWidget* item = sub->GetView()->FindWidgetById(row.item);
            EXPECT_TRUE(item->IsEnabled());
            editor->ActivateEditMode(1);
            ASSERT_TRUE(dvIME::instance()->IsShowKeypad());
            editor->commands.clear();
            sub->OnWidgetClicked(*item);
        });
        host.Advance(20);
        host.Call([&] {
            EXPECT_EQ(editor->commands, std::vector<int>{row.command});
            // The table's items and the hyperlink open their popup in the sub-toolbar's place.
            if (std::string(row.button) == "table" || std::string(row.item) == "hyperlink") {
                auto* popup = manager->GetActivePopup();
                EXPECT_TRUE(dynamic_cast<dvCellMenuPopup*>(popup) != nullptr ||
                            dynamic_cast<dvSplitCells*>(popup) != nullptr ||
                            dynamic_cast<dvHyperLink*>(popup) != nullptr);
                if (popup != nullptr) {
                    popup->Close();
                }
            } else if (const std::string item = row.item; std::string(row.button) == "insert" &&
                                                          (item == "table" || item == "shape" || item == "bookmark")) {
                // The insert-table, insert-shape and bookmarks forms take the screen, and the
                // keypad with it.
                dvForm* form = manager->GetActiveForm();
                EXPECT_TRUE(dynamic_cast<dvInsertTable*>(form) != nullptr ||
                            dynamic_cast<dvInsertShape*>(form) != nullptr || dynamic_cast<dvBookmark*>(form) != nullptr)
                    << item;
                ASSERT_NE(form, nullptr);
                form->Close();
            } else {
                EXPECT_EQ(manager->GetActivePopup(), nullptr) << "the sub-toolbar closed";
                EXPECT_EQ(dvIME::instance()->IsShowKeypad(), !row.hidesKeypad);
            }
            editor->ActivateEditMode(0);
        });
        host.Advance(20);
    }
}

TEST_F(WordEditor, ADisabledItemPostsNothing)
{
    host.Call([&] {
        SetState(kNothing);
        dvWordSubToolbar* sub = OpenSub("edit");
        ASSERT_NE(sub, nullptr);
        editor->commands.clear();
        sub->OnWidgetClicked(*sub->GetView()->FindWidgetById("cut"));
    });
    host.Advance(20);
    host.Call([&] { EXPECT_TRUE(editor->commands.empty()); });
}

// The arrow of a sub-toolbar points at the middle of the pressed button on the screen,
// wherever the strip is scrolled.
TEST_F(WordEditor, ASubToolbarsArrowPointsAtThePressedButton)
{
    host.Call([&] {
        dvWidget* undo = ToolbarButton("undo");
        dvViewGroup* content = editor->GetToolbar()->GetContent();
        tq_tagRECT window{};
        content->GetWindowRect(&window, kMfRectWindow);
        dvRect box;
        undo->GetRect(box);
        EXPECT_EQ(editor->SubToolbarArrowX(*undo), window.left + box.left + box.Width() / 2);
        EXPECT_EQ(window.left + box.left + box.Width() / 2, 12 + 64 + 32) << "the layout's strip and button";
        dvWordSubToolbar* sub = OpenSub("undo");
        ASSERT_NE(sub, nullptr);
        ASSERT_NE(sub->GetArrow(), nullptr);
        EXPECT_TRUE(ToolbarButton("undo")->IsSelected()) << "the button looks pressed while its popup is open";
        sub->Close();
    });
    host.Advance(20);
    host.Call([&] { EXPECT_FALSE(ToolbarButton("undo")->IsSelected()) << "closing clears the look"; });
}

TEST_F(WordEditor, ReflowTwiceReturnsToPageLayoutAndTheMenuCheckFollows)
{
    const auto checkText = [&]() {
        dvMainMenuContext* menu = dvMainMenuContext::open(editor);
        EXPECT_NE(menu, nullptr);
        dvViewGroup* content = menu != nullptr ? menu->GetView()->FindViewGroupById("content") : nullptr;
        const std::u16string text = TextOf(content != nullptr ? content->FindWidgetById("reflowtext") : nullptr);
        if (menu != nullptr) {
            menu->Close();
        }
        return text;
    };
    host.Call([&] {
        EXPECT_EQ(editor->IsReflow(), 0);
        EXPECT_EQ(checkText(), u"Reflow text on");
        gCodes.clear();
        editor->OnCommand(static_cast<E_DV_COMMAND>(dvWordEditor::kCommandReflow), 0);
        EXPECT_EQ(editor->IsReflow(), 1);
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(checkText(), u"Reflow text off");
        editor->OnCommand(static_cast<E_DV_COMMAND>(dvWordEditor::kCommandReflow), 0);
        EXPECT_EQ(editor->IsReflow(), 0);
        EXPECT_EQ(gCodes, (std::vector<int>{258, 259})) << "web mode, then print mode";
    });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(checkText(), u"Reflow text on"); });
}

TEST_F(WordEditor, FillBorderOpensTheDialogOfTheSelectionAndNothingWithoutOne)
{
    const struct {
        const char* what;
        _tagEV_BWPOPINFO state;
        int objectType;
        std::vector<int> dialogs;
    } rows[] = {
        {"no cells, no shape", kCaret, 0, {}},
        {"cells", kCells, 0, {static_cast<int>(dvWordDialog::kFillBorders)}},
        {"a shape", kShape, kEditObjectShape, {static_cast<int>(dvWordDialog::kShape)}},
        {"a line", State(0, 0, 0, 9), kEditObjectLine, {static_cast<int>(dvWordDialog::kShapeLine)}},
    };
    host.Call([&] {
        for (const auto& row : rows) {
            SetState(row.state, row.objectType);
            editor->dialogs.clear();
            editor->OnWidgetClicked(*ToolbarButton("fill_border"));
            EXPECT_EQ(editor->dialogs, row.dialogs) << row.what;
            EXPECT_EQ(manager->GetActivePopup(), nullptr) << row.what << ": no such dialog is built yet";
        }
    });
}

TEST_F(WordEditor, ATurnClosesAnOpenSubToolbar)
{
    host.Call([&] {
        ASSERT_NE(OpenSub("insert"), nullptr);
        manager->Pivot();
    });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(manager->GetActivePopup(), nullptr); });
}

_tagEV_GUI_CARET_INFO Caret(int x, int y, uint8_t shown, uint8_t caretOnly)
{
    _tagEV_GUI_CARET_INFO caret;
    caret.x = x;
    caret.y = y;
    caret.width = 2;
    caret.height = 16;
    caret.shown = shown;
    caret.caretOnly = caretOnly;
    return caret;
}

// The caret blinks at its line on the virtual clock, inverting the page and giving it back;
// moved or hidden, it leaves no inverted rectangle where it was, whatever the phase.
TEST_F(WordEditor, TheCaretBlinksAtItsLineAndLeavesNothingBehind)
{
    host.Call([&] {
        dvEditorCaret* caret = editor->GetCaret();
        ASSERT_NE(caret, nullptr);
        caret->Take(Caret(100, 200, 1, 0));
        EXPECT_TRUE(caret->IsBlinking());
        EXPECT_EQ(caret->IsPaintCaretOnly(), 0);
        caret->Take(Caret(100, 200, 0, 0));
        EXPECT_FALSE(caret->IsBlinking()) << "a hidden caret stops its timer";
        caret->Take(Caret(100, 200, 1, 1));
    });
    // Each 500 ms tick while the editor is in front paints the caret inverted at once: the
    // first tick shows it, and no caret-only paint is left waiting for the window.
    host.Advance(dvEditorCaret::kBlinkMs + 10);
    host.Call([&] {
        dvEditorCaret* caret = editor->GetCaret();
        EXPECT_EQ(caret->IsPaintCaretOnly(), 0);
        EXPECT_EQ(caret->GetDrawnPhase(), 1);
        // Hidden, then shown again below: the phases start from a caret not drawn.
        caret->Take(Caret(100, 200, 0, 0));
    });
    host.Call([&] {
        dvEditorCaret* caret = editor->GetCaret();
        mfDC dc(editor);
        const tq_tagRECT page{0, 0, 239, 319};
        dc.DrawFillRect(page, 0x000000);
        const auto at = [](int x, int y) { return ScreenPixel(x, y); };
        const uint16_t black = at(150, 150);
        const auto caretShown = [&](int x, int y) { return at(x, y + 5) != black; };
        // Phase by phase: paint, blink off, blink on, then moved while drawn and while not.
        caret->Take(Caret(100, 200, 1, 1));
        caret->Paint(&dc);
        EXPECT_TRUE(caretShown(100, 200));
        EXPECT_EQ(caret->GetDrawnPhase(), 1);
        caret->Paint(&dc);
        EXPECT_FALSE(caretShown(100, 200)) << "the second painting gives the page back";
        caret->Paint(&dc);
        EXPECT_TRUE(caretShown(100, 200));
        caret->Take(Caret(40, 60, 1, 1));
        EXPECT_EQ(caret->IsErasePending(), 1);
        caret->Paint(&dc);
        EXPECT_FALSE(caretShown(100, 200)) << "erased where it was drawn";
        EXPECT_TRUE(caretShown(40, 60));
        // The next blink removes the new caret: the page is clean, and a move now erases nothing.
        caret->Paint(&dc);
        EXPECT_FALSE(caretShown(40, 60));
        caret->Take(Caret(10, 20, 1, 1));
        caret->Paint(&dc);
        EXPECT_FALSE(caretShown(40, 60)) << "no inverted rectangle left at the old place";
        EXPECT_TRUE(caretShown(10, 20));
        // Hidden while drawn: erased on the next caret-only paint.
        caret->Take(Caret(10, 20, 0, 1));
        EXPECT_EQ(caret->IsErasePending(), 1);
        caret->Paint(&dc);
        EXPECT_FALSE(caretShown(10, 20));
    });
}

// The page drawn afresh between two blink ticks (a scroll bar's fade, the keypad, a toolbar
// repaints it) keeps the blink's phase: the caret stays off when the tick took it off, comes
// back on the next tick, and a caret moved after such repaints leaves no inverted rectangle.
TEST_F(WordEditor, APageRepaintedBetweenTicksKeepsTheBlinkAndLeavesNothingBehind)
{
    host.Call([&] {
        dvEditorCaret* caret = editor->GetCaret();
        ASSERT_NE(caret, nullptr);
        mfDC dc(editor);
        const tq_tagRECT page{0, 0, 239, 319};
        const auto at = [](int x, int y) { return ScreenPixel(x, y); };
        const auto freshPage = [&](bool withCaret) {
            dc.DrawFillRect(page, 0x000000);
            caret->PaintOnPage(&dc, withCaret);
        };
        const uint16_t black = [&] {
            dc.DrawFillRect(page, 0x000000);
            return at(150, 150);
        }();
        const auto caretShown = [&](int x, int y) { return at(x, y + 5) != black; };

        caret->Take(Caret(100, 200, 1, 0));
        freshPage(true);
        EXPECT_TRUE(caretShown(100, 200)) << "a new page shows its caret";
        freshPage(true);
        EXPECT_TRUE(caretShown(100, 200)) << "and so does the same page painted again";
        caret->Paint(&dc);  // the tick
        EXPECT_FALSE(caretShown(100, 200));
        freshPage(true);
        EXPECT_FALSE(caretShown(100, 200)) << "a repaint between the ticks keeps the caret off";
        caret->Paint(&dc);
        EXPECT_TRUE(caretShown(100, 200)) << "the next tick brings it back";
        freshPage(true);
        freshPage(true);
        EXPECT_TRUE(caretShown(100, 200));
        caret->Take(Caret(40, 60, 1, 1));
        caret->Paint(&dc);
        EXPECT_FALSE(caretShown(100, 200)) << "no inverted rectangle left where it was";
        EXPECT_TRUE(caretShown(40, 60));
        // A page painted bare (while saving) holds no caret: the next tick draws it.
        freshPage(false);
        EXPECT_FALSE(caretShown(40, 60));
        caret->Paint(&dc);
        EXPECT_TRUE(caretShown(40, 60));
    });
}

// Several caret reports between two paintings (a drag sends one per move): the painting
// erases the rectangle it inverted, not the one reported before the last.
TEST_F(WordEditor, CaretReportsBetweenPaintingsEraseWhatWasDrawn)
{
    host.Call([&] {
        dvEditorCaret* caret = editor->GetCaret();
        mfDC dc(editor);
        const tq_tagRECT page{0, 0, 239, 319};
        dc.DrawFillRect(page, 0x000000);
        const uint16_t black = ScreenPixel(150, 150);
        const auto caretShown = [&](int x, int y) { return ScreenPixel(x, y + 5) != black; };
        struct Row {
            const char* name;
            std::vector<_tagEV_GUI_CARET_INFO> reports;
        } rows[] = {
            {"moved twice", {Caret(40, 60, 1, 1), Caret(10, 20, 1, 1)}},
            {"moved, then the same again", {Caret(40, 60, 1, 1), Caret(40, 60, 1, 1)}},
            {"moved, then hidden", {Caret(40, 60, 1, 1), Caret(40, 60, 0, 1)}},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // A new page, painted with its caret.
            caret->Take(Caret(100, 200, 1, 0));
            caret->PaintOnPage(&dc, true);
            ASSERT_TRUE(caretShown(100, 200));
            for (const _tagEV_GUI_CARET_INFO& report : row.reports) {
                caret->Take(report);
            }
            caret->Paint(&dc);
            EXPECT_FALSE(caretShown(100, 200)) << "an inverted rectangle left where the caret was drawn";
            const _tagEV_GUI_CARET_INFO& last = row.reports.back();
            EXPECT_EQ(caretShown(last.x, last.y), last.shown == 1);
            // Back to a clean page for the next row.
            caret->Take(Caret(0, 0, 0, 1));
            caret->Paint(&dc);
            dc.DrawFillRect(page, 0x000000);
        }
    });
}

// The handles follow the engine's description: the kind by type, the pictures kept for the
// same kind and point types, a stem under a selection's start and over its end.
TEST_F(WordEditor, TheHandlesFollowTheSelection)
{
    host.Call([&] {
        dvEditorObject* object = editor->GetObject();
        const auto take = [&](const std::vector<uint8_t>& bytes) {
            editor->OnEVCompMsgProcess(dvEditor::kObjectMessage, reinterpret_cast<intptr_t>(bytes.data()), 0);
            return object->GetInfo();
        };
        const dvObjectInfo* text = take(ObjectBytes(kEditObjectText, 20, 30, 120, 60));
        ASSERT_NE(dynamic_cast<const dvLineMarkingInfo*>(text), nullptr);
        EXPECT_EQ(text->GetHandleWidth(), 20) << "the handle picture's size";
        auto* marking = static_cast<const dvLineMarkingInfo*>(text);
        const dvRect startStem = marking->GetStartStemRect(), endStem = marking->GetEndStemRect();
        EXPECT_EQ(startStem.left, 20 - 1);
        EXPECT_EQ(startStem.top, 30 + 10) << "under the start handle's middle";
        EXPECT_EQ(endStem.top, 60 - 10 - 16) << "standing on the end handle";
        // The selection grows: the same handles follow it.
        const dvObjectInfo* moved = take(ObjectBytes(kEditObjectText, 20, 30, 160, 90));
        EXPECT_EQ(moved, text);
        EXPECT_EQ(moved->GetEndRect().left, 160 - 10);
        EXPECT_EQ(static_cast<const dvLineMarkingInfo*>(moved)->GetEndStemRect().top, 90 - 10 - 16);
        EXPECT_EQ(editor->PtInCurrentObject(100, 50), 1);
        EXPECT_EQ(editor->PtInCurrentObject(200, 50), 0);
        // The flag bits are masked off; a picture takes a frame handle.
        const dvObjectInfo* picture = take(ObjectBytes(kEditObjectPicture | 0x1000, 10, 10, 60, 40));
        ASSERT_NE(dynamic_cast<const dvRectangleInfo*>(picture), nullptr);
        EXPECT_EQ(editor->GetObjectType(), kEditObjectPicture);
        // Points at the ends of the integers: handles and stems wrap, nothing overflows.
        take(ObjectBytes(kEditObjectText, 0x7FFFFFFF, 0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF));
        EXPECT_EQ(editor->PtInCurrentObject(0, 0), 0);
        take(ObjectBytes(kEditObjectShape, -0x7FFFFFFF, 0, 0x7FFFFFFF, 10));
        EXPECT_EQ(editor->PtInCurrentObject(0, 5), 0) << "the end handle wrapped to the left of the start";
        // Type 0 removes the handles at once.
        take(ObjectBytes(kEditObjectNone, 0, 0, 0, 0));
        EXPECT_EQ(object->GetInfo(), nullptr);
        EXPECT_EQ(editor->GetObjectType(), 0);
    });
}

TEST_F(WordEditor, HandleKindsAndTheirHitRectangles)
{
    const struct {
        int type;
        int kind;
    } kinds[] = {{1, 1}, {2, 1},  {3, 3},  {4, 6},  {5, 6},  {6, 6},   {7, 6}, {8, 6},
                 {9, 9}, {10, 6}, {11, 1}, {12, 1}, {13, 6}, {14, 14}, {0, 0}};
    for (const auto& row : kinds) {
        EXPECT_EQ(dvObjectInfo::GetCtrlType(row.type), row.kind) << row.type;
    }
    host.Call([&] {
        dvEditorObject* object = editor->GetObject();
        const auto take = [&](const std::vector<uint8_t>& bytes) {
            editor->OnEVCompMsgProcess(dvEditor::kObjectMessage, reinterpret_cast<intptr_t>(bytes.data()), 0);
            return const_cast<dvObjectInfo*>(object->GetInfo());
        };
        // A line: where both handles hold the point, the end handle wins.
        dvObjectInfo* line = take(ObjectBytes(kEditObjectLine, 50, 50, 55, 55));
        line->OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 52, 52));
        EXPECT_EQ(line->GetPressed(), 1);
        line->OnTouchUp(dvTouchEventInfo(dvTouchEventInfo::kTouchUp, 52, 52));
        EXPECT_EQ(line->GetPressed(), -1);
        // A rectangle's edge pixel is inside its handle (inclusive edges): 10 left of the end
        // point, 9 right of it.
        dvObjectInfo* frame = take(ObjectBytes(kEditObjectShape, 10, 10, 100, 80));
        frame->OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 109, 89));
        EXPECT_EQ(frame->GetPressed(), 1);
        frame->OnTouchUp(dvTouchEventInfo(dvTouchEventInfo::kTouchUp, 0, 0));
        frame->OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 110, 90));
        EXPECT_EQ(frame->GetPressed(), -1);
        // A cell handle of point type 5 is never hit.
        dvObjectInfo* cells = take(ObjectBytes(kEditObjectTableCells, 10, 10, 100, 80, 5));
        cells->OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 10, 10));
        EXPECT_EQ(cells->GetPressed(), -1);
        dvObjectInfo* corner = take(ObjectBytes(kEditObjectTableCells, 10, 10, 100, 80, 1));
        EXPECT_EQ(corner, cells) << "same kind: the handles stay";
        corner->OnTouchDown(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 10, 10));
        EXPECT_EQ(corner->GetPressed(), 0);
    });
}

// A handle pressed and let go is drawn again in its other picture: the window the page and
// its handles are painted on (the content's, which covers the form's own) is asked to paint
// at each change (the engine sends nothing new for a lift where the handle was), and a touch
// that changes no handle asks nothing. The handle is let go before the release reaches the
// engine, whose screen sent back at once would show it pressed.
TEST_F(WordEditor, APressedHandleLetGoIsPaintedAgain)
{
    host.Call([&] {
        dvEditorObject* object = editor->GetObject();
        const std::vector<uint8_t> bytes = ObjectBytes(kEditObjectText, 20, 30, 120, 60);
        editor->OnEVCompMsgProcess(dvEditor::kObjectMessage, reinterpret_cast<intptr_t>(bytes.data()), 0);
        ASSERT_NE(editor->GetContent(), nullptr);
        auto* window = dynamic_cast<palCWindow*>(editor->GetContent()->GetHandle());
        ASSERT_NE(window, nullptr);
        const auto paintAsked = [&](const dvTouchEventInfo& touch, bool down) {
            window->RemoveInvalidRect();
            if (down) {
                object->OnTouchDown(touch);
            } else {
                object->OnTouchUp(touch);
            }
            return !window->PendingInvalidRect().IsRectEmpty();
        };
        EXPECT_TRUE(paintAsked(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 120, 60), true));
        EXPECT_EQ(object->GetInfo()->GetPressed(), 1);
        EXPECT_TRUE(paintAsked(dvTouchEventInfo(dvTouchEventInfo::kTouchUp, 200, 60), false));
        EXPECT_EQ(object->GetInfo()->GetPressed(), -1);
        EXPECT_FALSE(paintAsked(dvTouchEventInfo(dvTouchEventInfo::kTouchUp, 200, 60), false));
        EXPECT_FALSE(paintAsked(dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 300, 300), true)) << "off the handles";

        dvWidget* page = editor->GetMainWidget();
        ASSERT_NE(page, nullptr);
        editor->OnWidgetTouchDown(*page, dvTouchEventInfo(dvTouchEventInfo::kTouchDown, 120, 60));
        ASSERT_EQ(object->GetInfo()->GetPressed(), 1);
        gHandlesAtRelease = object;
        gPressedAtRelease = -2;
        editor->OnWidgetTouchUp(*page, dvTouchEventInfo(dvTouchEventInfo::kTouchUp, 200, 60));
        gHandlesAtRelease = nullptr;
        EXPECT_EQ(gPressedAtRelease, -1) << "the release reached the engine with the handle still pressed";
    });
}

// A long touch opens an object's context menu only on the object; the menu stays within the
// page area, opening to the left with the right-side arrow at the right edge.
TEST_F(WordEditor, ContextMenusOpenOnTheObjectAndStayInThePage)
{
    const dvRect content(0, 92, 479, 799);
    const struct {
        int x, y;
        bool upward;
        int left, top, arrow;
    } rows[] = {
        {100, 300, false, 100, 300 - 60, dvPopupWindow::kArrowLeft},
        {400, 300, false, 400 - 180, 300 - 60, dvPopupWindow::kArrowRight},
        {100, 95, false, 100, 92, dvPopupWindow::kArrowLeft},
        {100, 780, false, 100, 799 - 120, dvPopupWindow::kArrowLeft},
        {200, 300, true, 200 - 90, 300, dvPopupWindow::kArrowTop},
    };
    for (const auto& row : rows) {
        const dvContextPlacement placed = dvEditor::PlaceContextMenu(180, 120, content, row.x, row.y, row.upward);
        EXPECT_EQ(placed.left, row.left) << row.x << "," << row.y;
        EXPECT_EQ(placed.top, row.top) << row.x << "," << row.y;
        EXPECT_EQ(placed.arrow, row.arrow) << row.x << "," << row.y;
    }
    // Taller than the page: the top wins.
    EXPECT_EQ(dvEditor::PlaceContextMenu(180, 900, content, 100, 300, false).top, 92);
    host.Call([&] {
        const std::vector<uint8_t> picture = ObjectBytes(kEditObjectPicture, 50, 50, 150, 120);
        editor->OnEVCompMsgProcess(dvEditor::kObjectMessage, reinterpret_cast<intptr_t>(picture.data()), 0);
        EXPECT_EQ(editor->OpenContextMenu(300, 300), 0) << "outside the object";
        EXPECT_EQ(manager->GetActiveContextMenu(), nullptr);
        EXPECT_EQ(editor->OpenContextMenu(100, 100), 1);
        EXPECT_NE(manager->GetActiveContextMenu(), nullptr);
    });
}

// The resize dialog keeps the object's ratio within 2400: for an object twice as wide as high,
// width 2400 gives height 1200, height 2400 resets to 2400 by 1200, a width over 2400 changes
// nothing; an empty field disables "positive"; the answer goes to the engine.
TEST_F(WordEditor, TheResizeDialogKeepsTheRatioWithinTheLimit)
{
    EXPECT_EQ(dvResize::Round(2.5f), 2) << "a half rounds down";
    EXPECT_EQ(dvResize::Round(2.51f), 3);
    EXPECT_EQ(dvResize::Round(1e30f), std::numeric_limits<int>::max()) << "past any range, no overflow";
    EXPECT_TRUE(dvResize::Propagate(2400, 1e30f, 1).reset) << "an extreme ratio only resets the fields";
    const struct {
        int value;
        bool changes, reset;
        int other, self;
    } widthRows[] = {
        {2400, true, false, 1200, 0},
        {2401, false, false, 0, 0},
        {300, true, false, 150, 0},
    };
    for (const auto& row : widthRows) {
        const dvResize::Follow f = dvResize::Propagate(row.value, 0.5f, 4800);
        EXPECT_EQ(f.changes, row.changes) << row.value;
        EXPECT_EQ(f.reset, row.reset) << row.value;
        EXPECT_EQ(f.other, row.other) << row.value;
    }
    const dvResize::Follow tall = dvResize::Propagate(2400, 2.0f, 1200);
    EXPECT_TRUE(tall.reset) << "height 2400 would need width 4800";
    EXPECT_EQ(tall.self, 1200);
    EXPECT_EQ(tall.other, 2400);
    const dvResize::Follow largest = dvResize::Propagate(1200, 2.0f, 1200);
    EXPECT_TRUE(largest.reset);
    EXPECT_EQ(largest.other, 2400);

    dvResize* dialog = nullptr;
    host.Call([&] {
        const std::vector<uint8_t> picture = ObjectBytes(kEditObjectPicture, 50, 50, 250, 150);
        editor->OnEVCompMsgProcess(dvEditor::kObjectMessage, reinterpret_cast<intptr_t>(picture.data()), 0);
        dvWidget item;
        item.SetID("resize");
        EXPECT_EQ(editor->OnMenuClicked(item), 1);
        dialog = dynamic_cast<dvResize*>(manager->GetActivePopup());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(EditTextOf(dialog->GetWidthField()), u"200");
        EXPECT_EQ(EditTextOf(dialog->GetHeightField()), u"100");
        EXPECT_TRUE(dialog->GetPositiveButton()->IsEnabled());
        const uint16_t typed[] = {'2', '4', '0', '0', 0};
        dialog->GetHeightField()->SetEditText(typed);
        dialog->OnAfterTextChange(dialog->GetHeightField());
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(EditTextOf(dialog->GetWidthField()), u"2400");
        EXPECT_EQ(EditTextOf(dialog->GetHeightField()), u"1200");
        const uint16_t empty[] = {0};
        dialog->GetWidthField()->SetEditText(empty);
        dialog->OnAfterTextChange(dialog->GetWidthField());
        EXPECT_FALSE(dialog->GetPositiveButton()->IsEnabled()) << "an empty field";
        EXPECT_EQ(EditTextOf(dialog->GetHeightField()), u"1200") << "an empty field sets nothing in the other";
        const uint16_t width[] = {'8', '0', 0};
        dialog->GetWidthField()->SetEditText(width);
        dialog->OnAfterTextChange(dialog->GetWidthField());
        EXPECT_EQ(EditTextOf(dialog->GetHeightField()), u"40");
        gCodes.clear();
        dialog->OnWidgetClicked(*dialog->GetPositiveButton());
        EXPECT_EQ(gCodes, std::vector<int>{303}) << "the size to the engine";
        EXPECT_EQ(gWords[0], 80) << "the width at the event's position 12";
        EXPECT_EQ(gWords[1], 40) << "the height at 16";
    });
}

// A tap on the page where the engine lets text be typed shows the keypad with no field: its
// text goes to the engine as an inserted string. A tap where it does not hides the keypad.
TEST_F(WordEditor, ATapInTextBringsTheKeypadWhoseTextReachesTheEngine)
{
    host.Call([&] {
        dvIME::instance()->SetDocumentTextInput(frame->GetEngineProxy());
        SetState(kCaret);
        EXPECT_EQ(manager->GetActiveForm(), editor);
        EXPECT_EQ(manager->GetActivePopup(), nullptr);
        editor->OnClickTimer();
        ASSERT_TRUE(dvIME::instance()->IsShowKeypad());
        EXPECT_EQ(dvIME::instance()->GetInputEdit(), nullptr) << "the document takes the text";
        gCodes.clear();
        std::u16string held = u"Hi";
        const uint32_t handle = porting::HoldRecord(porting::RecordKind::UnicodeText, held.data());
        frame->SendMessage(dvIME::kKeypadCommit, handle, static_cast<uint32_t>(held.size()));
        porting::ReleaseRecord(porting::RecordKind::UnicodeText, handle);
        EXPECT_EQ(gCodes, std::vector<int>{538});
        SetState(kNothing);
        editor->OnClickTimer();
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_FALSE(dvIME::instance()->IsShowKeypad());
        dvIME::instance()->SetDocumentTextInput(nullptr);
    });
}

// "print" on a saved, unchanged document prints at once; on a new one it asks first, and
// confirming saves, then prints.
TEST_F(WordEditor, PrintAsksFirstUnlessTheDocumentIsSaved)
{
    dvWidget print;
    host.Call([&] {
        print.SetID("print");
        editor->commands.clear();
        EXPECT_EQ(editor->OnMenuClicked(print), 1);
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(editor->commands, std::vector<int>{dvDocBase::kCommandPrint});
        EXPECT_EQ(editor->GetMsgBoxType(), kDocMsgBoxNone);
        documents->GetDocInfo()->isNew = 1;
        editor->commands.clear();
        editor->OnMenuClicked(print);
        ASSERT_EQ(editor->GetMsgBoxType(), kDocMsgBoxConfirm);
        EXPECT_EQ(BoxText(editor, "content"), u"The document must be saved before it is printed. Save it now?");
        editor->OnPopupPositive(*editor->GetMsgBox()->GetPositiveButton());
        EXPECT_EQ(editor->GetAutoAction(), kDocAutoPrint) << "printing follows the save";
    });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(editor->commands, std::vector<int>{dvDocBase::kCommandSave}); });
}

// What the object menu's items and the shared edit commands ask of the engine: the event
// codes the editor dispatch carries out (301 text edit, 302 delete, 297 with the order 1
// forward or 2 backward, 263 undo, 264 redo, 285 copy, 286 cut, 287 paste).
TEST_F(WordEditor, ObjectItemsAndEditCommandsSendTheDispatchsEvents)
{
    const struct {
        const char* item;  // a menu item, or null for the command
        uint8_t command;
        int code;
        uint16_t value;
    } rows[] = {
        {"edit_text", 0, 301, 0},
        {"delete", 0, 302, 0},
        {"bring_forward", 0, 297, 1},
        {"send_backward", 0, 297, 2},
        {nullptr, dvEditor::kCommandUndo, 263, 0},
        {nullptr, dvEditor::kCommandRedo, 264, 0},
        {nullptr, dvEditor::kCommandCopy, 285, 0},
        {nullptr, dvEditor::kCommandCut, 286, 0},
        {nullptr, dvEditor::kCommandPaste, 287, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item != nullptr ? row.item : std::to_string(row.command));
        host.Call([&] {
            gCodes.clear();
            gValue = 0;
            if (row.item != nullptr) {
                dvWidget item;
                item.SetID(row.item);
                EXPECT_EQ(editor->OnMenuClicked(item), 1);
            } else {
                editor->OnCommand(static_cast<E_DV_COMMAND>(row.command), 0);
            }
            EXPECT_EQ(gCodes, std::vector<int>{row.code});
            EXPECT_EQ(gValue, row.value);
            frame->SendMessage(dvIME::kHideKeypad, 0, 0);
        });
    }
}

// The engine's copy or cut (message 31 of the interface's results) hands the word editor's
// report to the platform clipboard: the plain text for other applications, the rich content as the
// engine's own data, the edit mode as the caller (the engine's data reaches another caller,
// and its own only when forced); a null report changes nothing.
TEST_F(WordEditor, TheEnginesClipboardReportReachesThePlatform)
{
    host.Call([&] {
        const std::u16string plain = u"ab";
        const std::u16string html = u"<p>ab</p>";
        const auto units = [](const std::u16string& text) { return reinterpret_cast<const uint16_t*>(text.c_str()); };
        const ClipboardReport report{
            1,           0, 1, units(html), static_cast<int32_t>(html.size() * 2), static_cast<int32_t>(plain.size()),
            units(plain)};
        editor->OnEVCompMsgProcess(dvEditor::kEditResult, kResultCopied, reinterpret_cast<intptr_t>(&report));
        ASSERT_EQ(proxy_pal_IClipBoard_IsData(), 1);
        int32_t length = 0;
        uint16_t* text = proxy_pal_IClipBoard_GetDataString(&length);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text), static_cast<size_t>(length)), plain);
        proxy_pal_IClipBoard_ReleaseData(text);
        int32_t type = -1;
        int32_t bytes = 0;
        EXPECT_EQ(proxy_pal_IClipBoard_GetData(1, &type, &bytes, 0), nullptr) << "the copying editor's own data";
        void* data = proxy_pal_IClipBoard_GetData(2, &type, &bytes, 0);
        ASSERT_NE(data, nullptr) << "another caller gets the engine's data";
        EXPECT_EQ(std::u16string(static_cast<const char16_t*>(data), html.size()), html);
        proxy_pal_IClipBoard_ReleaseData(data);
        editor->OnEVCompMsgProcess(dvEditor::kEditResult, kResultCut, 0);
        EXPECT_EQ(proxy_pal_IClipBoard_IsData(), 1) << "a null report changes nothing";
        proxy_pal_IClipBoard_ClearData();
    });
}

// The strip is wider than the screen: the right arrow shows at the start, both in the middle,
// the left one at the end.
TEST_F(WordEditor, TheToolbarsArrowsShowWhereMoreLies)
{
    host.Call([&] {
        dvViewGroup* content = editor->GetToolbar()->GetContent();
        dvViewGroup* toolbar = editor->GetToolbar()->GetToolbar();
        int canvas = 0, height = 0;
        content->GetCanvasSize(&canvas, &height);
        tq_tagRECT client{};
        content->GetClientRect(&client);
        ASSERT_GT(canvas, client.right + 1) << "nine buttons of 64 pixels";
        const auto arrows = [&] {
            editor->GetToolbar()->UpdateToolbarArrow();
            return std::string(toolbar->FindWidgetById("left-arrow")->IsVisible() ? "L" : "-") +
                   (toolbar->FindWidgetById("right-arrow")->IsVisible() ? "R" : "-");
        };
        EXPECT_EQ(arrows(), "-R");
        content->SetViewPort(20, 0);
        EXPECT_EQ(arrows(), "LR");
        content->SetViewPort(canvas - (client.right + 1), 0);
        EXPECT_EQ(arrows(), "L-");
    });
}

}  // namespace
