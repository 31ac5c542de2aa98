// Pictures from files: one inserted at its pixel size at the document's resolution, one
// wider than the page scaled down keeping its proportions, the selected one replaced and the
// replacement undone; files that hold no picture change nothing. Pictures from memory: drawn
// on the editor's screen as their pixels, saved in the page stream and shown again by the
// viewer when it reopens it, replaced and undone, and a refused request at any step leaves
// either the picture placed or nothing. Picture caches: a page's pictures decoded ahead draw
// as before; none is decoded above 1500 pixels a side.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "testing/case_sample.h"
#include "docx/docx_writer.h"
#include "engine/print_and_save.h"
#include "graphics/dib.h"
#include "images/image_types.h"
#include "painter/word_editor_pictures.h"
#include "porting/host_seams.h"
#include "painter/word_editor_rendering.h"
#include "painter/word_editor_save.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "scratch_folder.h"
#include "tools_common/run_command.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/doc_images.h"
#include "wordproc/kdw_export.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/undo_engine.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

// A 24-bit bitmap file of one colour.
void WriteBmp(const std::string& path, int32_t width, int32_t height)
{
    const int32_t row = (width * 3 + 3) / 4 * 4;
    const uint32_t size = 54 + static_cast<uint32_t>(row * height);
    std::vector<uint8_t> bytes(size, 0);
    const auto put = [&bytes](size_t at, uint32_t value, int count) {
        for (int k = 0; k < count; ++k) {
            bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (size_t i = 54; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i % 3 == 0 ? 0x40 : 0xC0);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class WordEditorPictures : public WordEditorTest {
protected:
    std::string File(const char* name, int32_t width, int32_t height)
    {
        const std::string path = folder.path() + "/" + name;
        WriteBmp(path, width, height);
        return path;
    }
    void TearDown() override
    {
        if (doc != nullptr) {
            doc->frameSet.removeAll(0);
        }
        porting::SetTempPath(nullptr);
        WordEditorTest::TearDown();
    }
    // The DOCX writer registered while a test runs: the editor's other tests save without it.
    struct DocxWriterHeld {
        DocxWriterHeld() { RegisterDocxWriter(); }
        ~DocxWriterHeld() { FennikDoc::registerWriter(FennikDoc::kSaveDocx, nullptr); }
        DocxWriterHeld(const DocxWriterHeld&) = delete;
        DocxWriterHeld& operator=(const DocxWriterHeld&) = delete;
    };
    // The pangrams with a 40 x 30 bitmap inserted in the first paragraph.
    void OpenWithAPicture()
    {
        Open(Pangrams());
        CaretAt(10);
        ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, File("p.bmp", 40, 30).c_str(), 0), 1);
    }
    // The editor's save of the document, marked changed, as `target`.
    int SaveAs(const std::string& target)
    {
        FennikSaveEvent event{};
        target.copy(event.path, sizeof event.path - 1);
        doc->setModifiedFlag(1);
        return SaveWordEditorDocument(&event);
    }
    // The engine's temporary folder (where a save's package makes its working folder) moved
    // into the scratch folder, where nothing else is made.
    void UseOwnTemporaryFolder()
    {
        temporary = folder.path() + "/temporary/";
        std::filesystem::create_directory(temporary);
        porting::SetTempPath(temporary.c_str());
    }
    // What the temporary folder holds.
    int WorkingFiles() const
    {
        int count = 0;
        std::error_code error;
        for (auto entry = std::filesystem::directory_iterator(temporary, error);
             entry != std::filesystem::directory_iterator(); ++entry) {
            ++count;
        }
        return count;
    }
    // The document's last picture frame.
    CImageObject* Inserted()
    {
        CImageObject* last = nullptr;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            last = f->isPictureFrame() ? static_cast<CImageObject*>(f) : last;
        }
        return last;
    }
    void Select(CFrame* frame)
    {
        doc->frameSet.removeAll(0);
        ASSERT_EQ(doc->frameSet.insertAtTail(frame), 1);
        engine().selFrames = &doc->frameSet;
    }

    base_testing::ScratchFolder folder;
    std::string temporary;
};

