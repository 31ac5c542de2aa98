// One long paragraph laid out: what its lines keep of the heap, and that it opens whole
// under the engine's own budget.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "docx_fixture.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace docx_testing {
namespace {

// Words to `length` characters, a space between each two.
std::string Words(size_t length)
{
    static const char* const kWords[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog"};
    std::string text;
    text.reserve(length + 8);
    for (size_t i = 0; text.size() < length; ++i) {
        text += kWords[i % std::size(kWords)];
        text += ' ';
    }
    text.resize(length);
    return text;
}

// The engine's id of ".docx", for which the heap pool makes each block it adds the current one.
constexpr int kDocxExtension = 18;

using DocxLongParagraph = DocxImport;

// The reader hands a paragraph on in lines of a fixed length, which the layout breaks again
// line by line, handing characters on to the next line and taking some back. Each line once
// kept its characters and positions with half as much room again.
TEST_F(DocxLongParagraph, EachLineKeepsItsCharactersAndPositionsInStorageOfTheirSize)
{
    const std::string text = Words(20000);
    ASSERT_EQ(Open(MakeRawDocx("long.docx", "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"), INT_MAX), 1);
    LayOutWhatIsLeft();
    EXPECT_EQ(Paragraphs(), std::vector<std::string>{text});
    int lines = 0;
    for (const CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext(), ++lines) {
        const auto chars = static_cast<uint32_t>(line->getCharNum());
        ASSERT_EQ(line->getStatus(CLine::kPositionsValid), 1) << "line " << lines;
        EXPECT_EQ(line->m_pCharSets->capacity(), chars * sizeof(CCharSet)) << "line " << lines;
        EXPECT_EQ(line->m_arPos.capacity(), (chars + 1) * sizeof(uint32_t)) << "line " << lines;
    }
    EXPECT_GT(lines, 100);
}

// Two million characters in one paragraph, read page by page as the viewer reads them, with
// the heap pool as a DOCX open sets it. Its lines once took so much of the heap that each
// page's lines filled the pool block its page record had taken, every page took a block of
// its own while the holes the imported text left stayed too small for a page record, and
// the reading stopped, out of memory, at page 308 of 365 with 5 MB free.
TEST_F(DocxLongParagraph, OfTwoMillionCharactersOpensAllItsPagesUnderTheEnginesBudget)
{
    const std::string text = Words(2000000);
    const std::string path = MakeRawDocx("long.docx", "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>");
    SetMemoryMapFlagByFileType(kDocxExtension);
    ASSERT_EQ(GetAvailableMemorySize(), porting::kAvailableMemorySize - rt::kFixedMemory);
    OpenPageByPage(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(g_FennikThreadAtom.errorCode, 1) << "the reading stopped at page " << doc->bodyPages.count();
    EXPECT_EQ(Paragraphs(), std::vector<std::string>{text});
    const CLine* last = doc->getFirstLine();
    for (const CLine* line = last; line != nullptr; line = line->getNext()) {
        last = line;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->isDirty());
    ASSERT_NE(last->getPage(), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(last->getPage()->m_nPageNum), doc->bodyPages.count());
    EXPECT_GT(doc->bodyPages.count(), 300u);
}

}  // namespace
}  // namespace docx_testing
