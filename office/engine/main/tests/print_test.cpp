// Printing through the interface object's request 40: page ranges, a PDF printed as pixels
// and as files (judged by pdftoppm and Pillow), margins, refused sizes and strings, failed
// saves and a print stopped at every page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ebase/tq_units.h"
#include "engine/event_loop.h"
#include "engine/ev_comp_obj.h"
#include "engine/print_and_save.h"
#include "engine_fixture.h"
#include "judge_pdf.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "painter/printing.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_filter.h"
#include "porting/host_seams.h"
#include "rt/mem_pool_seams.h"
#include "scratch_folder.h"

extern "C" int TqSetGUIEvent(const FennikRequest* request, FennikResultCallback callback);

namespace engine_testing {
namespace {

using base_testing::CheckedShell;

// What the UI saw of a print: pixel reports (copied), image results, the end result.
struct PixelPage {
    int32_t page;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> pixels;
    int32_t screenWidth;  // the device screen while the page was handed over
    int32_t screenHeight;
    int32_t resolution;
};
struct ImageResult {
    uint32_t flags;
    std::string path;  // "" for none
};
struct PrintLog {
    bool pixelsExpected = true;
    std::vector<PixelPage> pixels;
    std::vector<ImageResult> images;
    std::vector<uint32_t> endWords;
    std::vector<uint32_t> saveCodes;
    int cancelAtPage = 0;
};
PrintLog g_log;

// Any output kind but the two file kinds hands pixels to the UI.
constexpr int32_t kPixelsOutput = 1;

int32_t RowBytes(int32_t width) { return (width * 2 + 3) / 4 * 4; }

void PrintRecorder(void* record)
{
    const auto& result = *static_cast<const _tagFENNIKEVENTPROCESS*>(record);
    if (result.request == kResultRequestPrint && result.type == kResultPrint) {
        const uint32_t word = *static_cast<const uint32_t*>(result.payload);
        if (g_log.pixelsExpected && word < (1u << 20)) {
            const auto& report = *static_cast<const FennikPrintPixelReport*>(result.payload);
            const auto* bytes = static_cast<const uint8_t*>(report.pixels);
            g_log.pixels.push_back({report.page, report.width, report.height,
                                    std::vector<uint8_t>(bytes, bytes + RowBytes(report.width) * report.height),
                                    gnLCDWidth, gnLCDHeight, getResolution()});
            // The UI stops the print while it holds a page.
            if (g_log.cancelAtPage != 0 && static_cast<int>(g_log.pixels.size()) == g_log.cancelAtPage) {
                g_log.cancelAtPage = 0;
                B_CancelPrinting();
            }
        } else if (!g_log.pixelsExpected && word < (1u << 20)) {
            const auto& image = *static_cast<const FennikPrintImagePayload*>(result.payload);
            g_log.images.push_back({image.flags, image.path != nullptr ? image.path : ""});
        } else {
            g_log.endWords.push_back(word);
        }
        return;
    }
    if (result.request == kEventSave && result.type == 261) {
        g_log.saveCodes.push_back(result.detail);
    }
    RecordResult(record);
}

class PrintTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(RegisterPdfDocumentFilter());
        g_log = PrintLog{};
        ASSERT_EQ(Start(320, 480), 1);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        DezizEvavido_Close_Pdf();
    }

