// The stories beside the main text of LibreOffice's Word 97 documents: headers and footers
// of first, odd and even pages, section by section.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text_import_fixture.h"
#include "word97_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page_furniture.h"

namespace word97_testing {
namespace {

// A header's or footer's text, its page number as "#".
std::string FrameText(const CFrame* frame)
{
    if (frame == nullptr) {
        return "<none>";
    }
    std::u16string text;
    for (const CLine* line = const_cast<CFrame*>(frame)->getFirstLine(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c->isPageNumLink()) {
                text.push_back(u'#');
            } else if (c->code != 10) {
                text.push_back(static_cast<char16_t>(c->code));
            }
        }
    }
    return wordproc_testing::Utf8(text);
}

TEST_F(Word97Open, HeadersAndFootersOfFirstOddAndEvenPagesBySection)
{
    ASSERT_EQ(Open(DocumentPath("headers")), 1) << doc->resultCode;
    ConvertAll();
    const CPageFurniture& furniture = doc->pageFurniture;
    using P = CPageFurniture;
    struct Row {
        int set;
        bool header;
        P::Place place;
        const char* text;
    };
    // The second section keeps the first's even header and its footers; its own odd header
    // shows on its first page too (no title page).
    const Row rows[] = {
        {0, true, P::kFirstPage, "first page header"}, {0, true, P::kOddPage, "odd page header"},
        {0, true, P::kEvenPage, "even page header"},   {0, false, P::kOddPage, "page #"},
        {0, false, P::kEvenPage, "page #"},            {1, true, P::kOddPage, "second section header"},
        {1, true, P::kEvenPage, "even page header"},   {1, false, P::kOddPage, "page #"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.set) + (row.header ? " header " : " footer ") + std::to_string(row.place));
        ASSERT_NE(furniture.set(row.set), nullptr);
        EXPECT_EQ(FrameText(furniture.frameAt(row.set, row.header, row.place)), row.text);
    }
    EXPECT_TRUE(furniture.set(0)->titlePage);
    EXPECT_FALSE(furniture.set(1)->titlePage);
}

}  // namespace
}  // namespace word97_testing
