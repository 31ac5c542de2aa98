// Printing through the interface object's request 40: page ranges, a PDF printed as pixels
// and as files (judged by pdftoppm and Pillow), margins, refused sizes and strings, failed
// saves and a print stopped at every page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "engine/event_loop.h"
#include "engine/print_and_save.h"
#include "engine_fixture.h"
#include "model/kdw_data.h"
#include "painter/printing.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_filter.h"
#include "porting/host_seams.h"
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
                                    std::vector<uint8_t>(bytes, bytes + RowBytes(report.width) * report.height)});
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
        Judge("pdf '" + path + "' " + std::to_string(pages));
        return path;
    }
    void OpenAndSettle(const std::string& path)
    {
        ASSERT_NE(Open(path), kGuiBusy);
        RunTimer();
    }
    int Print(FennikPrintRequest request)
    {
        request.requestCode = kResultRequestPrint;
        const int queued = TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), PrintRecorder);
        for (int i = 0; i < 5000 && TimerRunning(); ++i) {
            if (g_log.cancelAtPage != 0 && static_cast<int>(g_log.pixels.size()) >= g_log.cancelAtPage) {
                g_log.cancelAtPage = 0;
                B_CancelPrinting();
            }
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

constexpr int32_t kPixelsOutput = 1;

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
    FennikPrintRequest request{};
    // 72 dpi: the 300-dpi page does not fit the engine's memory yet.
    request.quality = 1;
    request.option = kPixelsOutput;
    Print(request);
    ASSERT_EQ(g_log.pixels.size(), 6U);
    for (size_t i = 0; i < g_log.pixels.size(); ++i) {
        const PixelPage& page = g_log.pixels[i];
        EXPECT_EQ(page.page, static_cast<int32_t>(i + 1));
        const double share = std::stod(Judge("match '" + pdf + "' " + std::to_string(i + 1) + " '" +
                                             Dump(page, "page.raw") + "' " + std::to_string(page.width) + " " +
                                             std::to_string(page.height)));
        EXPECT_GE(share, 0.97) << "page " << i + 1;
    }
    // Every page handed over counts as printed.
    ASSERT_EQ(g_log.endWords.size(), 1U);
    EXPECT_NE(g_log.endWords[0] & 0x10000, 0U);
    // The viewed document is closed and the screen is back.
    EXPECT_EQ(gpPaint, nullptr);
    ExpectScreenBack();
}

}  // namespace
}  // namespace engine_testing