    std::string Judge(const std::string& arguments)
    {
        return CheckedShell(std::string(VORN_SYSTEM_PYTHON) + " " + ENGINE_TESTS_DIR + "/print_judge.py " + arguments);
    }
    std::string MakePdf(int pages)
    {
        const std::string path = folder + "/doc" + std::to_string(pages) + ".pdf";
        CopyJudgePdf(pages, false, path);
        return path;
    }
    void OpenAndSettle(const std::string& path)
    {
        ASSERT_NE(Open(path), kGuiBusy);
        RunTimer();
    }
    // The document opened again for the next print, and a fresh log.
    void Reopen(const std::string& path, bool pixels = true)
    {
        OpenAndSettle(path);
        g_log = PrintLog{};
        g_log.pixelsExpected = pixels;
    }
    // The size of the first page printed at 72 dpi.
    std::pair<int32_t, int32_t> PrintedPageSize(const std::string& pdf)
    {
        Reopen(pdf);
        Print(Request(1, kPixelsOutput));
        return {g_log.pixels.at(0).width, g_log.pixels.at(0).height};
    }
    static FennikPrintRequest Request(uint16_t quality, int32_t option)
    {
        FennikPrintRequest request{};
        request.quality = quality;
        request.option = option;
        return request;
    }
    // A print into a new folder of its own.
    FennikPrintRequest FileRequest(int32_t option, const std::string& out)
    {
        std::filesystem::create_directory(out);
        FennikPrintRequest request = Request(1, option);
        std::snprintf(request.outputFolder, sizeof request.outputFolder, "%s", out.c_str());
        return request;
    }
    // The images the UI was told were written, and the files that stand in a folder.
    static std::set<std::string> ReportedFiles()
    {
        std::set<std::string> reported;
        for (const ImageResult& image : g_log.images) {
            if (!image.path.empty()) {
                reported.insert(image.path);
            }
        }
        return reported;
    }
    static std::set<std::string> FilesIn(const std::string& out)
    {
        std::set<std::string> standing;
        for (const auto& entry : std::filesystem::directory_iterator(out)) {
            standing.insert(entry.path().string());
        }
        return standing;
    }
    int Print(FennikPrintRequest request)
    {
        request.requestCode = kResultRequestPrint;
        const int queued = TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), PrintRecorder);
        for (int i = 0; i < 5000 && TimerRunning(); ++i) {
            g_tick += 20;
            FennikWordsRequest timer{};
            timer.requestCode = kRequestTimer;
            TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&timer), PrintRecorder);
        }
        return queued;
    }
    std::string Dump(const PixelPage& page, const std::string& name)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(page.pixels.data()), static_cast<std::streamsize>(page.pixels.size()));
        return path;
    }
    void ExpectScreenBack()
    {
        EXPECT_EQ(gEngineScreen.width, 320);
        EXPECT_EQ(gEngineScreen.height, 480);
        EXPECT_EQ(getResolution(), 200);
        EXPECT_EQ(g_FennikThreadAtom.printState, kPrintEnded);
    }
};

struct PageRangeRow {
    const char* text;
    int32_t limit;
    std::vector<int> pages;
    const char* why;
};

TEST_F(PrintTest, ReadsPageRangesAsThePrintDialogWritesThem)
{
    const PageRangeRow rows[] = {
        {"1,3,5-7", 10, {1, 3, 5, 6, 7}, "single pages and a range"},
        {"3-1", 10, {}, "a range backwards"},
        {"1-3-5", 10, {1, 2, 3, 4, 5}, "a second hyphen's number is dropped"},
        {"1, 3", 10, {1}, "a space skips the digits after it"},
        {"5-", 10, {}, "a range without its end"},
        {"-3", 10, {3}, "a leading hyphen"},
        {"2,2", 10, {2, 2}, "repeats stay"},
        {"1-999999999", 6, {1, 2, 3, 4, 5, 6}, "a range stops at the document's last page"},
        {"4-999999999999999999999", 5, {4, 5}, "digits past fifteen saturate"},
        {"999999999999999", 6, {}, "a page past the document is none"},
        {"", 6, {}, "empty"},
    };
    for (const PageRangeRow& row : rows) {
        BArray<int>* list = getPrintPageIndexArray(row.text, row.limit);
        ASSERT_NE(list, nullptr) << row.why;
        std::vector<int> got;
        for (uint32_t i = 0; i < list->count(); ++i) {
            got.push_back((*list)[i]);
        }
        EXPECT_EQ(got, row.pages) << row.text << ": " << row.why;
        KDWDelete(list);
    }
}

TEST_F(PrintTest, HandsEachPdfPageOverAsPixelsMatchingTheReference)
{
    const std::string pdf = MakePdf(6);
    OpenAndSettle(pdf);
    FennikPrintRequest request = Request(5, kPixelsOutput);
    Print(request);
    ASSERT_EQ(g_log.pixels.size(), 6U);
    std::string pages;
    for (size_t i = 0; i < g_log.pixels.size(); ++i) {
        const PixelPage& page = g_log.pixels[i];
        EXPECT_EQ(page.screenWidth, 2480) << "an A4 screen at 300 dpi";
        EXPECT_EQ(page.screenHeight, 3507);
        EXPECT_EQ(page.resolution, 300);
        EXPECT_EQ(page.page, static_cast<int32_t>(i + 1));
        pages += " " + std::to_string(i + 1) + " '" + Dump(page, "page" + std::to_string(i + 1) + ".raw") + "' " +
                 std::to_string(page.width) + " " + std::to_string(page.height);
    }
    // One judge for the six pages, a share a line.
    std::istringstream shares(Judge("match '" + pdf + "'" + pages));
    for (size_t i = 0; i < g_log.pixels.size(); ++i) {
        double share = 0;
        ASSERT_TRUE(shares >> share) << "no share for page " << i + 1;
        EXPECT_GE(share, 0.97) << "page " << i + 1;
    }
    std::string more;
    EXPECT_FALSE(shares >> more) << "a share for no page: " << more;
    // Every page handed over counts as printed.
    ASSERT_EQ(g_log.endWords.size(), 1U);
    EXPECT_NE(g_log.endWords[0] & 0x10000, 0U);
    // The viewed document is closed and the screen is back; until the UI opens a document
    // again, closes keep the temporary folder and store no bookmark information.
    EXPECT_EQ(gpPaint, nullptr);
    ExpectScreenBack();
    EXPECT_EQ(g_FennikThreadAtom.settings.printReopen, 1);
    OpenAndSettle(pdf);
    EXPECT_EQ(g_FennikThreadAtom.settings.printReopen, 0);
}

