#include "painter/text_extraction.h"
#include "engine_fixture.h"

#include "painter/underlines_and_notes.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "common/porting.h"
#include "ebase/tq_units.h"
#include "engine/gui_event_builders.h"
#include "engine/painter_link.h"
#include "graphics/dib.h"
#include "images/image_load.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "page_judge.h"
#include "porting/host_seams.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"

extern "C" int TqSetGUIEvent(const FennikRequest* request, FennikResultCallback callback);

namespace engine_testing {

std::vector<Recorded> g_results;
std::vector<std::string> g_pieces;
uint32_t g_tick = 0;

namespace {

uint32_t VirtualTick() { return g_tick; }

struct TestDocument {
    int pages;
    int errorCode;
    int pagesAtOpen;  // 0: all; else the rest is read in the background
    int readable;     // 0: all; else the pages after it cannot be read
};

TestDocument g_document{};

bool ReadHeader(const char* path, TestDocument& document)
{
    BFileObject* file = BFopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    char header[64] = {};
    const int got = BFread(header, 1, sizeof header - 1, file);
    BFclose(file);
    document = {};
    return got > 0 &&
           std::sscanf(header, "VTD %d %d %d %d", &document.pages, &document.errorCode, &document.pagesAtOpen,
                       &document.readable) >= 1 &&
           document.pages > 0;
}

// The first call of an open: reads the pages the open reads, each spending kPageWorkMs of
// the virtual clock and yielding; false with the error code set when the open fails.
bool OpenTestDocument(Painter* painter, const char* path, KDWDoc& doc)
{
    TestDocument document{};
    if (!ReadHeader(path, document)) {
        g_FennikThreadAtom.errorCode = -2;
        return false;
    }
    g_document = document;
    const int atOpen = document.pagesAtOpen > 0 ? document.pagesAtOpen : document.pages;
    g_FennikThreadAtom.progressTotal = atOpen;
    for (int page = 1; page <= atOpen; ++page) {
        // Each page's record is a heap block, as a filter's pages are.
        if (TqMalloc(64) == nullptr) {
            return false;
        }
        g_tick += kPageWorkMs;
        painter->loadedPages = page;
        g_FennikThreadAtom.progressDone = page;
        FennikThreadYield(Tqcontext);
    }
    if (document.errorCode != 0) {
        g_FennikThreadAtom.errorCode = document.errorCode;
        return false;
    }
    doc.property.pageCount = atOpen;
    painter->pagesLoading = atOpen < document.pages ? 1 : 0;
    return true;
}

int ReadTestPage(Painter* painter, const char* path, uint32_t asked, KDWFilterInterfaceType* record)
{
    if (record->document->property.pageCount == 0 && !OpenTestDocument(painter, path, *record->document)) {
        return 0;
    }
    // Like the real filters, a page past the last one read is the last one.
    const uint32_t page = std::min<uint32_t>(asked, static_cast<uint32_t>(painter->loadedPages));
    record->page = KDWNew<KDWPage>();
    if (record->page == nullptr) {
        return 0;
    }
    record->page->property.width = kTestPageWidth;
    record->page->property.height = kTestPageHeight + static_cast<int32_t>(page);
    return 1;
}

int LoadTestPage(Painter* painter, int page)
{
    if (page != painter->loadedPages + 1 || page > g_document.pages || TqMalloc(64) == nullptr) {
        return 0;
    }
    if (g_document.readable != 0 && page > g_document.readable) {
        g_FennikThreadAtom.errorCode = -2;
        return 0;
    }
    g_tick += kPageWorkMs;
    painter->loadedPages = page;
    painter->doc->property.pageCount = page;
    if (page == g_document.pages) {
        painter->pagesLoading = 0;
    }
    return 1;
}

}  // namespace

void RecordResult(void* record)
{
    const auto& result = *static_cast<const _tagFENNIKEVENTPROCESS*>(record);
    Recorded recorded{result.request, result.type, result.detail, {}, true};
    if (result.payload != nullptr) {
        switch (result.type) {
            case kResultBitmap: {
                const auto& bitmap = *static_cast<const FennikBitmapPayload*>(result.payload);
                recorded.values[0] = bitmap.width;
                recorded.values[1] = bitmap.height;
                recorded.values[2] = bitmap.status;
                recorded.bitmap = bitmap.bitmap;
                recorded.unchanged = bitmap.unchanged;
                break;
            }
            case kResultTimerStart:
            case kResultTimerStop:
                recorded.values[0] = static_cast<const FennikTimerPayload*>(result.payload)->timerId;
                break;
            case kResultSearch:
                std::memcpy(recorded.values, result.payload, 3 * sizeof(int32_t));
                std::memcpy(recorded.hitBox, static_cast<const FennikSearchPayload*>(result.payload)->hitBox,
                            sizeof recorded.hitBox);
                break;
            case kResultOpened:
            case kResultOpenFailed:
            case kResultPageMove:
            case kUnderlineReportType:
            case kResultChangeScreenFor44:
            case kResultChangeScreen: std::memcpy(recorded.values, result.payload, 3 * sizeof(int32_t)); break;
            case kResultProgressStart:
            case kResultProgress: std::memcpy(recorded.values, result.payload, 2 * sizeof(int32_t)); break;
            case kInternalStringReportType:
                if (result.request == kInternalStringReportRequest) {
                    const auto& piece = *static_cast<const InternalStringPiece*>(result.payload);
                    g_pieces.emplace_back(piece.text != nullptr ? piece.text : "", static_cast<size_t>(piece.count));
                    recorded.values[0] = piece.count;
                    recorded.values[1] = piece.cut;
                    break;
                }
                [[fallthrough]];
            default: std::memcpy(recorded.values, result.payload, sizeof(int32_t)); break;
        }
    }
    recorded.onMainFiber = Tqcontext.container.manager.threadsEnabled == 0 || FennikOnMainThread();
    g_results.push_back(recorded);
}

long FaultSweepStride(const char* fullVariable) { return std::getenv(fullVariable) != nullptr ? 1 : 5; }

std::vector<Recorded> ResultsOfType(uint32_t type)
{
    std::vector<Recorded> found;
    for (const Recorded& result : g_results) {
        if (result.type == type) {
            found.push_back(result);
        }
    }
    return found;
}

std::string WritePageStream(const std::string& name, int pages, int savedPage)
{
    // The codec runs once for each kind of stream; later tests copy what it wrote.
    static std::map<std::pair<int, int>, std::string> made;
    std::string& bytes = made[{pages, savedPage}];
    if (bytes.empty()) {
        painter_testing::Judge("make " + std::to_string(pages) + " '" + name + "' " + std::to_string(savedPage));
        std::ifstream written(name, std::ios::binary);
        if (!written) {
            return {};
        }
        bytes.assign(std::istreambuf_iterator<char>(written), {});
        return name;
    }
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out ? name : std::string();
}

std::string WritePicture(const std::string& name, int type, int width, int height)
{
    _tBITMAPINFOHEADER* dib = MakeDeviceDIB(width, height, 16);
    if (dib == nullptr) {
        return {};
    }
    std::fill_n(DibPixels(dib), DibRowSize(dib) * static_cast<size_t>(height), uint8_t{0x5A});
    int32_t length = 0;
    uint8_t* encoded = SaveImagePtr(dib, 0xFFFFFFFFu, type, &length);
    TqFree(dib);
    if (encoded == nullptr) {
        return {};
    }
    std::string bytes(reinterpret_cast<const char*>(encoded), static_cast<size_t>(length));
    TqFree(encoded);
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
        return {};
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return bytes;
}

std::string WriteTestDocument(const std::string& name, int pages, int errorCode, int pagesAtOpen, int readable)
{
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
        return {};
    }
    std::fprintf(file, "VTD %d %d %d %d\n", pages, errorCode, pagesAtOpen, readable);
    std::fclose(file);
    return name;
}

