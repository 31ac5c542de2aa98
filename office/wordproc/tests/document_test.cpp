// The document's tables and records at their edges, each row a case of the table it is in.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fonts/font_api.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class Tables : public WordDoc {};

TEST_F(Tables, TextAttributesInternAndFreshTablesHoldOneEntry)
{
    CTextAttArray table;
    EXPECT_EQ(table.count(), 1u);
    EXPECT_EQ(table.getAttrID(CTextAtt()), 0);
    EXPECT_EQ(table.count(), 1u);
    CTextAtt bold;
    bold.styleBits = CTextAtt::kBold;
    uint16_t id = table.getAttrID(bold);
    EXPECT_EQ(id, 1);
    CTextAtt again;
    again.styleBits = CTextAtt::kBold;
    EXPECT_EQ(table.getAttrID(again), id);
    EXPECT_EQ(table.count(), 2u);
    table.defaultAttr.engSize = 333;
    EXPECT_EQ(table.getAttr(-1)->engSize, 333);
    EXPECT_EQ(table.getAttr(static_cast<int>(table.count()))->engSize, 333);
    EXPECT_EQ(table.getAttr(0)->engSize, 200);
}

TEST_F(Tables, AnAttributeBeyondId65535IsRefusedForTheNearestStoredOne)
{
    CTextAttArray table;
    CTextAtt att;
    for (uint32_t i = 1; i < CTextAttArray::kMaxEntries; ++i) {
        att.textColor = i;
        ASSERT_EQ(table.getAttrID(att), i);
    }
    ASSERT_EQ(table.count(), 65536u);
    att.textColor = 65535;
    att.styleBits = CTextAtt::kBold;
    uint16_t id = table.getAttrID(att);
    EXPECT_EQ(id, 65535) << "the nearest stored attribute, not id 0 (the default), which reformats text";
    EXPECT_EQ(table.count(), 65536u);
    EXPECT_EQ(table.refusedCount(), 1u);
}

TEST_F(Tables, SizeStepsRoundToWholePoints)
{
    struct Row {
        uint16_t size;
        int step;
        uint16_t expected;
    };
    for (const Row& r : {Row{210, 1, 220}, Row{30, 2, 20}, Row{20, 2, 20}, Row{239, 1, 240}}) {
        CTextAtt target;
        target.hanSize = target.engSize = r.size;
        CTextAtt::setTextAttWithApply(target, CTextAtt(), 0xC, r.step);
        EXPECT_EQ(target.engSize, r.expected) << r.size << " step " << r.step;
    }
    CTextAtt target;
    target.styleBits = CTextAtt::kBold;
    CTextAtt::setTextAttWithApply(target, CTextAtt(), 0x20, 0);
    EXPECT_EQ(target.styleBits & CTextAtt::kBold, 0) << "copying bold from a source without bold clears it";
}

TEST_F(Tables, ParagraphTabsAndLineSpacing)
{
    CParaAtt para;
    EXPECT_EQ(para.lineSpace, 150.0);
    EXPECT_EQ(para.defaultTab, 800);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(para.addOneTab(1000 * (i + 1), 0, 0), i);
    }
    CParaAtt before = para;
    EXPECT_EQ(para.addOneTab(20000, 0, 0), -1) << "a full list takes no stop after all ten";
    EXPECT_TRUE(para.equals(before));
    int align = -1;
    EXPECT_EQ(para.getTabPosition(2000, 9000, align, 0), 3000) << "x on a stop moves to the next stop";
    EXPECT_EQ(para.getTabPosition(9000, 9000, align, 0), 9010);
    para.deleteAllTab();
    EXPECT_EQ(para.getTabPosition(801, 9000, align, 0), 1600);
    struct Row {
        double from;
        double to;
    };
    for (const Row& r : {Row{595, 600}, Row{600, 600}, Row{150, 160}}) {
        CParaAtt p;
        p.lineSpace = r.from;
        p.incLineSpace();
        EXPECT_EQ(p.lineSpace, r.to) << r.from;
    }
}

