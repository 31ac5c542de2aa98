// Square-wrapped text boxes judged by LibreOffice: the same paragraphs with the same empty
// boxes (wrap parallel, anchored at their paragraph) written as flat ODT and converted
// headless; the rows pdftotext reads for each paragraph must agree with the engine's lines
// within one. LibreOffice takes seconds a document: CI converts one, WORDPROC_LO_ALL=1 all.
#include <cstdlib>
#include <random>

#include "page_furniture_judge.h"
#include "scratch_folder.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

const char* const kBoxWords[] = {"wrap", "around", "the", "box", "text", "flows", "on",  "both", "sides", "of",
                                 "an",   "object", "in",  "its", "way",  "bands", "cut", "each", "line",  "short"};

struct Placement {
    int32_t fromColumnLeft;  // the box's left, from the body's left edge; -1 flush right
    const char* name;
    bool topAndBottom = false;
};

class FloatingBoxJudge : public WordDoc {
protected:
    void Build(uint32_t seed)
    {
        std::mt19937 random(seed);
        const uint16_t att = Att(u"Times New Roman", 240);
        JudgedSection section;
        for (int p = 0; p < 36; ++p) {
            char marker[8];
            std::snprintf(marker, sizeof(marker), "Q%04d", p);
            JudgedParagraph para;
            para.text = marker;
            const int words = 30 + static_cast<int>(random() % 90);
            for (int w = 0; w < words; ++w) {
                para.text += " ";
                para.text += kBoxWords[random() % (sizeof(kBoxWords) / sizeof(kBoxWords[0]))];
            }
            section.paragraphs.push_back(para);
            firsts.push_back(AddParagraph(std::u16string(para.text.begin(), para.text.end()), att));
        }
        judged.sections.push_back(section);
        Arrange();
    }

    // One box on each page, at the first paragraph that starts in the page's upper part,
    // each placed after the ones before it are laid out.
    void AddBoxes(const Placement& placement)
    {
        CPage* lastPage = nullptr;
        for (size_t p = 0; p < firsts.size(); ++p) {
            CLine* first = firsts[p];
            CFrame* body = first->getFrame();
            const int32_t top = first->m_nBase - first->m_nAscent;
            if (first->getPage() == lastPage || top > body->height() / 3) {
                continue;
            }
            lastPage = first->getPage();
            JudgedFrame box;
            box.width = 2600;
            box.height = 1800;
            box.top = 180;
            box.topAndBottom = placement.topAndBottom;
            box.left = placement.fromColumnLeft >= 0 ? body->m_rcFrame.left + placement.fromColumnLeft
                                                     : body->m_rcFrame.right + 1 - box.width;
            judged.sections[0].paragraphs[p].frames.push_back(box);
            boxed.push_back(p);

            CFrame* frame = ListedFrame(CFrame::kTextBox, BRect(box.left, 0, box.left + box.width - 1, box.height - 1),
                                        first->getPage()->m_nPageNum);
            frame->m_flags[0] = static_cast<uint8_t>((placement.topAndBottom ? 2 : 1) << 4);
            frame->m_nHorzRel = 0;
            frame->m_nOffsetX = box.left;
            frame->m_nVertRel = 2;
            frame->m_nOffsetY = box.top;
            ASSERT_EQ(frame->moveAnchorNode(first, 0), 1);
            CTextProc::arrangeMarkingLines(doc, first, nullptr);
            ASSERT_LT(frame->m_rcFrame.bottom, body->m_rcFrame.bottom) << "the box stays on its page";
            boxes.push_back(frame);
        }
    }

    int BandedLines(size_t p)
    {
        int n = 0;
        for (CLine* l = firsts[p]; l != nullptr; l = l->getNext()) {
            n += l->m_arBand.count() > 0 ? 1 : 0;
            if (l->isParaEnd()) {
                break;
            }
        }
        return n;
    }

    JudgedDocument judged;
    std::vector<CLine*> firsts;
    std::vector<size_t> boxed;
    std::vector<CFrame*> boxes;
};

// No line of the page stands beside the box.
bool NothingBeside(const CFrame* box)
{
    for (CLine* l = box->m_pPage->getFirstLine(); l != nullptr && l->getPage() == box->m_pPage; l = l->getNext()) {
        const int32_t top = l->getFrame()->m_rcFrame.top + l->m_nBase - l->m_nAscent;
        if (top + l->m_nAscent + l->m_nDescent > box->m_rcFrame.top && top < box->m_rcFrame.bottom) {
            return false;
        }
    }
    return true;
}

TEST_F(FloatingBoxJudge, LinesBesideASquareBoxAgreeWithLibreOffice)
{
    const bool all = std::getenv("WORDPROC_LO_ALL") != nullptr;
    const uint32_t seeds[] = {2026, 7, 1109, 4242};
    const Placement placements[] = {
        {2900, "middle"}, {-1, "flush right"}, {0, "flush left"}, {2900, "top and bottom", true}};
    for (size_t k = 0; k < (all ? 4u : 1u); ++k) {
        SCOPED_TRACE(placements[k].name);
        Renew();
        judged = JudgedDocument();
        firsts.clear();
        boxed.clear();
        boxes.clear();
        Build(seeds[k]);
        ASSERT_EQ(BodyFrame()->m_rcFrame.left, judged.left) << "the description's geometry is the engine's";
        ASSERT_EQ(BodyFrame()->m_rcFrame.top, judged.top);
        AddBoxes(placements[k]);
        ASSERT_GE(boxed.size(), 2u);
        for (size_t p : boxed) {
            const bool split = placements[k].fromColumnLeft > 0 && !placements[k].topAndBottom;
            EXPECT_GE(BandedLines(p), split ? 3 : 0) << "paragraph " << p;
        }
        for (const CFrame* box : boxes) {
            EXPECT_TRUE(!placements[k].topAndBottom || NothingBeside(box)) << "top and bottom keeps its sides free";
        }
        const std::vector<int> engine = LinesPerParagraph(firsts);

        base_testing::ScratchFolder folder;
        const std::vector<int> office = OfficeRowsPerParagraph(judged, folder.path());
        ASSERT_EQ(office.size(), engine.size()) << "LibreOffice did not convert the document, or lost a paragraph";
        int same = 0;
        for (size_t p = 0; p < engine.size(); ++p) {
            EXPECT_LE(std::abs(engine[p] - office[p]), 1)
                << "paragraph " << p << ": engine " << engine[p] << " lines, LibreOffice " << office[p];
            same += engine[p] == office[p] ? 1 : 0;
        }
        for (size_t p : boxed) {
            EXPECT_LE(std::abs(engine[p] - office[p]), 1) << "boxed paragraph " << p;
        }
        RecordProperty(std::string("same_line_counts_") + std::to_string(k), same);
    }
}

}  // namespace
}  // namespace wordproc_testing
