// Exported pages painted by the page painter into PNG files, read back by Debian's
// tesseract: the words it reads, in reading order, are the document's words on the page.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "images/png_codec.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/page_composition.h"
#include "painter/painter.h"
#include "painter/screen_buffers.h"
#include "page_furniture_judge.h"
#include "painter/underlines_and_notes.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"
#include "tools_common/run_command.h"
#include "wordproc/filter_face.h"
#include "wordproc/frame.h"
#include "viewer_page_paint.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class OcrJudge : public FaceDocument {
protected:
    // Fourteen paragraphs of plain words laid out on page 1; the body's words.
    std::vector<std::string> PlainWordsPage()
    {
        const uint16_t plain = Att(u"Liberation Serif", 280);
        const char16_t* const words[] = {u"harbour", u"winter", u"garden", u"silver", u"morning", u"paper",
                                         u"river",   u"market", u"window", u"orange", u"letter",  u"village"};
        for (int p = 0; p < 14; ++p) {
            std::u16string text;
            for (int w = 0; w < 14; ++w) {
                text += words[(p * 5 + w * 7) % 12];
                text += w == 13 ? u"." : u" ";
            }
            AddParagraph(text, plain);
        }
        Arrange();
        return FrameWords(BodyFrame(1));
    }
};

TEST_F(OcrJudge, TesseractReadsThePaintedPagesWords)
{
    const std::vector<std::string> source = PlainWordsPage();
    ASSERT_GT(source.size(), 150u);
    base_testing::ScratchFolder folder;
    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "ocr.doc", 1, &request), 1);
    // 200 % (four times the pixels) on request: VORN_OCR_ALL_ZOOMS=1.
    const char* all = std::getenv("VORN_OCR_ALL_ZOOMS");
    const std::vector<int> zooms =
        all != nullptr && std::string(all) == "1" ? std::vector<int>{100, 200} : std::vector<int>{100};
    for (int zoom : zooms) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        const std::string png = folder.path() + "/page" + std::to_string(zoom) + ".png";
        ASSERT_TRUE(PaintViewerPage(request.document, request.page, zoom, png));
        vorn::tools::CommandOutcome read =
            vorn::tools::run_command("OMP_THREAD_LIMIT=1 tesseract " + png + " - --psm 4 2>/dev/null");
        ASSERT_EQ(read.exit_code, 0);
        const std::vector<std::string> got = SplitWords(read.out);
        const size_t same = WordsInOrder(source, got);
        EXPECT_GE(same * 100, source.size() * 99) << same << " of " << source.size() << " words; read:\n" << read.out;
    }
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// Images read in one start of tesseract are read each on its own: the same rows as a start
// for that image alone, in the list's order, none for an image without text, a missing path
// or a file tesseract cannot read, whatever stands before or after it.
TEST_F(OcrJudge, OneStartReadsEachImageApart)
{
    ASSERT_GT(PlainWordsPage().size(), 150u);
    base_testing::ScratchFolder folder;
    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "ocr.doc", 1, &request), 1);
    const std::string page = folder.path() + "/page.png";
    ASSERT_TRUE(PaintViewerPage(request.document, request.page, 25, page));
    KDWDelete(request.page);
    KDWDelete(request.document);
    const std::string blank = folder.Write("blank.ppm", "P6 64 48 255\n" + std::string(64 * 48 * 3, '\xff'));
    const std::string broken = folder.Write("broken.png", "not an image");
    const std::vector<TextRow> alone = OcrRows(page);
    ASSERT_FALSE(alone.empty());
    const auto text = [](const std::vector<TextRow>& rows) {
        std::string out;
        for (const TextRow& row : rows) {
            out += std::to_string(row.top) + " " + std::to_string(row.left) + " " + row.text + "\n";
        }
        return out;
    };
    const std::vector<std::vector<TextRow>> each = OcrRowsOfEach({blank, page, "", page, blank});
    ASSERT_EQ(each.size(), 5u);
    EXPECT_EQ(text(each[0]), "");
    EXPECT_EQ(text(each[1]), text(alone));
    EXPECT_EQ(text(each[2]), "");
    EXPECT_EQ(text(each[3]), text(alone));
    EXPECT_EQ(text(each[4]), "");
    EXPECT_TRUE(OcrRowsOfEach({}).empty());
    ASSERT_EQ(OcrRowsOfEach({""}).size(), 1u);
    EXPECT_TRUE(OcrRowsOfEach({""}).front().empty());
    // Tesseract gives up a list at an image it cannot read: the images after it are read still.
    const std::vector<std::vector<TextRow>> spoilt = OcrRowsOfEach({broken, page});
    ASSERT_EQ(spoilt.size(), 2u);
    EXPECT_TRUE(spoilt[0].empty());
    EXPECT_EQ(text(spoilt[1]), text(alone));
}

}  // namespace
}  // namespace wordproc_testing
