// Where a paragraph's decoration lies and which lines share one: the area of a line by the
// kind of its frame and its paragraph's spacing, and the runs of lines that one shading or
// one border covers, on small frames whose lines are set by hand.
#include <string>
#include <vector>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

constexpr uint8_t kHasBorders = 0x10;  // frame flag byte 2

class ParaDecoAreas : public WordDoc {
protected:
    void TearDown() override
    {
        delete frame;
        frame = nullptr;
        WordDoc::TearDown();
    }

    // A frame at (1000, 500)-(9000, 15000) of the given type; lines are added below.
    void NewFrame(uint8_t type, uint8_t flags0 = 0)
    {
        delete frame;
        frame = new CFrame();
        frame->m_nType = type;
        frame->m_pContent = frame->newElementByType(type);
        frame->m_rcFrame = BRect(1000, 500, 9000, 15000);
        frame->m_flags[0] = flags0;
    }

    // A placed, clean line of one character: base, ascent 200, descent 60.
    CLine* AddLine(int para, int32_t base, bool paraStart, bool paraEnd)
    {
        auto* line = new CLine();
        line->charSets()->resize(1);
        (*line->charSets())[0] = CCharSet(u'x', 0, 0, 0);
        line->m_nParaAttrID = static_cast<uint16_t>(para);
        line->m_nBase = base;
        line->m_nAscent = 200;
        line->m_nDescent = 60;
        line->setStatus(CLine::kParaPosition, (paraStart ? 1 : 0) | (paraEnd ? 2 : 0));
        line->setStatus(CLine::kDirty, 0);
        frame->lineList()->insertAtTail(line);
        return line;
    }

    // A paragraph with fixed line spacing s (the space below each line is s exactly).
    static CParaAtt Spaced(double s, int32_t before = 0, int32_t after = 0)
    {
        CParaAtt para;
        para.lineSpaceKind = CParaAtt::kFixed;
        para.lineSpace = s;
        para.spaceBefore = before;
        para.spaceAfter = after;
        para.leftIndent = 400;
        para.rightIndent = 200;
        para.border.spaceLeft = 100;
        para.border.spaceRight = 60;
        para.border.spaceTop = 5000;  // never used
        para.border.spaceBottom = 30;
        return para;
    }

    int Id(const CParaAtt& para) { return doc->paraAttArray.getAttrID(para); }

    CFrame* frame = nullptr;
};

// Left 1000 + 400 - 100, right 9000 - 200 + 60; a line at base b has its top at 500 + b - 200.
constexpr int32_t kLeft = 1300;
constexpr int32_t kRight = 8860;