TEST_F(Tables, FaceNamesAreReadWithinTheirThirtyTwoUnits)
{
    CFontEx a;
    CFontEx b;
    for (int i = 0; i < tagLOGFONT::kFaceUnits; ++i) {
        a.faceName[i] = b.faceName[i] = static_cast<uint16_t>(u'A' + i % 26);
    }
    // What follows the field differs: reading past it would tell the two names apart.
    a.further = 1;
    b.further = 2;
    EXPECT_TRUE(a == b);
    CFontArray fonts;
    int id = fonts.getFontID(a);
    EXPECT_EQ(fonts.getFontID(b), id);
    EXPECT_EQ(FaceNameLength(fonts.getFaceName(id)), tagLOGFONT::kFaceUnits);
    EXPECT_EQ(fonts.getFontID(u"times new roman"), 2) << "names are compared exactly";
    EXPECT_EQ(fonts.getFontID(u"Times New Roman"), 0);
}

TEST_F(Tables, ConfigurationCharacterLists)
{
    struct Row {
        uint16_t c;
        bool head;
        bool tail;
        bool pull;
    };
    for (const Row& r : {Row{u'.', true, false, true}, Row{u'(', false, true, false}, Row{0x3002, false, false, false},
                         Row{0, false, false, false}, Row{0xFF5B, false, true, false}, Row{u'?', false, false, true}}) {
        EXPECT_EQ(g_pAppConfig->isProhibitHeadChar(r.c), r.head) << r.c;
        EXPECT_EQ(g_pAppConfig->isProhibitTailChar(r.c), r.tail) << r.c;
        EXPECT_EQ(g_pAppConfig->isPullSymbolChar(r.c), r.pull) << r.c;
    }
    const uint16_t spaced[] = {u' ', u'1', u'2', u' ', u'3', u'4', 0};
    const uint16_t letter[] = {u'x', u'1', 0};
    EXPECT_EQ(CAppConfig::getIntValue(spaced), 12);
    EXPECT_EQ(CAppConfig::getIntValue(letter), 0);
}

TEST_F(Tables, WidthsOfControlsFormFeedAndMissingGlyphs)
{
    const CTextAtt* att = doc->textAttArray.getAttr(Att(u"Times New Roman", 240));
    struct Row {
        uint16_t code;
        int32_t width;
    };
    for (const Row& r : {Row{12, 100000}, Row{9, 0}, Row{10, 0}, Row{11, 0}}) {
        EXPECT_EQ(CTextProc::getTextLinkWidth(doc, att, r.code, nullptr, nullptr, 0, nullptr), r.width) << r.code;
    }
    CTextAtt tiny = *att;
    tiny.engSize = tiny.hanSize = 10;
    // This font manager draws a replacement glyph for every code it lacks; without a
    // manager no glyph has a width.
    EndFontManager(manager);
    manager = nullptr;
    EXPECT_EQ(CTextProc::getTextLinkWidth(doc, &tiny, u'a', nullptr, nullptr, 0, nullptr), 10)
        << "a glyph without width counts half the size, measured at least at 20";
}

TEST_F(Tables, BandsNarrowerThan381TwipsAreDropped)
{
    struct Row {
        int32_t holeLeft;
        int32_t holeRight;
        int bands;
    };
    // The line is [0, 2000]; a hole leaves [0, left] and [right, 2000].
    for (const Row& r :
         {Row{380, 1000, 1}, Row{381, 1000, 2}, Row{1000, 1620, 1}, Row{1000, 1619, 2}, Row{-10, 2010, 0}}) {
        AppStatic().overlaps[0] = BRect(r.holeLeft, 0, r.holeRight, 100);
        EXPECT_EQ(CTextProc::getAvailArea(1, 0, 2000), r.bands) << r.holeLeft << "-" << r.holeRight;
    }
}

TEST_F(Tables, FrameIdsStayUniqueInSixteenBitsAndAreReused)
{
    CFrameList frames;
    CFrame* middle = nullptr;
    for (;;) {
        CFrame* f = new CFrame();
        if (doc->assignFrameId(f) == 0) {
            delete f;
            break;
        }
        frames.insertAtTail(f);
        if (f->m_nID == 40000) {
            middle = f;
        }
    }
    CFrame* refused = new CFrame();
    EXPECT_EQ(doc->assignFrameId(refused), 0u) << "beyond 65,535 ids a new id would repeat one in use";
    EXPECT_EQ(refused->m_nID, 0);
    ASSERT_NE(middle, nullptr);
    frames.remove(middle);
    EXPECT_EQ(doc->assignFrameId(refused), 40000u) << "a freed id is given again";
    frames.insertAtTail(refused);
    EXPECT_EQ(frames.getFrame(40000), refused);
    int k = 0;
    for (CFrame* f = frames.getFirst(); f != nullptr; f = frames.getNext(f)) {
        if (++k % 997 == 0) {
            ASSERT_EQ(frames.getFrame(f->anchorId()), f) << "an anchor finds its own frame";
        }
    }
}