void EngineTest::SetUp()
{
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    previousDirectory = cwd;
    previousScreen[0] = gnLCDWidth;
    previousScreen[1] = gnLCDHeight;
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-engine-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // The engine's temporary path is the working directory: each test gets its own.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    porting::SetTickSource(VirtualTick);
    g_tick = 1000;
    g_results.clear();
    g_pieces.clear();
    RegisterPageFilter(kTestFilterMode, ReadTestPage);
    RegisterBackgroundPageLoad(kTestFilterMode, LoadTestPage);
}

void EngineTest::TearDown()
{
    B_HandScreenMemory(nullptr, 0);  // a test's memory handed over is gone after it
    B_Finalize();
    gnLCDWidth = previousScreen[0];
    gnLCDHeight = previousScreen[1];
    UnregisterPageFilters();
    UnregisterBackgroundPageLoads();
    porting::RefuseHeapRequest(0);
    porting::FailFileCall(porting::FileCall::Open, 0);
    porting::FailFileCall(porting::FileCall::Read, 0);
    porting::SetTickSource(nullptr);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), 0) << "a platform block was not returned";
    EXPECT_EQ(porting::OpenFiles(), 0) << "a file was left open";
    ASSERT_EQ(chdir(previousDirectory.c_str()), 0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

int EngineTest::Start(int width, int height)
{
    FennikInitRequest request{};
    request.screenWidth = width;
    request.screenHeight = height;
    return TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
}

int EngineTest::Send(uint16_t requestCode)
{
    FennikWordsRequest request{};
    request.requestCode = requestCode;
    return TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
}

int EngineTest::SendWords(uint16_t requestCode, std::initializer_list<int32_t> words)
{
    FennikWordsRequest request{};
    request.requestCode = requestCode;
    std::copy(words.begin(), words.end(), request.words);
    return TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
}

int EngineTest::Open(const std::string& path, uint16_t flags)
{
    FennikOpenRequest request{};
    request.requestCode = kRequestOpen;
    request.openFlags = flags;
    request.path = path.c_str();
    return TqSetGUIEvent(reinterpret_cast<const FennikRequest*>(&request), RecordResult);
}

bool EngineTest::TimerRunning() const { return Tqcontext.config.uiTimerRunning != 0; }

int EngineTest::RunTimer(int limit, uint32_t stepMs)
{
    int sent = 0;
    while (sent < limit && TimerRunning()) {
        g_tick += stepMs;
        Send(kRequestTimer);
        ++sent;
    }
    return sent;
}

}  // namespace engine_testing