// While it lives, the layer's files refuse the `refused`th image file opened; the document's
// own opens, through the same layer, are not counted.
class RefusedImageOpen {
public:
    explicit RefusedImageOpen(int refused)
    {
        s_before = &files_.Before();
        s_left = refused;
        files_.Calls().open = [](const char* path, const char* mode) -> BFileObject* {
            if (std::strstr(path, "printimg_") != nullptr && --s_left == 0) {
                return nullptr;
            }
            return s_before->open(path, mode);
        };
    }

private:
    static inline const porting::FileBackEnd* s_before = nullptr;
    static inline int s_left = 0;
    porting::FileBackEndOverride files_;
};

TEST_F(PrintTest, SavesNumberedPngsAndAFailedSaveUsesUpNoNumber)
{
    const std::string pdf = MakePdf(3);
    // The image file of each page in turn cannot be opened.
    for (int failing = 1; failing <= 3; ++failing) {
        Reopen(pdf, false);
        const std::string out = folder + "/out" + std::to_string(failing);
        {
            const RefusedImageOpen refused(failing);
            Print(FileRequest(kPrintOutputPng, out));
        }
        ASSERT_EQ(g_log.images.size(), 3U) << "failing " << failing;
        int number = 1;
        for (int page = 1; page <= 3; ++page) {
            const ImageResult& image = g_log.images[page - 1];
            EXPECT_EQ(image.flags & 0xFFFF, static_cast<uint32_t>(page));
            if (page == failing) {
                EXPECT_EQ(image.path, "") << "a failed save reports no file";
                EXPECT_EQ(image.flags & 0x10000, 0U);
                continue;
            }
            EXPECT_EQ(image.path, out + "/printimg_000" + std::to_string(number++) + ".png") << "failing " << failing;
            EXPECT_NE(image.flags & 0x10000, 0U);
        }
        EXPECT_FALSE(std::filesystem::exists(out + "/printimg_0003.png")) << "failing " << failing;
        ASSERT_EQ(g_log.endWords.size(), 1U);
        EXPECT_EQ(g_log.endWords[0] & 0x10000, 0U) << "a page not saved is not printed";
        ExpectScreenBack();
    }
}

// A write that fails anywhere in an image file: that page is reported without a file, no half
// file stands under any name, and the pages after it take the numbers in order.
TEST_F(PrintTest, AFailedWriteAtAnyStepLeavesOnlyTheImagesReported)
{
    const std::string pdf = MakePdf(2);
    bool reachedTheEnd = false;
    for (long write = 1; write < 500 && !reachedTheEnd; ++write) {
        Reopen(pdf, false);
        const std::string out = folder + "/write" + std::to_string(write);
        porting::FailFileCall(porting::FileCall::Write, write);
        Print(FileRequest(kPrintOutputPng, out));
        reachedTheEnd = porting::FileCallFailurePending(porting::FileCall::Write);
        porting::FailFileCall(porting::FileCall::Write, 0);
        ASSERT_EQ(g_log.images.size(), 2U) << "write " << write;
        const std::set<std::string> reported = ReportedFiles();
        int number = 1;
        for (const std::string& path : reported) {
            EXPECT_EQ(path, out + "/printimg_000" + std::to_string(number++) + ".png") << "write " << write;
        }
        EXPECT_EQ(FilesIn(out), reported) << "write " << write;
        EXPECT_EQ(reported.size() == 2U, (g_log.endWords.at(0) & 0x10000) != 0) << "write " << write;
        ExpectScreenBack();
    }
    EXPECT_TRUE(reachedTheEnd) << "the sweep ran past every write of the print";
}