TEST_F(ParaDecoAreas, ALinesAreaFollowsItsFrameKindAndSpacing)
{
    struct Row {
        const char* why;
        uint8_t type;
        uint8_t flags0;  // bits 2-3: vertical alignment
        double s;
        int line;                   // which of the two lines: 0 first, 1 second
        int32_t top, height;        // expected, less the border's bottom spacing
        bool bottomBorder = false;  // spacing 30 and 45 kept below it
    };
    // Two one-line paragraphs at bases 1000 and 2000, space before 120 and after 90.
    const Row rows[] = {
        {"body line: text, spacing and 60", CFrame::kBasic, 0, 100, 0, 1300, 260 + 100 + 60},
        {"body line, negative spacing counts twice, less 30", CFrame::kBasic, 0, -40, 0, 1300,
         260 - 40 + 60 + (-40 - 30)},
        {"body line: the paragraph spaces do not count", CFrame::kBasic, 0, 100, 1, 2300, 260 + 100 + 60},
        {"header, first line, top-aligned: space before, and after (a line follows)", CFrame::kHeader, 0, 100, 0,
         1300 - 120, 260 + 100 + 120 + 90},
        {"header, first line, centred: no space before", CFrame::kHeader, 1 << 2, 100, 0, 1300, 260 + 100 + 90},
        {"header, last line, centred: space before, none after", CFrame::kHeader, 1 << 2, 100, 1, 2300 - 120,
         260 + 100 + 120},
        {"header, negative spacing counts twice", CFrame::kHeader, 0, -40, 1, 2300 - 120, 260 - 40 + 120 - 40},
        {"header, a bottom border's spacing below the frame's last line", CFrame::kHeader, 1 << 2, 100, 1, 2300 - 120,
         260 + 100 + 120 + 30 + 45, true},
        {"body line: a bottom border's spacing does not count", CFrame::kBasic, 0, 100, 1, 2300, 260 + 100 + 60, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        NewFrame(row.type, row.flags0);
        CParaAtt spaced = Spaced(row.s, 120, 90);
        if (row.bottomBorder) {
            spaced.border.flagWord = tagPARABORDER::kBottom;
            spaced.border.spaceBelow = 45;
        }
        const int para = Id(spaced);
        CLine* lines[] = {AddLine(para, 1000, true, true), AddLine(para, 2000, true, true)};
        BRect area;
        ASSERT_EQ(CTextProc::getParaDecoDrawArea(doc, frame, lines[row.line], area), 1);
        EXPECT_EQ(area.left, kLeft);
        EXPECT_EQ(area.right, kRight);
        EXPECT_EQ(area.top, row.top);
        EXPECT_EQ(area.bottom, row.top + row.height + 30) << "the border's bottom spacing below";
    }
}

TEST_F(ParaDecoAreas, LinesWithoutAPlaceHaveNoArea)
{
    NewFrame(CFrame::kBasic);
    const int para = Id(Spaced(100));
    CLine* unplaced = AddLine(para, CLine::kOverFrame, true, true);
    CLine* atZero = AddLine(para, 0, true, true);
    for (CLine* line : {unplaced, atZero}) {
        BRect area(1, 2, 3, 4);
        EXPECT_EQ(CTextProc::getParaDecoDrawArea(doc, frame, line, area), 0);
        EXPECT_TRUE(area.IsEmpty()) << "emptied";
    }
    BRect area;
    EXPECT_EQ(CTextProc::getParaDecoDrawArea(nullptr, frame, atZero, area), 0);
    EXPECT_EQ(CTextProc::getParaDecoDrawArea(doc, nullptr, atZero, area), 0);
    EXPECT_EQ(CTextProc::getParaDecoDrawArea(doc, frame, nullptr, area), 0);
}

// Two paragraphs of two lines each; the second's attribute differs from the first's by one
// field (and by its first-line indent, so that their ids differ). A run goes over both only when the
// field is not one the run is told by.
TEST_F(ParaDecoAreas, ARunGoesOnOverParagraphsOfTheSameDecoration)
{
    struct Row {
        const char* why;
        void (*change)(CParaAtt&);
        bool sameShading;
        bool sameBorder;
    };
    // A border goes on only where the layout leaves no room between the paragraphs: the same
    // line at the same spacing and indents.
    const Row rows[] = {
        {"only the first-line indent", [](CParaAtt&) {}, true, true},
        {"the left indent", [](CParaAtt& p) { p.leftIndent = 700; }, true, false},
        {"the right indent", [](CParaAtt& p) { p.rightIndent = 700; }, true, false},
        {"shading pattern", [](CParaAtt& p) { p.border.shadePattern = 3; }, false, true},
        {"shading foreground", [](CParaAtt& p) { p.border.shadeForeColor = 0x00FF00; }, false, true},
        {"shading background", [](CParaAtt& p) { p.border.shadeBackColor = 0x00FF00; }, false, true},
        {"border sides", [](CParaAtt& p) { p.border.flagWord = tagPARABORDER::kTop; }, true, false},
        {"border line style", [](CParaAtt& p) { p.border.lineStyle = 3; }, true, false},
        {"border pen type", [](CParaAtt& p) { p.border.penType = 2; }, true, false},
        {"border colour", [](CParaAtt& p) { p.border.lineColor = 0x00FF00; }, true, false},
        {"border width", [](CParaAtt& p) { p.border.lineWidth = 90; }, true, false},
        {"border spacing", [](CParaAtt& p) { p.border.spaceTop = 80; }, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        NewFrame(CFrame::kBasic);
        CParaAtt a = Spaced(100);
        a.border.flagWord = tagPARABORDER::kBox;
        a.border.lineColor = 0xFF;
        a.border.shadeForeColor = 0xE0E0E0;
        CParaAtt b = a;
        b.firstIndent = 300;
        row.change(b);
        const int ida = Id(a), idb = Id(b);
        CLine* first = AddLine(ida, 1000, true, false);
        CLine* endOfA = AddLine(ida, 1300, false, true);
        AddLine(idb, 1600, true, false);
        CLine* last = AddLine(idb, 1900, false, true);
        CParaAttArray* atts = &doc->paraAttArray;
        CLineList* list = frame->getLineList();
        EXPECT_EQ(CTextProc::getParaDecoBackgroundStart(atts, frame, list, first), first);
        EXPECT_EQ(CTextProc::getParaDecoBackgroundEnd(atts, frame, list, first), row.sameShading ? last : endOfA);
        EXPECT_EQ(CTextProc::getParaDecoLineStart(atts, list, first), first);
        EXPECT_EQ(CTextProc::getParaDecoLineEnd(atts, list, first), row.sameBorder ? last : endOfA);
    }
}

TEST_F(ParaDecoAreas, ADirtyOrUnplacedLineEndsARunAndTheSearch)
{
    for (const bool dirty : {true, false}) {
        SCOPED_TRACE(dirty ? "dirty" : "unplaced");
        NewFrame(CFrame::kBasic);
        CParaAtt a = Spaced(100);
        a.border.flagWord = tagPARABORDER::kBox;
        a.border.lineColor = 0xFF;
        a.border.shadeForeColor = 0xE0E0E0;
        const int id = Id(a);
        CLine* first = AddLine(id, 1000, true, false);
        CLine* stop = AddLine(id, 1300, false, false);
        CLine* after = AddLine(id, 1600, false, true);
        if (dirty) {
            stop->setStatus(CLine::kDirty, 1);
        } else {
            stop->m_nBase = CLine::kOverFrame;
        }
        CParaAttArray* atts = &doc->paraAttArray;
        CLineList* list = frame->getLineList();
        EXPECT_EQ(CTextProc::getParaDecoBackgroundEnd(atts, frame, list, first), first);
        EXPECT_EQ(CTextProc::getParaDecoLineEnd(atts, list, first), first);
        EXPECT_EQ(CTextProc::getParaDecoBackgroundStart(atts, frame, list, stop), nullptr);
        EXPECT_EQ(CTextProc::getParaDecoLineStart(atts, list, stop), nullptr);
        EXPECT_EQ(CTextProc::getParaDecoLineStart(atts, list, after), after);
    }
}

// The shading walk marks a frame that holds bordered paragraphs, wherever the bordered line
// stands: before a shaded run, inside one, or after the last.
TEST_F(ParaDecoAreas, TheShadingWalkMarksAFrameWithBorders)
{
    struct Row {
        const char* why;
        int bordered;  // which of the three paragraphs has a border
        bool shaded[3];
    };
    const Row rows[] = {
        {"before a shaded run", 0, {false, true, true}},
        {"inside a shaded run, not its first line", 1, {true, true, true}},
        {"after the last run", 2, {true, false, false}},
        {"no shading at all", 1, {false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        NewFrame(CFrame::kBasic);
        for (int p = 0; p < 3; ++p) {
            CParaAtt a = Spaced(100);
            a.leftIndent = 100 * p;
            a.border.shadeForeColor = row.shaded[p] ? 0xE0E0E0 : -1;
            a.border.flagWord = p == row.bordered ? tagPARABORDER::kBottom : 0;
            AddLine(Id(a), 1000 + 300 * p, true, true);
        }
        CParaAttArray* atts = &doc->paraAttArray;
        CLineList* list = frame->getLineList();
        for (CLine* s = CTextProc::getParaDecoBackgroundStart(atts, frame, list, frame->getFirstLine()); s != nullptr;
             s = CTextProc::getParaDecoBackgroundStart(
                 atts, frame, list, CTextProc::getParaDecoBackgroundEnd(atts, frame, list, s)->getNextInFrame())) {
        }
        EXPECT_NE(frame->m_flags[2] & kHasBorders, 0);
    }
}

}  // namespace
}  // namespace wordproc_testing
