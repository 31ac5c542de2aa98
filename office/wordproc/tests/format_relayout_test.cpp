// A character format changed over a selection leaves the lines as a fresh layout of the same
// text puts them, also where the selection starts on a paragraph's later line, whose line
// before may now take text back or lend its last word to a pull that does not fit. A line
// keeps the height of the characters it holds: a taller word pulled up and handed back does
// not make it taller, in either pass.
#include <string>
#include <vector>

#include "typing_fixture.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

class FormatRelayout : public Typing {
protected:
    // The first line of the paragraph numbered p.
    CLine* FirstLineOf(int p)
    {
        CLine* line = doc->getFirstLine();
        for (int k = 0; k < p; line = line->getNext()) {
            k += line->isParaEnd() ? 1 : 0;
        }
        return line;
    }
    // The layout a pass over every line gives the text as it stands.
    std::string FreshLayout()
    {
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            l->setStatus(CLine::kDirty, 1);
        }
        Arrange();
        return LayoutDump();
    }
};

TEST_F(FormatRelayout, SizeStepsLeaveTheLayoutAFreshPassGives)
{
    // Words of growing length, so that each paragraph's first line ends with a different
    // room left at its end.
    std::vector<std::u16string> paragraphs;
    for (int p = 0; p < 8; ++p) {
        std::u16string text;
        for (int w = 0; w < 30; ++w) {
            text +=
                std::u16string(static_cast<size_t>(1 + (w * 7 + p * 3) % 9), static_cast<char16_t>(u'a' + p)) + u" ";
        }
        paragraphs.push_back(text);
    }
    for (int step : {1, 2}) {
        for (int p = 0; p < 8; ++p) {
            SCOPED_TRACE("step " + std::to_string(step) + ", paragraph " + std::to_string(p));
            Start(paragraphs);
            CLine* line = FirstLineOf(p);
            ASSERT_FALSE(line->isParaEnd()) << "the paragraph takes more than one line";
            const int32_t base = line->m_nBase;
            const int32_t height = line->m_nAscent + line->m_nDescent;
            const int count = line->getCharNum();
            // From its second line's start over a few characters.
            const int from = Offset(line->getNext(), 0);
            Select(from, from + 4);
            ASSERT_EQ(engine().setFSize(0, 0, step), 1);
            const std::string laid = LayoutDump();
            EXPECT_EQ(laid, FreshLayout());
            // The first line holds the same characters at the old size: it stays as it stood.
            line = FirstLineOf(p);
            if (line->getCharNum() == count) {
                EXPECT_EQ(line->m_nBase, base);
                EXPECT_EQ(line->m_nAscent + line->m_nDescent, height);
            }
        }
    }
}

}  // namespace
}  // namespace wordproc_testing