// The ring as the insert by stacking order must leave it: each frame before the first of a
// higher order, whatever else the ring holds (frames put at its head or tail out of order,
// frames taken out), checked against that rule walked over a plain copy.
TEST_F(Tables, FramesGoInByStackingOrderAsTheFirstOfAHigherOrderSays)
{
    struct Step {
        enum Kind { kOrdered, kHead, kTail, kRemoveFirst } kind;
        int32_t order;
    };
    const auto run = [](const std::vector<Step>& steps) {
        CFrameList ring;
        std::vector<CFrame*> model;
        int n = 0;
        for (const Step& step : steps) {
            if (step.kind == Step::kRemoveFirst) {
                if (!model.empty()) {
                    ring.remove(model.front());
                    model.erase(model.begin());
                }
                continue;
            }
            auto* f = new CFrame();
            f->m_nID = ++n;
            f->m_nZOrder = step.order;
            if (step.kind == Step::kOrdered) {
                ring.insertAtTail(f, step.order);
                const auto at = std::find_if(model.begin(), model.end(),
                                             [&](const CFrame* m) { return m->m_nZOrder > step.order; });
                model.insert(at, f);
            } else if (step.kind == Step::kHead) {
                ring.insertAtHead(f);
                model.insert(model.begin(), f);
            } else {
                ring.insertAtTail(f);
                model.push_back(f);
            }
        }
        std::vector<CFrame*> held;
        for (CFrame* f = ring.getFirst(); f != nullptr; f = ring.getNext(f)) {
            held.push_back(f);
        }
        return held == model;
    };
    std::vector<Step> shuffled;
    for (int i = 0; i < 300; ++i) {
        shuffled.push_back({Step::kOrdered, i * 7919 % 300});
    }
    std::vector<Step> mixed;
    for (int i = 0; i < 200; ++i) {
        mixed.push_back({i % 7 == 0 ? Step::kHead : i % 11 == 0 ? Step::kTail : Step::kOrdered, i * 37 % 50});
        if (i % 13 == 0) {
            mixed.push_back({Step::kRemoveFirst, 0});
        }
    }
    const struct {
        const char* name;
        std::vector<Step> steps;
    } rows[] = {
        {"rising orders", {{Step::kOrdered, 1}, {Step::kOrdered, 2}, {Step::kOrdered, 3}}},
        {"falling orders", {{Step::kOrdered, 3}, {Step::kOrdered, 2}, {Step::kOrdered, 1}}},
        {"equal orders keep their coming", {{Step::kOrdered, 5}, {Step::kOrdered, 5}, {Step::kOrdered, 5}}},
        {"a high frame put at the head first",
         {{Step::kOrdered, 1}, {Step::kHead, 9}, {Step::kOrdered, 2}, {Step::kOrdered, 10}}},
        {"after the first is taken out",
         {{Step::kOrdered, 4}, {Step::kOrdered, 8}, {Step::kRemoveFirst, 0}, {Step::kOrdered, 6}, {Step::kOrdered, 2}}},
        {"300 shuffled", shuffled},
        {"heads, tails and removals between", mixed},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(run(row.steps)) << row.name;
    }
}