TEST_F(WordEditorPictures, APictureGoesInAtItsPixelSize)
{
    Open(Pangrams());
    CaretAt(10);
    const std::string before = Decoded();
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, File("p.bmp", 200, 100).c_str(), 0), 1);
    CImageObject* picture = Inserted();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_rcFrame.right - picture->m_rcFrame.left, 200 * 1440 / 96);
    EXPECT_EQ(picture->edgeHeight(), 100 * 1440 / 96);
    EXPECT_NE(Decoded(), before) << "the page stream holds the picture";
}

TEST_F(WordEditorPictures, APictureWiderThanThePageIsScaledKeepingItsShape)
{
    Open(Pangrams());
    CaretAt(10);
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, File("wide.bmp", 2000, 100).c_str(), 0), 1);
    CImageObject* picture = Inserted();
    ASSERT_NE(picture, nullptr);
    EXPECT_LE(picture->width(), doc->getEditingPage(1)->m_paper.m_nWidth);
    EXPECT_NEAR(static_cast<double>(picture->width()) / picture->height(), 20.0, 0.5);
}

// The selected picture takes the other file's and the undo brings the first back.
TEST_F(WordEditorPictures, TheSelectedPictureIsReplacedAndTheReplacementUndone)
{
    Open(Pangrams());
    CaretAt(10);
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, File("p.bmp", 200, 100).c_str(), 0), 1);
    CImageObject* picture = Inserted();
    ASSERT_NE(picture, nullptr);
    Select(picture);
    const uint16_t first = picture->m_nRawID;
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, File("q.bmp", 30, 60).c_str(), 1), 1);
    EXPECT_EQ(Inserted(), picture) << "no new frame";
    EXPECT_NE(picture->m_nRawID, first);
    engine().OnUndo(editor);
    EXPECT_EQ(picture->m_nRawID, first) << "undone";
    EXPECT_NE(doc->imageArray.Get(picture->m_nRawID), nullptr) << "the picture undone to is still in the table";
    EXPECT_NE(doc->imageArray.Get(picture->m_nDisplayID), nullptr);
}

TEST_F(WordEditorPictures, AFileWithoutAPictureChangesNothing)
{
    Open(Pangrams());
    CaretAt(10);
    const std::string before = Decoded();
    const std::string text = folder.path() + "/notes.txt";
    std::ofstream(text) << "not a picture";
    EXPECT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, text.c_str(), 0), 0);
    EXPECT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, (folder.path() + "/missing.bmp").c_str(), 0), 0);
    EXPECT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, nullptr, 0), 0);
    EXPECT_EQ(DezizEvavido_ReplaceImage_ZAD(&painter, File("p.bmp", 10, 10).c_str()), 0) << "nothing selected";
    EXPECT_EQ(Decoded(), before);
}

// A picture file (a bitmap, and a PNG Pillow writes) inserted with a refused heap request
// (answered null, or unwound by the engine) or a failed read of its file at each step: the
// picture is placed whole, as one undo step, or the document holds no new frame and no new
// image entry; either way the page draws, and no block and no file is left.
TEST_F(WordEditorPictures, ARefusedRequestOrAFailedReadAtAnyStepPlacesThePictureOrNothing)
{
    const std::string png = folder.path() + "/p.png";
    const auto made = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                               " -c \"import sys\nfrom PIL import Image\n"
                                               "Image.new('RGB', (40, 30), (200, 30, 30)).save(sys.argv[1])\" " +
                                               png);
    ASSERT_EQ(made.exit_code, 0) << made.out;
    const std::string files[] = {File("p.bmp", 40, 30), png};
    enum class Step { kHeapNull, kHeapUnwound, kRead };
    for (const std::string& file : files) {
        for (const Step step : {Step::kHeapNull, Step::kHeapUnwound, Step::kRead}) {
            int failures = 0;
            for (long n = 1; n < 100000; ++n) {
                SCOPED_TRACE(testing::Message() << file << ", step " << static_cast<int>(step) << ", call " << n);
                Open(Pangrams());
                CaretAt(10);
                const uint32_t entries = doc->imageArray.count();
                const long blocks = rt::HeapPoolBlocksInUse();
                const long open = porting::OpenFiles();
                int result = 0;
                bool failed = false;
                if (step == Step::kRead) {
                    porting::FailFileCall(porting::FileCall::Read, n);
                    result = DezizEvavido_InsertImage_ZAD(&painter, 0, file.c_str(), 0);
                    failed = !porting::FileCallFailurePending(porting::FileCall::Read);
                    porting::FailFileCall(porting::FileCall::Read, 0);
                } else {
                    rt::RefuseHeapPoolRequest(n);
                    if (step == Step::kHeapUnwound) {
                        FennikEscapePoint(
                            0, [&] { return result = DezizEvavido_InsertImage_ZAD(&painter, 0, file.c_str(), 0); });
                    } else {
                        result = DezizEvavido_InsertImage_ZAD(&painter, 0, file.c_str(), 0);
                    }
                    failed = !rt::HeapPoolRefusalPending();
                    rt::RefuseHeapPoolRequest(0);
                }
                g_FennikThreadAtom.errorCode = 0;
                Tqcontext.fatalErrorPending = 0;
                EXPECT_EQ(porting::OpenFiles(), open) << "the picture's file is closed";
                CImageObject* picture = Inserted();
                if (result == 1 || picture != nullptr) {
                    ASSERT_NE(picture, nullptr);
                    EXPECT_NE(doc->imageArray.Get(picture->m_nDisplayID), nullptr);
                    makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 1, 0, 0);
                    engine().clearAllStatus();
                    engine().OnUndo(editor);
                    EXPECT_EQ(Inserted(), nullptr) << "the insertion is one undo step";
                } else {
                    EXPECT_EQ(doc->imageArray.count(), entries) << "an image entry left behind";
                    makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 1, 0, 0);
                }
                doc->frameSet.removeAll(0);
                Renew();
                Open(Pangrams());
                EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << "blocks left behind";
                if (!failed || HasFailure()) {
                    break;
                }
                ++failures;
            }
            EXPECT_GT(failures, 0);
        }
    }
}