// The print keeps its event in the font pool: with that pool full, the print ends at once and
// says so, the document left open.
TEST_F(PrintTest, AFullFontPoolEndsThePrintAndSaysSo)
{
    const std::string pdf = MakePdf(1);
    Reopen(pdf);
    std::vector<void*> filling;
    for (void* block = TqSysTryMalloc(512); block != nullptr; block = TqSysTryMalloc(512)) {
        filling.push_back(block);
    }
    Print(Request(1, kPixelsOutput));
    for (void* block : filling) {
        TqSysFree(block);
    }
    EXPECT_TRUE(g_log.pixels.empty());
    ASSERT_EQ(g_log.endWords.size(), 1U);
    EXPECT_EQ(g_log.endWords[0] & 0x10000, 0U);
    EXPECT_NE(gpPaint, nullptr) << "the viewed document stays open";
    ExpectScreenBack();
}

TEST_F(PrintTest, AStopAtAnyPageRestoresTheScreenAndReportsTheEnd)
{
    const std::string pdf = MakePdf(3);
    for (int stopAt = 1; stopAt <= 3; ++stopAt) {
        Reopen(pdf);
        g_log.cancelAtPage = stopAt;
        FennikPrintRequest request = Request(1, kPixelsOutput);
        Print(request);
        EXPECT_EQ(static_cast<int>(g_log.pixels.size()), stopAt) << "no page after the stop";
        ASSERT_EQ(g_log.endWords.size(), 1U) << "stopped at " << stopAt;
        EXPECT_EQ(gpPaint, nullptr);
        ExpectScreenBack();
    }
}

TEST_F(PrintTest, RefusesScreenSizesNoBitmapCanHaveAndKeepsTheDocument)
{
    const std::string pdf = MakePdf(1);
    const int32_t sizes[][2] = {{-1, 100}, {100, -5}, {8193, 100}, {100, INT32_MAX}, {INT32_MIN, INT32_MIN}};
    for (const auto& size : sizes) {
        Reopen(pdf);
        FennikPrintRequest request = Request(1, kPixelsOutput);
        request.screenWidth = size[0];
        request.screenHeight = size[1];
        Print(request);
        EXPECT_TRUE(g_log.pixels.empty()) << size[0] << " x " << size[1];
        EXPECT_NE(gpPaint, nullptr) << "the viewed document stays open";
        ExpectScreenBack();
    }
}

TEST_F(PrintTest, ReadsEachPrintStringWithinItsArea)
{
    const std::string pdf = MakePdf(3);
    OpenAndSettle(pdf);
    FennikPrintRequest request = Request(1, kPixelsOutput);
    // An unterminated range text ends at its area: the folder after it is not read as "3".
    std::memset(request.pageRanges, ',', sizeof request.pageRanges);
    request.pageRanges[0] = '1';
    request.pageRanges[2] = '2';
    std::snprintf(request.outputFolder, sizeof request.outputFolder, "3");
    Print(request);
    ASSERT_EQ(g_log.pixels.size(), 2U);
    EXPECT_EQ(g_log.pixels[0].page, 1);
    EXPECT_EQ(g_log.pixels[1].page, 2);
}

struct ScreenRow {
    uint16_t quality;
    int32_t widthOverride;
    int32_t heightOverride;
    int32_t width;
    int32_t height;
    int32_t resolution;
    const char* why;
};

TEST_F(PrintTest, PrintsOnAnA4ScreenAtTheQualitysResolution)
{
    const std::string pdf = MakePdf(1);
    const ScreenRow rows[] = {
        {1, 0, 0, 595, 841, 72, "72 dpi"},
        {2, 0, 0, 826, 1169, 100, "100 dpi"},
        {0, 0, 0, 1653, 2338, 200, "quality 0 keeps the resolution"},
        {9, 0, 0, 1653, 2338, 200, "an unknown quality keeps it too"},
        {1, 400, 500, 400, 500, 72, "the overrides replace the A4 size"},
        {1, 400, 0, 400, 841, 72, "one override alone"},
    };
    for (const ScreenRow& row : rows) {
        Reopen(pdf);
        FennikPrintRequest request = Request(row.quality, kPixelsOutput);
        request.screenWidth = row.widthOverride;
        request.screenHeight = row.heightOverride;
        Print(request);
        ASSERT_EQ(g_log.pixels.size(), 1U) << row.why;
        EXPECT_EQ(g_log.pixels[0].screenWidth, row.width) << row.why;
        EXPECT_EQ(g_log.pixels[0].screenHeight, row.height) << row.why;
        EXPECT_EQ(g_log.pixels[0].resolution, row.resolution) << row.why;
        ExpectScreenBack();
    }
}