// Lookups by id against a walk of the ring: after an id changes, a frame leaves or moves to
// another ring, a second frame of one id comes first, and in a group's children.
TEST_F(Tables, FramesAreFoundByTheirIdsAsTheRingStandsNow)
{
    CFrameList ring;
    CFrameList other;
    std::vector<CFrame*> frames;
    for (int i = 1; i <= 6; ++i) {
        frames.push_back(new CFrame());
        frames.back()->m_nID = i;
        ring.insertAtTail(frames.back());
    }
    for (int i = 1; i <= 6; ++i) {
        ASSERT_EQ(ring.getFrame(static_cast<uint16_t>(i)), frames[i - 1]);
    }
    frames[1]->m_nID = 20;  // an id changed in place
    EXPECT_EQ(ring.getFrame(2), nullptr) << "the old id finds nothing";
    EXPECT_EQ(ring.getFrame(20), frames[1]);
    ring.unLink(frames[2]);
    other.insertAtTail(frames[2]);
    EXPECT_EQ(ring.getFrame(3), nullptr) << "a frame moved to another ring";
    EXPECT_EQ(other.getFrame(3), frames[2]);
    ring.remove(frames[3]);
    EXPECT_EQ(ring.getFrame(4), nullptr) << "a frame taken out and deleted";
    auto* twin = new CFrame();
    twin->m_nID = 5;
    ring.insertAtHead(twin);
    EXPECT_EQ(ring.getFrame(5), twin) << "the first of two frames of one id";
    ring.remove(twin);
    EXPECT_EQ(ring.getFrame(5), frames[4]);
    auto* group = new CFrame();
    group->m_nID = 30;
    group->m_nType = CFrame::kGroup;
    auto* children = new CFrameList();
    auto* child = new CFrame();
    child->m_nID = 31;
    children->insertAtTail(child);
    group->m_pContent = children;
    ring.insertAtTail(group);
    EXPECT_EQ(ring.getFrame(31), child) << "a group's child";
    EXPECT_EQ(ring.getFrame(30), group);
    ring.removeAll();
    EXPECT_EQ(ring.getFrame(1), nullptr);
    EXPECT_EQ(ring.getFrame(20), nullptr);
}

TEST_F(Tables, CopiesOfFramesNeverShareTheirContent)
{
    CFrame* source = new CFrame();
    source->m_nType = CFrame::kTextBox;
    ASSERT_NE(source->lineList(), nullptr);
    source->lineList()->insertAtTail(new CLine());
    CFrame* assigned = new CFrame();
    *assigned = *source;
    CFrame* copied = source->TqCopy(nullptr);
    CFrame* cloned = source->Clone();
    for (CFrame* f : {assigned, copied, cloned}) {
        EXPECT_NE(f->m_pContent, source->m_pContent);
        EXPECT_EQ(f->m_nType, CFrame::kTextBox);
    }
    EXPECT_NE(cloned->getLineList(), nullptr);
    EXPECT_EQ(cloned->getLineList()->m_pFrame, cloned);
    // Each frame deletes what it owns once: the sanitizer sees a double delete.
    delete assigned;
    delete copied;
    delete cloned;
    EXPECT_EQ(source->getLineList()->getTotalLine(), 1u);
    delete source;
}

TEST_F(Tables, LineCountsPassSixteenBits)
{
    CLineList list;
    for (int i = 0; i < 70000; ++i) {
        list.insertAtTail(new CLine());
    }
    EXPECT_EQ(list.getTotalLine(), 70000u);
    int n = 0;
    EXPECT_EQ(list.getNthLine(69999), list.getLast());
    EXPECT_EQ(list.getNthLine(0, n), list.getFirst());
    EXPECT_EQ(n, 1);
}

// A line taken out of its list (an emptied note frame's lines, before the frame is deleted)
// outlives the list and goes into another without reaching back into the freed one.
TEST_F(Tables, ALineTakenOutOfItsListOutlivesIt)
{
    auto first = std::make_unique<CLineList>();
    CLine* kept = new CLine();
    CLine* moved = new CLine();
    first->insertAtTail(kept);
    first->insertAtTail(moved);
    first->unLink(moved);
    EXPECT_EQ(kept->m_pLineList, first.get());
    EXPECT_EQ(first->getLast(), kept);
    first.reset();
    ASSERT_EQ(moved->m_pLineList, nullptr);
    EXPECT_EQ(moved->getFrame(), nullptr);
    EXPECT_EQ(moved->getNext(), nullptr);
    CLineList second;
    second.insertAtTail(moved);
    EXPECT_EQ(moved->m_pLineList, &second);
    EXPECT_EQ(second.getFirst(), moved);
}

