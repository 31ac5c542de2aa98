// The object attribute event the shape form sends (request 294): its fill, line colour, line
// weight, dash and arrows given to the selected shape, recorded for undo, and found in the
// page stream the model's codec reads back; a change with nothing selected does nothing, and
// marked cells take the fill alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/editor_api.h"
#include "engine/gui_events.h"
#include "painter/document_globals.h"
#include "painter/word_editor_objects.h"
#include "painter/word_editor_tables.h"
#include "wordproc/draw_obj.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/tables/table_engine.h"
#include "editor_events.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

using AttributeEvent = FennikApplyWordsEvent<10>;

// The shape form's record as the interface queues it: the change mask, fill, line colour,
// line style (0 none, 1 normal, 2 bold), dash code and arrow byte, then the size.
struct FormChange {
    uint32_t mask;
    int32_t fill, lineColour, lineStyle, dash, arrows, width = 0, height = 0;
};

class WordEditorObjectAtt : public RegisteredWordEditorTest {
protected:
    void TearDown() override
    {
        if (doc != nullptr) {
            doc->frameSet.removeAll(0);
        }
        RegisteredWordEditorTest::TearDown();
    }
    static int Send(const FormChange& change, uint16_t code = 294, uint8_t apply = 1)
    {
        auto event = EventOf<AttributeEvent>(code);
        const int32_t words[8] = {static_cast<int32_t>(change.mask),
                                  change.fill,
                                  change.lineColour,
                                  change.lineStyle,
                                  change.dash,
                                  change.arrows,
                                  change.width,
                                  change.height};
        std::memcpy(event.values, words, sizeof words);
        event.apply = apply;
        return RunEditor(gpPaint, &event.header);
    }
    // A shape of the engine's code (1 a line, 2 a rectangle) placed on the first page and
    // selected alone.
    CFrame* SelectedShape(uint32_t code)
    {
        CFrame* last = doc->frameList.getLast();
        auto event = EventOf<ShapeEvent>(305);
        const uint32_t values[4] = {code, 100, 120, 0};
        std::memcpy(event.words, values, sizeof values);
        RunEditor(gpPaint, &event.header);
        CFrame* made = doc->frameList.getLast();
        if (made == last || made == nullptr) {
            return nullptr;
        }
        doc->frameSet.removeAll(0);
        doc->frameSet.insertAtTail(made);
        engine().selFrames = &doc->frameSet;
        return made;
    }
    // The selected frame's line style byte (the byte over the dash kind).
    int shapeLineStyle() const
    {
        const CFrame* frame = doc->frameSet.getFirstFrame();
        return frame != nullptr && frame->getDrawObj() != nullptr ? frame->getDrawObj()->m_Pen.m_nLineStyle : -1;
    }
    struct ShapeEvent {
        _tagBASEEVENTTYPE header;
        uint8_t words[16];
    };
};

// The page stream's drawing formats and arrow records, as the model's codec reads them back.
constexpr const char* kFormatsAndArrows =
    "def walk(node):\n"
    "    if isinstance(node, dict):\n"
    "        f = node.get('fields')\n"
    "        if node.get('kind') == 52 and isinstance(f, dict):\n"
    "            print('format', f['penWidth'], f['lineStyle'], hex(f['penColor'] & 0xFFFFFFFF),\n"
    "                  hex(f['fillColor'] & 0xFFFFFFFF))\n"
    "        if node.get('kind') in (16, 17) and isinstance(f, dict) and 'arrowKind' in f:\n"
    "            print('arrow', 'start' if node['kind'] == 16 else 'end', f['arrowKind'], f['arrowSize'])\n"
    "        for value in node.values():\n"
    "            walk(value)\n"
    "    elif isinstance(node, list):\n"
    "        for value in node:\n"
    "            walk(value)\n"
    "walk(doc)\n";

constexpr uint32_t kEverything = 0x1 | 0x10 | 0x20 | 0x40 | 0x800 | 0x1000;