// A document holding an inserted picture saved as DOCX with a failed write at each step, a
// heap request refused, and the heap refusing from a request on (every case in turn when
// VORN_EVERY_CASE names the sweep, else a spread): a save that reports success wrote a
// package python3-docx reads as the whole save did; one that fails leaves the earlier save
// byte for byte and nothing beside it, and no block or file behind; the program goes on.
TEST_F(WordEditorPictures, APictureSavedAsDocxWithAFailureAtAnyStepIsWholeOrNotWritten)
{
    const DocxWriterHeld writer;
    ASSERT_NO_FATAL_FAILURE(OpenWithAPicture());
    const std::string target = folder.path() + "/pictured.docx";
    const auto save = [&] { return SaveAs(target); };
    const auto read = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto judged = [&] {
        return vorn::tools::run_command(
                   std::string(VORN_SYSTEM_PYTHON) +
                   " -c \"import sys, docx\nd = docx.Document(sys.argv[1])\n"
                   "v = '{urn:schemas-microsoft-com:vml}imagedata'\n"
                   "r = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id'\n"
                   "print([len(d.part.related_parts[e.get(r)].blob) for e in "
                   "d.element.body.iter(v)], d.paragraphs[0].text[:5])\" " +
                   target)
            .out;
    };
    UseOwnTemporaryFolder();
    ASSERT_EQ(save(), 1);
    const std::string whole = judged();
    ASSERT_NE(whole.find("The q"), std::string::npos) << whole;
    ASSERT_EQ(whole.rfind("[", 0), 0u) << whole;
    ASSERT_EQ(whole.find("[]"), std::string::npos) << "the picture is saved: " << whole;
    const std::string sweep = "PictureDocxSaveRefusals";
    const case_sample::Steps steps = case_sample::Spread(sweep, 97);
    const case_sample::Steps writes = case_sample::Spread(sweep + "/writes", 5);
    enum class Failing { kWrite, kHeap, kHeapFromThenOn };
    for (const Failing failing : {Failing::kWrite, Failing::kHeap, Failing::kHeapFromThenOn}) {
        int failures = 0;
        const bool heap = failing != Failing::kWrite;
        for (long n = heap ? steps.first : writes.first; n < 200000; n += heap ? steps.stride : writes.stride) {
            SCOPED_TRACE(testing::Message() << (heap ? "heap at " : "write ") << n
                                            << (failing == Failing::kHeapFromThenOn ? " and on" : ""));
            const std::string before = read();
            const long blocks = rt::HeapPoolBlocksInUse();
            const long open = porting::OpenFiles();
            int result = 0;
            bool failed = false;
            if (failing == Failing::kWrite) {
                porting::FailFileCall(porting::FileCall::Write, n);
                result = save();
                failed = !porting::FileCallFailurePending(porting::FileCall::Write);
                porting::FailFileCall(porting::FileCall::Write, 0);
            } else {
                rt::RefuseHeapPoolRequest(n, failing == Failing::kHeapFromThenOn);
                FennikEscapePoint(0, [&] { return result = save(); });
                failed = !rt::HeapPoolRefusalPending();
                rt::RefuseHeapPoolRequest(0);
            }
            g_FennikThreadAtom.errorCode = 0;
            Tqcontext.fatalErrorPending = 0;
            EXPECT_EQ(porting::OpenFiles(), open) << "a file left open";
            EXPECT_FALSE(std::ifstream(target + ".qbk").good()) << "a temporary left beside the target";
            EXPECT_EQ(WorkingFiles(), 0) << "a working folder left";
            std::remove((target + ".qbk").c_str());
            if (result == 1) {
                EXPECT_EQ(judged(), whole);
            } else {
                EXPECT_EQ(read(), before) << "the earlier save was changed";
            }
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << "blocks left behind";
            if (!failed || HasFailure()) {
                EXPECT_TRUE(HasFailure() || result == 1) << "nothing refused, so saved";
                break;
            }
            ++failures;
        }
        EXPECT_GT(failures, 0);
    }
}