// A walk holding a line across layout steps learns that one of them freed it, whichever
// watches are open, and finds the line before it in the list it left standing in its place;
// a watch on no line never reports it gone.
TEST_F(Tables, AWatchedLineFreedIsReportedGoneAndItsPlaceTaken)
{
    CLineList list;
    CLine* first = new CLine();
    CLine* middle = new CLine();
    CLine* last = new CLine();
    for (CLine* line : {first, middle, last}) {
        list.insertAtTail(line);
    }
    const CLineWatch onFirst(first);
    const CLineWatch onLast(last);
    const CLineWatch none(nullptr);
    {
        const CLineWatch onMiddle(middle);
        list.remove(middle);
        EXPECT_TRUE(onMiddle.gone());
        EXPECT_EQ(onMiddle.line(), first);
        EXPECT_FALSE(onLast.gone());
    }
    // The line standing in for a freed one is followed when it goes in turn.
    last->remove();
    EXPECT_EQ(onLast.line(), first);
    first->remove();
    EXPECT_TRUE(onFirst.gone());
    EXPECT_EQ(onFirst.line(), nullptr);
    EXPECT_EQ(onLast.line(), nullptr);
    EXPECT_FALSE(none.gone());
    // A line made at a freed one's address is not the watched line come back.
    list.insertAtTail(new CLine());
    EXPECT_TRUE(onFirst.gone());
    EXPECT_EQ(onFirst.line(), nullptr);
}

TEST_F(Tables, DocumentAccessorsAtTheirEdges)
{
    EXPECT_EQ(doc->getDrawPageNum(0), 0);
    EXPECT_EQ(doc->getDrawPageNum(2), 0);
    EXPECT_EQ(doc->getDrawPageNum(1), 1);
    EXPECT_EQ(doc->webPages.getPage(1)->m_paper.m_nHeight, FennikDoc::kWebPageHeight);
    EXPECT_EQ(doc->webPages.getPage(1)->m_column.m_nLeft, 113);
    EXPECT_NE(BodyFrame(), nullptr);
    EXPECT_EQ(doc->bodyPages.getPage(0), nullptr);
    EXPECT_EQ(doc->bodyPages.getPage(2), nullptr);
    doc->initImportPageNumInfo(3);
    doc->setImportPageNumInfo(1, 9);
    EXPECT_EQ(doc->getImportPageNumInfo(0), 9u);
    EXPECT_EQ(doc->getImportPageNumInfo(1), 2u);
    uint16_t att = Att(u"Arial", 240);
    AddParagraph(u"  ../report 2026", att);
    BString name = doc->getNameFromDoc();
    std::u16string got(reinterpret_cast<const char16_t*>(name.unicode()), name.length());
    EXPECT_EQ(got, u"_report_2026");
}

// Lines that hold no text, the start of the dirty run and of the paragraph within a frame,
// and the paragraph mark's attribute.
// A paragraph's first entries become bullet entries on its first line, from whichever of
// its lines asked: anchors are passed over, a bookmark or field ends the run.
TEST_F(Tables, BulletLinksMarkTheFirstTextEntriesOfTheParagraph)
{
    const struct {
        const char* what;
        int n;
        const char* entries;  // the first line's: a an anchor, b a bookmark, x text
        const char* want;     // and after, B a bullet entry
    } kRows[] = {
        {"two of three", 2, "xxx", "BBx"},
        {"all and more", 9, "xxx", "BBB"},
        {"none", 0, "xxx", "xxx"},
        {"a refused count", -3, "xxx", "xxx"},
        {"past an anchor", 2, "axxx", "aBBx"},
        {"to a bookmark", 5, "xbxx", "Bbxx"},
        {"a bookmark first", 1, "bx", "bx"},
        {"an anchor alone", 1, "a", "a"},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        const uint16_t att = Att(u"Arial", 200);
        CFrame* box = new CFrame();
        box->m_nType = CFrame::kTextBox;
        const uint32_t id = doc->assignFrameId(box);
        doc->frameList.insertAtTail(box);
        const CCharSet anchor(static_cast<uint16_t>(id), att, CCharSet::kAnchor, 0);
        const CCharSet bookmark(0, att, CCharSet::kBookmark, 1);
        CLine* first = AddParagraph(u"", att, 0, false);
        first->charSets()->RemoveAll();
        for (const char* c = row.entries; *c != '\0'; ++c) {
            first->charSets()->Add(*c == 'a' ? anchor : *c == 'b' ? bookmark : CCharSet(u'x', att, CCharSet::kText, 0));
        }
        first->setStatus(CLine::kParaPosition, 1);
        CLine* second = AddParagraph(u"yz", att, 0, true);
        second->setStatus(CLine::kParaPosition, 2);
        second->setBulletLink(row.n);
        std::string got;
        for (int i = 0; i < first->getCharNum(); ++i) {
            const CCharSet* c = first->getCharSet(i);
            got += c->isAnchorLink() ? 'a' : c->isBulletLink() ? 'B' : c->getLinkType() == CCharSet::kText ? 'x' : 'b';
        }
        EXPECT_EQ(got, row.want);
        EXPECT_FALSE(second->getCharSet(0)->isBulletLink()) << "only the first line's entries";
    }
}