TEST_F(PrintTest, EachPngFileHoldsThePixelsHandedOver)
{
    const std::string pdf = MakePdf(2);
    OpenAndSettle(pdf);
    FennikPrintRequest request = Request(1, kPixelsOutput);
    Print(request);
    const std::vector<PixelPage> handed = g_log.pixels;
    ASSERT_EQ(handed.size(), 2U);
    Reopen(pdf, false);
    request.option = kPrintOutputPng;
    // No folder: the images go to the temporary folder.
    const std::string temporary = folder + "/";
    porting::SetTempPath(temporary.c_str());
    Print(request);
    porting::SetTempPath(nullptr);
    ASSERT_EQ(g_log.images.size(), 2U);
    for (size_t i = 0; i < handed.size(); ++i) {
        const std::string png = folder + "/printimg_000" + std::to_string(i + 1) + ".png";
        EXPECT_EQ(g_log.images[i].path.substr(g_log.images[i].path.size() - 17), png.substr(png.size() - 17));
        EXPECT_EQ(Judge("png '" + png + "' '" + Dump(handed[i], "page.raw") + "'"),
                  std::to_string(handed[i].width) + " " + std::to_string(handed[i].height) + " 1\n")
            << "page " << i + 1;
        // 72 dpi in pixels per metre, as the file says it.
        EXPECT_EQ(Judge("phys '" + png + "'"), "2834 2834 1\n") << "page " << i + 1;
    }
    EXPECT_NE(g_log.endWords.at(0) & 0x10000, 0U);
}

TEST_F(PrintTest, JpegOutputWritesNumberedJpegFiles)
{
    const std::string pdf = MakePdf(2);
    const auto [w, h] = PrintedPageSize(pdf);
    Reopen(pdf, false);
    FennikPrintRequest request = Request(1, kPrintOutputJpeg);
    std::snprintf(request.outputFolder, sizeof request.outputFolder, "%s", folder.c_str());
    Print(request);
    ASSERT_EQ(g_log.images.size(), 2U);
    for (int i = 1; i <= 2; ++i) {
        const std::string jpg = folder + "/printimg_000" + std::to_string(i) + ".jpg";
        EXPECT_EQ(g_log.images[i - 1].path, jpg);
        EXPECT_EQ(Judge("margin '" + jpg + "' " + std::to_string(w) + " " + std::to_string(h)),
                  std::to_string(w) + " " + std::to_string(h) + " 1\n");
    }
}

struct MarginRow {
    int32_t percent;
    double scale;
};

TEST_F(PrintTest, AMarginCentresThePageOnWhite)
{
    const std::string pdf = MakePdf(1);
    Reopen(pdf);
    Print(Request(1, kPixelsOutput));
    const PixelPage plain = g_log.pixels.at(0);
    const int32_t w = plain.width;
    const int32_t h = plain.height;
    const std::string raw = Dump(plain, "plain.raw");
    FennikPrintRequest request = Request(1, kPixelsOutput);
    const MarginRow rows[] = {{120, 1.2}, {100, 1.0}, {150, 1.5}, {0, 1.07}, {200, 1.07}, {99, 1.07}};
    std::string cases;
    std::string sizes;
    for (const MarginRow& row : rows) {
        Reopen(pdf, false);
        const std::string out = folder + "/margin" + std::to_string(row.percent);
        std::filesystem::create_directory(out);
        request.option = kPrintOutputPng | kPrintMargin | (row.percent << 16);
        std::snprintf(request.outputFolder, sizeof request.outputFolder, "%s", out.c_str());
        Print(request);
        const auto W = static_cast<int32_t>(static_cast<float>(w) * static_cast<float>(row.scale));
        const auto H = static_cast<int32_t>(static_cast<float>(h) * static_cast<float>(row.scale));
        cases += " '" + out + "/printimg_0001.png' " + std::to_string(w) + " " + std::to_string(h) + " '" + raw + "'";
        sizes += std::to_string(row.percent) + " %: " + std::to_string(W) + " " + std::to_string(H) + " 1\n";
    }
    // The page itself, not only white, at the centre: a canvas whose page sits off centre by
    // less than the page's own white border fails here. One judge for the rows, a line each.
    std::istringstream judged(Judge("margin" + cases));
    std::string said;
    for (const MarginRow& row : rows) {
        std::string line;
        std::getline(judged, line);
        said += std::to_string(row.percent) + " %: " + line + "\n";
    }
    EXPECT_EQ(said, sizes);
    std::string more;
    EXPECT_FALSE(std::getline(judged, more)) << "a line for no row: " << more;
}

