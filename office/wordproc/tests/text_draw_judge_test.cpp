// The editor's pages judged independently: freetype-py renders every line's characters at
// the positions the editor drew them (ink IoU per line), and tesseract reads the words.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "images/png_codec.h"
#include "scratch_folder.h"
#include "text_draw_fixture.h"
#include "tools_common/run_command.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/filter_face.h"
#include "wordproc/viewer_request.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "viewer_page_paint.h"

namespace wordproc_testing {
namespace {

struct Face {
    const char16_t* name;
    const char* file;
};
const Face kSerif{u"Times New Roman", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"};
const Face kSans{u"Arial", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"};

const char16_t* const kWords[] = {u"harbour", u"winter", u"garden", u"silver", u"morning", u"paper",
                                  u"river",   u"market", u"window", u"orange", u"letter",  u"village"};

class DrawnPageJudge : public TextDrawing {
protected:
    // Paragraphs of plain words, alternating faces and sizes; the faces by paragraph.
    std::vector<const Face*> Fill(int paragraphs)
    {
        const Face* faces[] = {&kSerif, &kSans};
        const int sizes[] = {240, 280, 200};
        std::vector<const Face*> used;
        for (int p = 0; p < paragraphs; ++p) {
            std::u16string text;
            for (int w = 0; w < 16; ++w) {
                text += kWords[(p * 5 + w * 7) % 12];
                text += w == 15 ? u"." : u" ";
            }
            const Face* face = faces[p % 2];
            AddParagraph(text, Att(face->name, sizes[p % 3]));
            used.push_back(face);
        }
        Arrange();
        return used;
    }

    // The characters of a line at the device x the editor gives them: each at its
    // position, the letters of an ASCII word one after another by their drift-free widths.
    static std::vector<std::pair<uint16_t, int32_t>> Placed(CDrawUnit& unit, CFrame* frame, CLine* line)
    {
        std::vector<std::pair<uint16_t, int32_t>> out;
        const int32_t x0 = unit.doc2LogicalX(frame->m_rcFrame.left, 1);
        const int n = line->getCharNum();
        for (int i = 0; i < n; ++i) {
            const uint16_t code = line->getCharSet(i)->code;
            int32_t x = x0 + unit.doc2LogicalDX(static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(i)]), 0);
            const bool letter = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
            const int run = letter ? CTextProc::getCharCountOfEngWord(line->m_pCharSets, i, n, nullptr) : 0;
            if (run > 1) {
                int widths[256] = {};
                CTextProc::getTextWidthOfCharWord(unit, i, run, line->m_arPos, widths);
                for (int k = 0; k < run; ++k) {
                    out.emplace_back(line->getCharSet(i + k)->code, x);
                    x += widths[k];
                }
                i += run - 1;
            } else if (code > 32) {
                out.emplace_back(code, x);
            }
        }
        return out;
    }

    // One judge case per drawn line: the line's strip of the page and its characters'
    // left edges as the editor placed them.
    std::string Cases(const Bitmap& page, int zoom, const std::vector<const Face*>& faces)
    {
        CDrawUnit unit = Unit(zoom);
        std::string json = "[";
        CFrame* frame = BodyFrame(1);
        int paragraph = -1;
        for (CLine* line = frame->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
            paragraph += line->isParaStart() ? 1 : 0;
            const CTextAtt* att = doc->textAttArray.getAttr(line->getCharSet(0)->attrId);
            const int32_t top = unit.doc2LogicalY(frame->m_rcFrame.top + line->m_nBase - line->m_nAscent, 1);
            const int32_t bottom =
                unit.doc2LogicalY(frame->m_rcFrame.top + line->m_nBase + line->m_nDescent +
                                      CTextProc::getLineSpace(doc, line, true, true) + line->m_nAscent / 4,
                                  1);
            const int32_t left = unit.doc2LogicalX(frame->m_rcFrame.left, 1) - 4;
            const int32_t right = std::min(page.width() - 1, unit.doc2LogicalX(frame->m_rcFrame.right + 600, 1));
            std::string chars;
            for (const auto& [code, x] : Placed(unit, frame, line)) {
                chars += (chars.empty() ? "[" : ",[") + std::to_string(code) + "," + std::to_string(x - left) + "]";
            }
            std::string hex;
            for (int32_t y = top; y <= bottom; ++y) {
                for (int32_t x = left; x <= right; ++x) {
                    const uint32_t c = page.at(x, y);
                    const uint16_t w = static_cast<uint16_t>(((c & 0xF8) << 8) | ((c >> 8 & 0xFC) << 3) | (c >> 19));
                    char pair[5];
                    std::snprintf(pair, sizeof(pair), "%02x%02x", w & 0xFF, w >> 8);
                    hex += pair;
                }
            }
            json +=
                std::string(json.size() > 1 ? "," : "") + "{\"font\":\"" + faces[static_cast<size_t>(paragraph)]->file +
                "\",\"pixels\":" + std::to_string(unit.doc2LogicalDY(att->engSize, 0)) +
                ",\"width\":" + std::to_string(right - left + 1) + ",\"height\":" + std::to_string(bottom - top + 1) +
                ",\"ours\":\"" + hex + "\",\"chars\":[" + chars + "]}";
        }
        return json + "]";
    }
};

// Every line's ink is freetype's glyphs at the editor's positions, at 50, 100 and 200 %.
TEST_F(DrawnPageJudge, LineInkMatchesFreetypeAtEachZoom)
{
    const std::vector<const Face*> faces = Fill(6);
    base_testing::ScratchFolder folder;
    for (int zoom : {50, 100, 200}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        Bitmap page = Page(1, zoom);
        ASSERT_NE(page.dib, nullptr);
        const std::string path = folder.path() + "/cases" + std::to_string(zoom) + ".json";
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        const std::string json = Cases(page, zoom, faces);
        std::fputs(json.c_str(), f);
        std::fclose(f);
        std::istringstream out(
            base_testing::CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " '" GLYPH_INK_JUDGE "' '" + path + "'"));
        int lines = 0;
        for (int iou = 0; out >> iou; ++lines) {
            EXPECT_GE(iou, 970) << "line " << lines;
        }
        EXPECT_GT(lines, 6);
    }
}

// tesseract reads the same words from the editor's drawn page as from the viewer page the
// painter paints for the same document (and both the document's words; 200 % with
// VORN_OCR_ALL_ZOOMS=1).
TEST_F(DrawnPageJudge, TesseractReadsTheViewersWords)
{
    NewDocumentThroughTheFace();
    doc->editMode = 1;
    doc->cmdEngine.dpiX = doc->cmdEngine.dpiY = kDpi;
    doc->cmdEngine.viewFlag.setStatus(4, 0);
    Fill(8);
    const std::vector<std::string> source = FrameWords(BodyFrame(1));
    base_testing::ScratchFolder folder;
    const auto read = [&](const std::string& png) {
        vorn::tools::CommandOutcome out =
            vorn::tools::run_command("OMP_THREAD_LIMIT=1 tesseract " + png + " - --psm 4 2>/dev/null");
        EXPECT_EQ(out.exit_code, 0);
        return SplitWords(out.out);
    };
    const char* all = std::getenv("VORN_OCR_ALL_ZOOMS");
    const std::vector<int> zooms =
        all != nullptr && std::string(all) == "1" ? std::vector<int>{100, 200} : std::vector<int>{100};
    for (int zoom : zooms) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        const std::string drawn = folder.path() + "/drawn" + std::to_string(zoom) + ".png";
        {
            // Freed before the viewer's page is painted: the engine heap holds one such page.
            Bitmap page = Page(1, zoom);
            ASSERT_NE(page.dib, nullptr);
            ASSERT_EQ(SavePNG(drawn.c_str(), page.dib, 0xFFFFFFFFu), 1);
        }
        ViewerPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "drawn.doc", 1, &request), 1);
        const std::string viewer = folder.path() + "/viewer" + std::to_string(zoom) + ".png";
        const bool painted = PaintViewerPage(request.document, request.page, zoom, viewer);
        KDWDelete(request.page);
        KDWDelete(request.document);
        ASSERT_TRUE(painted);
        const std::vector<std::string> ours = read(drawn);
        const std::vector<std::string> theirs = read(viewer);
        const size_t same = WordsInOrder(theirs, ours);
        EXPECT_GE(same * 100, theirs.size() * 99) << same << " of " << theirs.size() << " viewer words";
        EXPECT_GE(WordsInOrder(source, ours) * 100, source.size() * 99) << "the document's words";
    }
    DezizEvavido_Close_Zad();
    doc = nullptr;
}

}  // namespace
}  // namespace wordproc_testing