// The heap refusing for good from each of a save's last requests on (its package's files,
// the archive, the rename), the engine's error unwinding past the save's frame: the failed
// save leaves neither its temporary beside the target nor a working folder, as their removal
// asks the heap for nothing.
TEST_F(WordEditorPictures, AFailedSaveWithTheHeapRefusingForGoodLeavesNoFileBehind)
{
    const DocxWriterHeld writer;
    ASSERT_NO_FATAL_FAILURE(OpenWithAPicture());
    const std::string target = folder.path() + "/pictured.docx";
    const auto save = [&] { return SaveAs(target); };
    UseOwnTemporaryFolder();
    ASSERT_EQ(save(), 1);
    const long first = rt::HeapPoolRequests();
    ASSERT_EQ(save(), 1);
    const long requests = rt::HeapPoolRequests() - first;
    int failures = 0;
    for (long n = requests; n > 0 && n > requests - 200; --n) {
        SCOPED_TRACE(testing::Message() << "heap at " << n << " of " << requests << " and on");
        int result = 0;
        rt::RefuseHeapPoolRequest(n, true);
        FennikEscapePoint(0, [&] { return result = save(); });
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
        EXPECT_FALSE(std::ifstream(target + ".qbk").good()) << "a temporary left beside the target";
        EXPECT_EQ(WorkingFiles(), 0) << "a working folder left";
        std::remove((target + ".qbk").c_str());
        failures += refused && result != 1 ? 1 : 0;
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_GT(failures, 100);
}

// Pictures of files inserted through the editor, saved as DOCX and judged by
// docx_pictures_judge.py: a 24-bit bitmap in the first paragraph, a PNG in the second and a
// paletted bitmap of an odd width in the third (the bitmaps written again as PNG, which
// Office formats take) are parts of word/media whose bytes decode to the files' pixels, named
// by their VML shapes' image data with an image content type, reached by python3-docx;
// LibreOffice draws each in its paragraph at its size (120 x 80 pixels at 96 dpi: 90 x 60 at
// 72).
TEST_F(WordEditorPictures, PicturesInsertedFromFilesAreSavedInTheDocx)
{
    const DocxWriterHeld writer;
    const std::string bmp = folder.path() + "/blue.bmp";
    const std::string png = folder.path() + "/red.png";
    const std::string paletted = folder.path() + "/green.bmp";
    const auto made =
        vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                 " -c \"import sys\nfrom PIL import Image\n"
                                 "blue = Image.new('RGB', (120, 80))\nred = Image.new('RGB', (120, 80))\n"
                                 "blue.putdata([(x % 32, y % 32, 200) for y in range(80) for x in range(120)])\n"
                                 "red.putdata([(220, x % 32, y % 32) for y in range(80) for x in range(120)])\n"
                                 "blue.save(sys.argv[1])\nred.save(sys.argv[2])\n"
                                 "green = Image.new('RGB', (121, 80))\n"
                                 "green.putdata([(x % 32, 180, y % 32) for y in range(80) for x in range(121)])\n"
                                 "green.convert('P', palette=Image.ADAPTIVE, colors=200).save(sys.argv[3])\" " +
                                 bmp + " " + png + " " + paletted);
    ASSERT_EQ(made.exit_code, 0) << made.out;
    Open(Pangrams());
    CaretAt(90);
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, paletted.c_str(), 0), 1);
    CaretAt(50);
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, png.c_str(), 0), 1);
    CaretAt(10);
    ASSERT_EQ(DezizEvavido_InsertImage_ZAD(&painter, 0, bmp.c_str(), 0), 1);
    const std::string target = folder.path() + "/pictured.docx";
    ASSERT_EQ(SaveAs(target), 1);
    const auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                                 " " WORD_EDITOR_TESTS_DIR "/docx_pictures_judge.py " + target + " " +
                                                 folder.path() + " " + bmp + " " + png + " " + paletted);
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    std::istringstream lines(judged.out);
    std::string line;
    for (const char* expected :
         {"word/media/image1.png image/png same docx", "word/media/image2.png image/png same docx",
          "word/media/image3.png image/png same docx"}) {
        std::getline(lines, line);
        EXPECT_EQ(line, expected) << judged.out;
    }
    int drawn[3][4] = {};
    for (auto& box : drawn) {
        std::string name;
        char skip = 0;
        lines >> name >> skip >> box[0] >> skip >> box[1] >> skip >> box[2] >> skip >> box[3] >> skip;
    }
    ASSERT_FALSE(lines.fail()) << judged.out;
    for (const auto& box : drawn) {
        EXPECT_NEAR(box[2], 90, 2) << judged.out;  // the paletted one 90.75
        EXPECT_NEAR(box[3], 60, 2) << judged.out;
        EXPECT_GE(box[0], 85) << "inside the text column: " << judged.out;
    }
    EXPECT_LT(drawn[0][1] + drawn[0][3], drawn[1][1] + 2) << "each in its paragraph, in order: " << judged.out;
    EXPECT_LT(drawn[1][1] + drawn[1][3], drawn[2][1] + 2) << "each in its paragraph, in order: " << judged.out;
}