TEST_F(PrintTest, RefusesAFolderWhoseImageNamesWouldNotFit)
{
    const std::string pdf = MakePdf(1);
    OpenAndSettle(pdf);
    g_log.pixelsExpected = false;
    FennikPrintRequest request = Request(1, kPrintOutputPng);
    // 238 bytes of folder and "/printimg_0001.png" need 257 with the terminator.
    const std::string deep = folder + "/" + std::string(237 - folder.size(), 'd');
    ASSERT_EQ(deep.size(), 238U);
    std::filesystem::create_directory(deep);
    std::snprintf(request.outputFolder, sizeof request.outputFolder, "%s", deep.c_str());
    Print(request);
    EXPECT_TRUE(g_log.images.empty()) << "no page before the refusal";
    EXPECT_TRUE(std::filesystem::is_empty(deep));
    ASSERT_EQ(g_log.endWords.size(), 1U);
    EXPECT_EQ(g_log.endWords[0] & 0x10000, 0U);
    ExpectScreenBack();
    // One byte less fits.
    Reopen(pdf, false);
    const std::string fits = deep.substr(0, 237);
    std::filesystem::create_directory(fits);
    std::snprintf(request.outputFolder, sizeof request.outputFolder, "%s", fits.c_str());
    Print(request);
    ASSERT_EQ(g_log.images.size(), 1U);
    EXPECT_EQ(g_log.images[0].path, fits + "/printimg_0001.png");
}

// The print Painter is a Painter life of its own: a heap request refused at each step of a
// print leaves the print ended, the screen back, one end result and pages in order; the
// engine opens documents again afterwards. CI takes every fifth step,
// VORN_PRINT_FAULTS_FULL=1 every one.
TEST_F(PrintTest, AHeapRefusalAtAnyStepEndsThePrintCleanly)
{
    const std::string pdf = MakePdf(2);
    const long stride = FaultSweepStride("VORN_PRINT_FAULTS_FULL");
    bool reachedTheEnd = false;
    for (long step = 1; step < 2000 && !reachedTheEnd; step += stride) {
        OpenAndSettle(pdf);
        ASSERT_NE(gpPaint, nullptr) << "step " << step;
        g_log = PrintLog{};
        FennikPrintRequest request = Request(1, kPixelsOutput);
        rt::RefuseHeapPoolRequest(step, true);
        Print(request);
        reachedTheEnd = rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        EXPECT_EQ(g_log.endWords.size(), 1U) << "step " << step;
        EXPECT_LE(g_log.pixels.size(), 2U) << "step " << step;
        for (size_t i = 0; i < g_log.pixels.size(); ++i) {
            EXPECT_EQ(g_log.pixels[i].page, static_cast<int32_t>(i) + 1) << "step " << step;
        }
        EXPECT_EQ(gpPaint, nullptr) << "step " << step;
        ExpectScreenBack();
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
    }
    EXPECT_TRUE(reachedTheEnd) << "the sweep ran past every heap request of a print";
    EXPECT_EQ(g_log.pixels.size(), 2U);
}

// The same into files, with a margin: whatever request is refused, the end is reported once
// and only the images reported as written stand in the folder.
TEST_F(PrintTest, AHeapRefusalAtAnyStepOfAFilePrintLeavesOnlyTheImagesReported)
{
    const std::string pdf = MakePdf(2);
    const long stride = FaultSweepStride("VORN_PRINT_FAULTS_FULL");
    bool reachedTheEnd = false;
    for (long step = 1; step < 2000 && !reachedTheEnd; step += stride) {
        Reopen(pdf, false);
        const std::string out = folder + "/refused" + std::to_string(step);
        const FennikPrintRequest request = FileRequest(kPrintOutputPng | kPrintMargin | (120 << 16), out);
        rt::RefuseHeapPoolRequest(step, true);
        const int queued = Print(request);
        reachedTheEnd = rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        EXPECT_EQ(FilesIn(out), ReportedFiles()) << "step " << step;
        // A request refused at the entry queues no print: nothing to end.
        EXPECT_EQ(g_log.endWords.size(), queued == kGuiHandled ? 1U : 0U) << "step " << step;
        EXPECT_EQ(gEngineScreen.width, 320) << "step " << step;
        EXPECT_EQ(getResolution(), 200) << "step " << step;
        EXPECT_NE(g_FennikThreadAtom.printState, kPrintStarted) << "step " << step;
        EXPECT_NE(g_FennikThreadAtom.printState, kPrintUnderWay) << "step " << step;
        g_FennikThreadAtom.errorCode = 0;
        Tqcontext.fatalErrorPending = 0;
    }
    EXPECT_TRUE(reachedTheEnd) << "the sweep ran past every heap request of a print";
    EXPECT_EQ(g_log.images.size(), 2U);
}