// A red fill, a green bold line of the form's dash 4 (the stream's style 3): the rectangle's
// exported format carries them; undone, the format is the one before.
TEST_F(WordEditorObjectAtt, TheFormsFillLineAndDashReachTheExportedShape)
{
    Open(Pangrams());
    ASSERT_NE(SelectedShape(2), nullptr);
    const std::string before = OnDecoded(kFormatsAndArrows);
    EXPECT_EQ(Send({kEverything, 0x0000FF, 0x00FF00, 2, 4, 0}), 1);
    EXPECT_EQ(OnDecoded(kFormatsAndArrows), "format 100 3 0xff00 0xff\n");
    auto undo = EventOf<AttributeEvent>(263);
    RunEditor(gpPaint, &undo.header);
    EXPECT_EQ(OnDecoded(kFormatsAndArrows), before) << "the change is undone whole";

    // No fill (the form sends both fill bits for none), a thin line of no dash.
    EXPECT_EQ(Send({0x1 | 0x2 | 0x20 | 0x40, -1, 0, 1, 15, 0}), 1);
    const std::string thin = OnDecoded(kFormatsAndArrows);
    EXPECT_NE(thin.find("format 5 1 "), std::string::npos) << thin;
    EXPECT_NE(thin.find(" 0xffffffff\n"), std::string::npos) << "no fill: " << thin;
}

// The start arrow of the form's code 1 and the end arrow of code 0x20 are the stream's kinds
// 1 and 3, both of the medium size 5 the form asks for; a line style of none leaves no line.
TEST_F(WordEditorObjectAtt, TheFormsArrowsReachTheExportedLine)
{
    Open(Pangrams());
    ASSERT_NE(SelectedShape(1), nullptr);
    EXPECT_EQ(Send({0x800 | 0x1000, 0, 0, 0, 0, 0x21}), 1);
    const std::string arrows = OnDecoded(kFormatsAndArrows);
    EXPECT_NE(arrows.find("arrow start 1 5\narrow end 3 5\n"), std::string::npos) << arrows;
    EXPECT_EQ(Send({0x20, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(shapeLineStyle(), 0) << "a line of style none is not drawn";
}

// Nothing selected changes nothing; marked cells take only the fill, and a change without it
// does nothing to them.
TEST_F(WordEditorObjectAtt, WithoutASelectionNothingChanges)
{
    Open(Pangrams());
    engine().selFrames = &doc->frameSet;
    doc->frameSet.removeAll(0);
    const std::string before = Decoded();
    EXPECT_EQ(Send({kEverything, 0x0000FF, 0x00FF00, 2, 4, 0x21}), 0);
    EXPECT_EQ(Decoded(), before);
}

// Marked cells take the fill alone, as the table's cell record answers it; a change without
// the fill does nothing to them.
TEST_F(WordEditorObjectAtt, MarkedCellsTakeTheFillAlone)
{
    Open(Pangrams());
    CaretAt(10);
    auto table = EventOf<FennikTableInsertEvent>(513);
    table.rows = 2;
    table.columns = 2;
    ASSERT_EQ(RunEditor(gpPaint, &table.header), 1);
    CTableEngine& tables = doc->tableEngine;
    ASSERT_EQ(tables.markOneCell(tables.getCellOfCaret()), 1);
    EXPECT_EQ(Send({0x10 | 0x20, 0, 0x00FF00, 2, 0, 0}), 0) << "no fill for the cells";
    EXPECT_EQ(Send({0x1 | 0x10, 0x0000FF, 0x00FF00, 0, 0, 0}), 1);
    uint32_t fill = 0, colour = 0, unused = 0, agree = 0;
    int style = 0;
    ASSERT_NE(GetCellProperty_ZAD(&fill, &colour, &unused, &agree, &style), 0);
    EXPECT_EQ(fill, 0x0000FFu);
    doc->cmdEngine.clearAllStatus();
    tables.resetData();
}

}  // namespace
}  // namespace word_editor_testing