// ---- pictures from memory ----

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kGreen = 0x07E0;

// Tight rows of 16-bit pixels: the left half `left`, the right half `right`.
std::vector<uint16_t> Halves(int32_t width, int32_t height, uint16_t left, uint16_t right)
{
    std::vector<uint16_t> pixels(static_cast<size_t>(width * height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            pixels[static_cast<size_t>(y * width + x)] = x < width / 2 ? left : right;
        }
    }
    return pixels;
}

// Near enough to the colour after a JPEG round trip: each channel within a quarter of its range.
bool Near(uint16_t pixel, uint16_t colour)
{
    const auto channel = [](uint16_t p, int shift, int bits) { return (p >> shift) & ((1 << bits) - 1); };
    const int fields[3][2] = {{11, 5}, {5, 6}, {0, 5}};
    for (const auto& f : fields) {
        const int a = channel(pixel, f[0], f[1]), b = channel(colour, f[0], f[1]);
        if (std::abs(a - b) > (1 << f[1]) / 4) {
            return false;
        }
    }
    return true;
}

class WordEditorMemoryPictures : public WordEditorPictures {
protected:
    int Insert(const std::vector<uint16_t>& pixels, int32_t width, int32_t height, int32_t shownWidth = 0,
               int32_t shownHeight = 0, uint8_t replace = 0)
    {
        return DezizEvavido_InsertImageMem_ZAD(&painter, pixels.data(), 0, width, height, shownWidth, shownHeight,
                                               replace);
    }
    // The screen's pixel at (x, y) after a whole draw.
    uint16_t ScreenAt(int32_t x, int32_t y)
    {
        DibLayout layout;
        EXPECT_TRUE(ReadDibLayout(painter.drawBitmap, &layout));
        return LoadPixel16(layout.pixels + layout.rowSize * static_cast<size_t>(y) + static_cast<size_t>(x) * 2);
    }
    // The picture's rectangle on the screen.
    BRect OnScreen(const CImageObject& picture)
    {
        BRect rect = picture.m_rcFrame;
        engine().page2Logical(picture.m_pPage, rect);
        return rect;
    }
    // Whether the middle of the left and of the right quarter of the picture on the screen show
    // the two colours.
    void ExpectDrawn(const CImageObject& picture, uint16_t left, uint16_t right)
    {
        makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 1, 0, 0);
        const BRect r = OnScreen(picture);
        const int32_t y = (r.top + r.bottom) / 2;
        const int32_t quarter = (r.right - r.left) / 4;
        ASSERT_GT(quarter, 2);
        ASSERT_GE(r.left, 0);
        ASSERT_LT(r.right, kScreenWidth);
        ASSERT_LT(y, kScreenHeight);
        EXPECT_TRUE(Near(ScreenAt(r.left + quarter, y), left)) << std::hex << ScreenAt(r.left + quarter, y);
        EXPECT_TRUE(Near(ScreenAt(r.right - quarter, y), right)) << std::hex << ScreenAt(r.right - quarter, y);
    }
};