// The UI's way in: the interface object's print operations fill request 40.
TEST_F(PrintTest, TheInterfaceObjectPrintsRangesIntoAFolderWithAMargin)
{
    B_Finalize();
    const std::string pdf = MakePdf(3);
    evCompObj* object = evCompFactory::CreateInstance(evcomp::kInterfaceClass);
    ASSERT_NE(object, nullptr);
    object->AddRef();
    ASSERT_EQ(object->IInitialize(320, 480, 0, 1, 0, 16, 0, PrintRecorder), evcomp::kOk);
    const auto openAndSettle = [&] {
        ASSERT_EQ(object->IOpen(pdf.c_str(), 320, 480, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0), evcomp::kOk);
        for (int i = 0; i < 1000 && TimerRunning(); ++i) {
            g_tick += 20;
            object->ITimer(0);
        }
    };
    const auto runPrint = [&] {
        for (int i = 0; i < 5000 && TimerRunning(); ++i) {
            g_tick += 20;
            object->ITimer(0);
        }
    };
    openAndSettle();
    g_log = PrintLog{};
    g_log.pixelsExpected = false;
    const std::string out = folder + "/ui";
    std::filesystem::create_directory(out);
    // Quality 1, pages 2 and 3 of the range text, PNG files with a 120 % margin.
    EXPECT_EQ(object->ISetPrintEx(1, 0, 0, nullptr, kPrintOutputPng, 120, "2,3", out.c_str()), evcomp::kOk);
    runPrint();
    ASSERT_EQ(g_log.images.size(), 2U);
    EXPECT_EQ(g_log.images[0].flags & 0xFFFF, 2U);
    EXPECT_EQ(g_log.images[1].path, out + "/printimg_0002.png");
    // The PDF's page at 72 dpi is 446 x 632 pixels (its points are taken at 96 dpi).
    EXPECT_EQ(Judge("margin '" + out + "/printimg_0001.png' 446 632"), "535 758 1\n");
    // IPrintDoc gives the range in either order; no folder: JPEG files in the temporary one.
    openAndSettle();
    g_log = PrintLog{};
    g_log.pixelsExpected = false;
    EXPECT_EQ(object->IPrintDoc(1, 3, 2), evcomp::kOk);
    runPrint();
    ASSERT_EQ(g_log.images.size(), 2U);
    EXPECT_EQ(g_log.images[0].flags & 0xFFFF, 2U);
    EXPECT_EQ(g_log.images[1].flags & 0xFFFF, 3U);
    EXPECT_TRUE(std::filesystem::exists(folder + "/printimg_0002.jpg"));
    EXPECT_NE(g_log.endWords.at(0) & 0x10000, 0U) << "both pages of the span printed";
    EXPECT_EQ(object->IFinalize(), evcomp::kOk);
    EXPECT_EQ(object->Release(), evcomp::kDestroyed);
}

TEST_F(PrintTest, PrintsAGivenFileWithoutAViewedDocument)
{
    const std::string pdf = MakePdf(2);
    g_log = PrintLog{};
    FennikPrintRequest request = Request(1, kPixelsOutput);
    request.path = pdf.c_str();
    Print(request);
    EXPECT_EQ(g_log.pixels.size(), 2U);
    EXPECT_NE(g_log.endWords.at(0) & 0x10000, 0U);
    ExpectScreenBack();
    // Nothing to print: a file of no known type, and no file while nothing is open.
    const std::string unknown = folder + "/notes.zzz";
    std::ofstream(unknown) << "text";
    g_log = PrintLog{};
    request.path = unknown.c_str();
    Print(request);
    EXPECT_TRUE(g_log.pixels.empty());
    ASSERT_EQ(g_log.endWords.size(), 1U);
    EXPECT_EQ(g_log.endWords[0] & 0x10000, 0U);
    ExpectScreenBack();
    g_log = PrintLog{};
    request.path = nullptr;
    request.requestCode = kResultRequestPrint;
    EXPECT_EQ(TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), PrintRecorder), kGuiBusy);
}