TEST_F(Tables, EmptyLinesDirtyRunsAndTheParagraphMark)
{
    uint16_t att = Att(u"Arial", 200);
    auto anchorOf = [&](bool inline_) {
        CFrame* box = new CFrame();
        box->m_nType = CFrame::kTextBox;
        box->m_flags[1] = inline_ ? 1 : 0;
        uint32_t id = doc->assignFrameId(box);
        doc->frameList.insertAtTail(box);
        return CCharSet(static_cast<uint16_t>(id), att, 3, 0);
    };
    struct Row {
        const char* what;
        std::vector<CCharSet> chars;
        bool mark;
        bool empty;
    };
    CCharSet floating = anchorOf(false);
    CCharSet inlined = anchorOf(true);
    CCharSet text(u'x', att, 0, 0);
    CCharSet cr(10, att, 0, 0);
    for (const Row& r :
         {Row{"a mark alone", {cr}, true, true}, Row{"text and its mark", {text, cr}, true, false},
          Row{"text going on", {text}, false, false}, Row{"a floating anchor and the mark", {floating, cr}, true, true},
          Row{"an inline anchor and the mark", {inlined, cr}, true, false},
          Row{"a floating anchor and text", {floating, text, cr}, true, false}}) {
        CLine line;
        for (const CCharSet& c : r.chars) {
            line.charSets()->Add(c);
        }
        line.setStatus(CLine::kParaPosition, r.mark ? 3 : 1);
        line.setStatus(CLine::kAnchors, r.chars[0].isAnchorLink() ? 1 : 0);
        EXPECT_EQ(line.isEmptyLine(doc), r.empty) << r.what;
    }

    // Paragraph 1 of two lines, paragraph 2 of three; the last three lines dirty.
    std::vector<CLine*> lines;
    for (int i = 0; i < 5; ++i) {
        bool start = i == 0 || i == 2;
        bool end = i == 1 || i == 4;
        lines.push_back(AddParagraph(u"words", att, 0, end));
        lines.back()->setStatus(CLine::kParaPosition, (start ? 1 : 0) | (end ? 2 : 0));
        lines.back()->setStatus(CLine::kDirty, i >= 2 ? 1 : 0);
    }
    EXPECT_EQ(lines[4]->getStartDirtyLine(), lines[2]);
    EXPECT_EQ(lines[1]->getStartDirtyLine(), lines[1]) << "clean before it";
    EXPECT_EQ(lines[1]->getStartLineOfParaInOneFrame(), lines[0]);
    EXPECT_EQ(lines[3]->getStartLineOfParaInOneFrame(), lines[3]) << "dirty after a line with one before it";
    lines[3]->setStatus(CLine::kDirty, 0);
    EXPECT_EQ(lines[3]->getStartLineOfParaInOneFrame(), lines[2]);

    CTextAtt bold = *doc->textAttArray.getAttr(att);
    bold.styleBits = CTextAtt::kBold;
    bold.hanFontId = bold.engFontId = static_cast<uint16_t>(doc->fontArray.getFontID(u"Courier New"));
    lines[2]->setCRAttr(doc, bold);
    const CTextAtt* markAtt = lines[4]->getLastLink()->attr();
    EXPECT_EQ(markAtt->styleBits, CTextAtt::kBold);
    EXPECT_EQ(markAtt->engFontId, doc->textAttArray.getAttr(att)->engFontId) << "the mark keeps its faces";
    EXPECT_EQ(lines[4]->getLastLink()->code, 10);
    EXPECT_EQ(lines[3]->getLastLink()->attr(), doc->textAttArray.getAttr(att)) << "only the mark changes";
}

}  // namespace
}  // namespace wordproc_testing