TEST_F(WordEditorMemoryPictures, PixelsGoInAtTheirSizeAndAreDrawnAsThemselves)
{
    Open(Pangrams());
    CaretAt(10);
    const std::vector<uint16_t> pixels = Halves(121, 80, kRed, kBlue);  // odd rows: padded in the encoder's bitmap
    ASSERT_EQ(Insert(pixels, 121, 80), 1);
    CImageObject* picture = Inserted();
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->m_nID, 0) << "a frame id for undo";
    EXPECT_EQ(picture->m_rcFrame.right - picture->m_rcFrame.left, 121 * 1440 / 96);
    EXPECT_EQ(picture->edgeHeight(), 80 * 1440 / 96);
    const CImageAttr* stored = doc->imageArray.Get(picture->m_nRawID);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->m_nType, kImageJpeg);
    ASSERT_NE(stored->m_pImage->m_pRawData, nullptr);
    const uint8_t* bytes = stored->m_pImage->m_pRawData->at(0);
    EXPECT_TRUE(bytes[0] == 0xFF && bytes[1] == 0xD8) << "kept as a JPEG file's bytes";
    ExpectDrawn(*picture, kRed, kBlue);
}

TEST_F(WordEditorMemoryPictures, TheShownSizeGivenIsTheFramesAndWidePicturesFitThePage)
{
    Open(Pangrams());
    CaretAt(10);
    const std::vector<uint16_t> pixels = Halves(40, 40, kRed, kBlue);
    ASSERT_EQ(Insert(pixels, 40, 40, 240, 60), 1);
    CImageObject* picture = Inserted();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_rcFrame.right - picture->m_rcFrame.left, 240 * 1440 / 96);
    EXPECT_EQ(picture->edgeHeight(), 60 * 1440 / 96);
    ExpectDrawn(*picture, kRed, kBlue);

    ASSERT_EQ(Insert(pixels, 40, 40, 4000, 400), 1);
    CImageObject* wide = Inserted();
    ASSERT_NE(wide, picture);
    EXPECT_LE(wide->width(), doc->getEditingPage(1)->m_paper.m_nWidth);
    EXPECT_NEAR(static_cast<double>(wide->width()) / wide->height(), 10.0, 0.2);
}

// Saved as the page stream and opened by the viewer, the page shows the picture's two halves
// where the editor put it.
TEST_F(WordEditorMemoryPictures, ThePageStreamSavedShowsThePictureWhenReopened)
{
    Open(Pangrams());
    CaretAt(10);
    ASSERT_EQ(Insert(Halves(160, 100, kRed, kBlue), 160, 100), 1);
    const std::string saved = folder.path() + "/pictured.kdw";
    ASSERT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(saved.c_str()), 3, 0, 0), 1);
    const std::string png = folder.path() + "/page.png";
    const auto rendered =
        vorn::tools::run_command(std::string(VANTOR_RENDER) + " render --page 1 --output " + png + " " + saved);
    ASSERT_EQ(rendered.exit_code, 0) << rendered.out;
    const auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                                 " " WORD_EDITOR_TESTS_DIR "/picture_halves_judge.py " + png);
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    std::istringstream out(judged.out);
    double redWidth = 0, redHeight = 0, blueWidth = 0, blueHeight = 0, gap = 0;
    out >> redWidth >> redHeight >> blueWidth >> blueHeight >> gap;
    // Both halves as large as each other, side by side, the whole picture 160 x 100 in shape.
    EXPECT_GT(redWidth, 10);
    EXPECT_NEAR(redWidth / blueWidth, 1.0, 0.1);
    EXPECT_NEAR(redHeight / blueHeight, 1.0, 0.1);
    EXPECT_NEAR((redWidth + blueWidth) / redHeight, 1.6, 0.1);
    EXPECT_LE(std::abs(gap), 2) << "the blue half starts where the red one ends";
}

