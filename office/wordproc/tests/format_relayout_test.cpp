// A character format changed over a selection leaves the lines as a fresh layout of the same
// text puts them, also where the selection starts on a paragraph's later line, whose line
// before may now take text back. Disabled (reported): a size step from a paragraph's second
// line leaves the lines from the paragraph's first on 20 to 30 twips off a fresh layout in
// five of these eight paragraphs; laying out from the line before as well mends five and
// breaks three others, so the pass itself keeps a stale height.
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

TEST_F(FormatRelayout, DISABLED_SizeStepsLeaveTheLayoutAFreshPassGives)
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
            CLine* line = doc->getFirstLine();
            for (int k = 0; k < p; line = line->getNext()) {
                k += line->isParaEnd() ? 1 : 0;
            }
            ASSERT_FALSE(line->isParaEnd()) << "the paragraph takes more than one line";
            // From its second line's start over a few characters.
            const int from = Offset(line->getNext(), 0);
            Select(from, from + 4);
            ASSERT_EQ(engine().setFSize(0, 0, step), 1);
            const std::string laid = LayoutDump();
            EXPECT_EQ(laid, FreshLayout());
        }
    }
}

}  // namespace
}  // namespace wordproc_testing