// A document that is still loading: every page read tells of one more, up to five.
int GrowingDocument(Painter*, const char*, uint32_t asked, KDWFilterInterfaceType* record)
{
    constexpr int32_t kLastPage = 5;
    KDWDoc& doc = *record->document;
    doc.property.pageCount = std::max(doc.property.pageCount, 2);
    const auto page = static_cast<int32_t>(std::min<uint32_t>(asked, static_cast<uint32_t>(doc.property.pageCount)));
    doc.property.pageCount = std::min(std::max(doc.property.pageCount, page + 1), kLastPage);
    record->page = KDWNew<KDWPage>();
    if (record->page == nullptr) {
        return 0;
    }
    record->page->property.width = kTestPageWidth;
    record->page->property.height = kTestPageHeight;
    return 1;
}

TEST_F(PrintTest, ASpanToTheEndGrowsWithADocumentStillLoading)
{
    const std::string doc = WriteTestDocument("growing.doc", 5);
    RegisterPageFilter(kTestFilterMode, GrowingDocument);
    g_log = PrintLog{};
    FennikPrintRequest request = Request(1, kPixelsOutput);
    request.path = doc.c_str();
    Print(request);
    ASSERT_EQ(g_log.pixels.size(), 5U) << "the span follows the page count as it grows";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g_log.pixels[static_cast<size_t>(i)].page, i + 1);
    }
    EXPECT_NE(g_log.endWords.at(0) & 0x10000, 0U);
}

TEST_F(PrintTest, ASpanPastTheLastPagePrintsEachPageOnce)
{
    const std::string pdf = MakePdf(2);
    Reopen(pdf);
    FennikPrintRequest request = Request(1, kPixelsOutput);
    request.firstPage = 2;
    request.lastPage = 10;
    Print(request);
    ASSERT_EQ(g_log.pixels.size(), 1U) << "page 2 once, not once for every page asked past it";
    EXPECT_EQ(g_log.pixels[0].page, 2);
    EXPECT_EQ(g_log.endWords.at(0) & 0x10000, 0U) << "pages 3 to 10 were not printed";
}

// A listed page the document does not have is skipped; the pages listed after it still print.
// (With a list, the span's first and last page count list entries.)
TEST_F(PrintTest, APageListGoesOnPastAPageTheDocumentDoesNotHave)
{
    const std::string pdf = MakePdf(2);
    Reopen(pdf);
    FennikPrintRequest request = Request(1, kPixelsOutput);
    std::snprintf(request.pageRanges, sizeof request.pageRanges, "3,1,7,2");
    request.lastPage = 4;
    Print(request);
    std::vector<int32_t> pages;
    for (const PixelPage& page : g_log.pixels) {
        pages.push_back(page.page);
    }
    EXPECT_EQ(pages, (std::vector<int32_t>{1, 2}));
    ExpectScreenBack();
}

// The UI's swap-output property turns the bytes of the pixels it is handed; the files keep
// the true colours.
TEST_F(PrintTest, SwappedOutputSwapsThePixelsHandedOverButNotTheFiles)
{
    const std::string pdf = MakePdf(1);
    Reopen(pdf);
    Print(Request(1, kPixelsOutput));
    const PixelPage plain = g_log.pixels.at(0);
    g_FennikThreadAtom.settings.swappedOutputPixels = 1;
    Reopen(pdf);
    Print(Request(1, kPixelsOutput));
    const PixelPage swapped = g_log.pixels.at(0);
    ASSERT_EQ(swapped.pixels.size(), plain.pixels.size());
    std::vector<uint8_t> turned = plain.pixels;
    for (size_t i = 0; i + 1 < turned.size(); i += 2) {
        std::swap(turned[i], turned[i + 1]);
    }
    // Row padding aside, every pixel's two bytes are exchanged.
    size_t differing = 0;
    for (size_t i = 0; i < turned.size(); ++i) {
        differing += turned[i] != swapped.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0U);
    Reopen(pdf, false);
    FennikPrintRequest request = Request(1, kPrintOutputPng);
    std::snprintf(request.outputFolder, sizeof request.outputFolder, "%s", folder.c_str());
    Print(request);
    g_FennikThreadAtom.settings.swappedOutputPixels = 0;
    EXPECT_EQ(Judge("png '" + folder + "/printimg_0001.png' '" + Dump(plain, "plain.raw") + "'"),
              std::to_string(plain.width) + " " + std::to_string(plain.height) + " 1\n");
}

}  // namespace
}  // namespace engine_testing