TEST_F(WordEditorMemoryPictures, TheSelectedPictureTakesThePixelsAndTheUndoGivesTheOldBack)
{
    Open(Pangrams());
    CaretAt(10);
    ASSERT_EQ(Insert(Halves(80, 80, kRed, kBlue), 80, 80), 1);
    CImageObject* picture = Inserted();
    ASSERT_NE(picture, nullptr);
    {
        SCOPED_TRACE("draw 1");
        ExpectDrawn(*picture, kRed, kBlue);
    }
    Select(picture);
    {
        SCOPED_TRACE("draw 2");
        ExpectDrawn(*picture, kRed, kBlue);
    }
    const std::vector<uint16_t> green = Halves(20, 20, kGreen, kGreen);
    ASSERT_EQ(Insert(green, 20, 20, 0, 0, 1), 1);
    EXPECT_EQ(Inserted(), picture) << "replaced, no new frame";
    {
        SCOPED_TRACE("draw 3");
        ExpectDrawn(*picture, kGreen, kGreen);
    }
    engine().OnUndo(editor);
    {
        SCOPED_TRACE("draw 4");
        ExpectDrawn(*picture, kRed, kBlue);
    }
    EXPECT_EQ(DezizEvavido_ReplaceImageMem_ZAD(&painter, green.data(), 20, 20), 1);
    {
        SCOPED_TRACE("draw 5");
        ExpectDrawn(*picture, kGreen, kGreen);
    }
}

TEST_F(WordEditorMemoryPictures, NoPixelsOrNoSizeChangeNothing)
{
    Open(Pangrams());
    CaretAt(10);
    const std::string before = Decoded();
    const std::vector<uint16_t> pixels = Halves(4, 4, kRed, kBlue);
    EXPECT_EQ(DezizEvavido_InsertImageMem_ZAD(&painter, nullptr, 0, 4, 4, 0, 0, 0), 0);
    EXPECT_EQ(Insert(pixels, 0, 4), 0);
    EXPECT_EQ(Insert(pixels, 4, -4), 0);
    EXPECT_EQ(DezizEvavido_ReplaceImageMem_ZAD(&painter, pixels.data(), 4, 4), 0) << "nothing selected";
    EXPECT_EQ(Decoded(), before);
}

// A refused request at any step, answered with null or unwound by the engine: the picture is
// placed whole, as one undo step (also when the layout after the placement was refused), or
// the document holds no new frame and no image entry, and no block is left either way.
TEST_F(WordEditorMemoryPictures, ARefusedRequestAtAnyStepPlacesThePictureOrNothing)
{
    Open(Pangrams());
    const std::vector<uint16_t> pixels = Halves(24, 16, kRed, kBlue);
    for (const bool escape : {false, true}) {
        int refusals = 0;
        for (long n = 1; n < 100000; ++n) {
            SCOPED_TRACE(testing::Message() << "request " << n << (escape ? ", unwound" : ", answered null"));
            CaretAt(10);
            const uint32_t entries = doc->imageArray.count();
            const long blocks = rt::HeapPoolBlocksInUse();
            rt::RefuseHeapPoolRequest(n);
            int result = 0;
            if (escape) {
                FennikEscapePoint(0, [&] { return result = Insert(pixels, 24, 16); });
            } else {
                result = Insert(pixels, 24, 16);
            }
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            g_FennikThreadAtom.errorCode = 0;
            Tqcontext.fatalErrorPending = 0;
            CImageObject* picture = Inserted();
            // The layout after the placement may be what was refused: the picture stays.
            if (result == 1 || picture != nullptr) {
                ASSERT_NE(picture, nullptr);
                EXPECT_NE(doc->imageArray.Get(picture->m_nDisplayID), nullptr);
                engine().clearAllStatus();
                engine().OnUndo(editor);
                EXPECT_EQ(Inserted(), nullptr) << "the insertion is one undo step";
            } else {
                EXPECT_EQ(picture, nullptr) << "a frame left by a failed insertion";
                EXPECT_EQ(doc->imageArray.count(), entries) << "an image entry left behind";
            }
            Renew();
            Open(Pangrams());
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), blocks) << "blocks left behind";
            if (!refused || HasFailure()) {
                break;
            }
            ++refusals;
        }
        EXPECT_GT(refusals, 3);
    }
}

// ---- picture caches ----

std::vector<uint16_t> ScreenPixels(const Painter& painter)
{
    DibLayout layout;
    EXPECT_TRUE(ReadDibLayout(painter.drawBitmap, &layout));
    std::vector<uint16_t> out;
    for (int32_t y = 0; y < layout.height; ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(layout.pixels + layout.rowSize * static_cast<size_t>(y));
        out.insert(out.end(), row, row + layout.width);
    }
    return out;
}

// The page's pictures decoded ahead for their size on screen: the page marked as cached,
// each picture ready for its size, and the screen drawn from them the same as before.
TEST_F(WordEditorMemoryPictures, APageCachedDrawsItsPicturesAsBefore)
{
    Open(Pangrams());
    CaretAt(10);
    ASSERT_EQ(Insert(Halves(160, 100, kRed, kBlue), 160, 100, 120, 75), 1);
    CImageObject* first = Inserted();
    CaretAt(40);
    ASSERT_EQ(Insert(Halves(90, 90, kGreen, kRed), 90, 90, 45, 45), 1);
    CImageObject* second = Inserted();
    ASSERT_NE(first, second);
    makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 1, 0, 0);
    const std::vector<uint16_t> drawn = ScreenPixels(painter);
    CPage* page = doc->getEditingPage(1);
    page->m_flags &= ~CPage::kPicturesCached;
    ASSERT_EQ(makeImageCacheOfZadPage(&painter, 1), 1);
    EXPECT_NE(page->m_flags & CPage::kPicturesCached, 0u);
    for (CImageObject* picture : {first, second}) {
        const BRect r = OnScreen(*picture);
        const CImageAttr* shown = doc->imageArray.Get(picture->m_nDisplayID);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->m_pImage->isValidData(r.right - r.left, r.bottom - r.top))
            << "decoded for " << r.right - r.left << " x " << r.bottom - r.top;
    }
    makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 1, 0, 0);
    EXPECT_EQ(ScreenPixels(painter), drawn) << "drawn from the cache as it was drawn before";
    const int16_t zoom = painter.zoom;
    const int32_t start = engine().startPage, end = engine().endPage;
    painter.zoom = 150;
    engine().startPage = engine().endPage = 2;
    EXPECT_EQ(makeImageCacheOfZadPage(&painter, 1), 0) << "a page off the screen above 100 % is skipped";
    painter.zoom = zoom;
    engine().startPage = start;
    engine().endPage = end;
    EXPECT_EQ(makeImageCacheOfZadPage(&painter, 0), 1) << "no such page";
    EXPECT_EQ(makeImageCacheOfZadPage(&painter, 99), 1);
    EXPECT_EQ(makeImageCacheOfZadFrame(&painter, nullptr), 0);
}

// A picture larger than 1500 pixels on screen is decoded no larger than 1500 a side, in its
// proportions.
TEST_F(WordEditorMemoryPictures, APictureWiderThan1500PixelsOnScreenIsDecodedAt1500)
{
    Open(Pangrams());
    CaretAt(10);
    ASSERT_EQ(Insert(Halves(1600, 400, kRed, kBlue), 1600, 400, 400, 100), 1);
    CImageObject* picture = Inserted();
    ASSERT_NE(picture, nullptr);
    engine().setZoomFactor(390, 0);
    const BRect r = OnScreen(*picture);
    ASSERT_GT(r.right - r.left, 1500);
    ASSERT_LT(r.right - r.left, 1600) << "the decoded picture is larger than the frame on screen";
    ASSERT_EQ(makeImageCacheOfZadFrame(&painter, picture), 1);
    const CFennikImage* shown = doc->imageArray.Get(picture->m_nDisplayID)->m_pImage;
    // A bitmap this large is kept compressed.
    const std::unique_ptr<_tBITMAPINFOHEADER, void (*)(void*)> inflated(
        shown->m_pScaled == nullptr && shown->m_pRaster == nullptr ? shown->getUncompressImage(0) : nullptr, TqFree);
    const _tBITMAPINFOHEADER* kept = shown->m_pScaled != nullptr   ? shown->m_pScaled
                                     : shown->m_pRaster != nullptr ? shown->m_pRaster
                                                                   : inflated.get();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(DibWidth(kept), 1500);
    EXPECT_NEAR(DibHeight(kept), 375, 1);
}

}  // namespace
}  // namespace word_editor_testing
