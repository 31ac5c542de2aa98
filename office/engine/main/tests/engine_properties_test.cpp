// Filter types, the TV-out rule, the viewer properties' set rules, the text search in a
// file and the porting layer's self-test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "builder_fixture.h"
#include "common/porting.h"
#include "engine/engine_properties.h"
#include "engine/results.h"
#include "fonts/fennik_font.h"
#include "porting/host_seams.h"
#include "rt/engine_context.h"

namespace engine_testing {
namespace {

TEST(FilterType, ByExtension)
{
    struct Row {
        const char* path;
        uint32_t type;
    };
    const Row rows[] = {
        {"a.ppt", 4},        {"a.POT", 4},     {"a.pps", 4},        {"a.sms", 1},      {"a.htm", 1},
        {"a.html", 1},       {"a.mht", 1},     {"a.mhtml", 1},      {"a.doc", 1},      {"a.dot", 1},
        {"a.hwp", 1},        {"a.xls", 2},     {"a.PDF", 8},        {"a.docx", 1},     {"a.dotx", 1},
        {"a.xlsx", 4098},    {"a.pptx", 4100}, {"a.PotX", 4100},    {"a.ppsx", 4100},  {"a.jpg", 16},
        {"a.jpeg", 16},      {"a.bmp", 16},    {"a.gif", 16},       {"a.png", 16},     {"a.tif", 16},
        {"a.tiff", 16},      {"a.wmf", 16},    {"a.emf", 16},       {"a.wmz", 16},     {"a.emz", 16},
        {"a.wbmp", 16},      {"a.pcx", 16},    {"a.rtf", 1},        {"a.txt", 1},      {"a.asc", 1},
        {"a.vcf", 1},        {"a.vcd", 1},     {"a.vcs", 1},        {"a.vmg", 1},      {"a.vnt", 1},
        {"a.kdw", 0},        {"a.KDW", 0},     {"noextension", 0},  {"a.abcdefgh", 0}, {"a.abcdef", 0},
        {"dir.pdf/file", 0}, {"a.pdf.zip", 0}, {"/x/y.z/a.Doc", 1}, {".pdf", 8},       {"a.", 0},
        {"a.\xC4pdf", 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(getFilterType(row.path), row.type) << row.path;
    }
}

TEST_F(BuilderTest, FilterTypeOfTheOpenDocument)
{
    struct Row {
        int8_t documentType;
        uint32_t expected;
    };
    const Row rows[] = {{3, 3}, {20, 20}, {-1, 65535}, {-128, 0xFF80}};
    for (const Row& row : rows) {
        Tqcontext.config.documentType = row.documentType;
        EXPECT_EQ(getFilterType(nullptr), row.expected) << int{row.documentType};
    }
    gPainter.shown = false;
    EXPECT_EQ(getFilterType(nullptr), 0U) << "not idle";
}

TEST(TvOut, BlockedRequests)
{
    gFennikTvOutMode = 0;
    for (int code = 0; code < 100; ++code) {
        ASSERT_EQ(BlockEvent_in_tvoutmode(code), 0) << code;
    }
    gFennikTvOutMode = 2;
    EXPECT_EQ(BlockEvent_in_tvoutmode(40), 0) << "only the word 1 means on";
    gFennikTvOutMode = 1;
    for (int code = -1; code < 100; ++code) {
        const bool blocked = (code >= 29 && code <= 32) || (code >= 38 && code <= 43);
        EXPECT_EQ(BlockEvent_in_tvoutmode(code) != 0, blocked) << code;
    }
    gFennikTvOutMode = 0;
}

TEST_F(BuilderTest, IdleNeedsAShownDocumentAndNoSuspension)
{
    EXPECT_EQ(IsViewerIdleMode(), 1);
    g_FennikThreadAtom.viewerSuspended = 1;
    EXPECT_EQ(IsViewerIdleMode(), 0);
    g_FennikThreadAtom.viewerSuspended = 0;
    gPainter.shown = false;
    EXPECT_EQ(IsViewerIdleMode(), 0);
    gPainter.shown = true;
    gpPaint = nullptr;
    EXPECT_EQ(IsViewerIdleMode(), 0);
    EXPECT_EQ(getPainter(), nullptr);
}

class PropertiesTest : public BuilderTest {
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        gpFontManager = reinterpret_cast<_TqFontManager*>(&fontManagerStandIn_);
        TqGetViewerProperties(&start_);
    }
    void TearDown() override
    {
        TqSetViewerProperties(&start_);
        gpFontManager = nullptr;
        BuilderTest::TearDown();
    }
    // Writes the current record with one change and reads it back.
    _tagEV_PROPERTIES SetAndRead(void (*change)(_tagEV_PROPERTIES&, int64_t), int64_t value)
    {
        _tagEV_PROPERTIES in{};
        TqGetViewerProperties(&in);
        change(in, value);
        TqSetViewerProperties(&in);
        _tagEV_PROPERTIES out{};
        TqGetViewerProperties(&out);
        return out;
    }

    _tagEV_PROPERTIES start_{};

private:
    alignas(16) unsigned char fontManagerStandIn_[16] = {};
};

TEST_F(PropertiesTest, StartValues)
{
    EXPECT_EQ(start_.pageGap, 4);
    EXPECT_EQ(start_.pageShadow, 1);
    EXPECT_EQ(start_.backgroundColour, 0xDCDCDCU);
    EXPECT_EQ(start_.pageMapBorderColour, 0x975300U);
    EXPECT_EQ(start_.thumbnailMaximum, 100U);
    EXPECT_EQ(start_.pageMapPercent, 25);
    EXPECT_EQ(start_.fillBackground, 1);
    EXPECT_EQ(start_.viewValue82, 180);
    EXPECT_EQ(start_.bookClipMaximum, 100);
    EXPECT_EQ(start_.margin, 4);
    EXPECT_EQ(start_.viewFlag113, 1);
    EXPECT_EQ(start_.reserved36, 0);
}

TEST_F(PropertiesTest, SetRules)
{
    struct Row {
        const char* property;
        void (*set)(_tagEV_PROPERTIES&, int64_t);
        int64_t (*get)(const _tagEV_PROPERTIES&);
        int64_t value;
        int64_t stored;
    };
#define PROPERTY(field)                                                                      \
#field,                                                                                  \
        [](_tagEV_PROPERTIES & p,                                                            \
           int64_t                                                                           \
               v) { p.field = static_cast<decltype(p.field)>(v); },                          \
                                                                 [](const _tagEV_PROPERTIES& \
                                                                        p) { return static_cast<int64_t>(p.field); }
    const Row rows[] = {
        {PROPERTY(pageGap), 0, 0},
        {PROPERTY(pageGap), 1, 2},
        {PROPERTY(pageGap), 2, 2},
        {PROPERTY(pageGap), 3, 4},
        {PROPERTY(pageGap), 255, 4},
        {PROPERTY(pagePlacement), 3, 3},
        {PROPERTY(pagePlacement), 9, 3},
        {PROPERTY(backgroundColour), 0x0FFFFFFF, 0x0FFFFFFF},
        {PROPERTY(backgroundColour), 0x12345678, 0xDCDCDC},
        {PROPERTY(pageFrameColour), 0x10000000, 0x787878},
        {PROPERTY(pageFrameColour2), 0xFFFFFFFF, 0xBEBEBE},
        {PROPERTY(pageMapAreaColour), 0x10000000, 0x808080},
        {PROPERTY(pageMapAreaColour), 0x00123456, 0x00123456},
        {PROPERTY(pageMapBorderColour), 0x10000000, 0x975300},
        {PROPERTY(rememberPositions), 5, 1},
        {PROPERTY(thumbnailMaximum), 250, 100},
        {PROPERTY(thumbnailMaximum), 100, 100},
        {PROPERTY(thumbnailMaximum), 7, 7},
        {PROPERTY(thumbnailMaximum), 0xFFFFFFFF, 100},
        {PROPERTY(zoomTo1000), 1, 1},
        {PROPERTY(zoomTo1000), 2, 0},
        {PROPERTY(fixedWidthWeb), 3, 0},
        {PROPERTY(pageMapPercent), 0, 25},
        {PROPERTY(pageMapPercent), 1, 1},
        {PROPERTY(pageMapPercent), 99, 99},
        {PROPERTY(pageMapPercent), 100, 25},
        {PROPERTY(pageMapPercent), -5, 25},
        {PROPERTY(fillBackground), 7, 1},
        {PROPERTY(fillBackground), 0, 0},
        {PROPERTY(intermediateImages), 9, 1},
        {PROPERTY(viewOption56), 0x1234, 0x34},
        {PROPERTY(sharpen), 0xFF01, 0x01},
        {PROPERTY(viewValue64), 0x12345678, 0x5678},
        {PROPERTY(viewValue68), 0xABCDEF, 0xCDEF},
        {PROPERTY(singlePageCache), 1, 0},
        {PROPERTY(zoomSteps), 12, 12},
        {PROPERTY(bookClipMaximum), 30, 30},
        {PROPERTY(margin), 0, 0},
        {PROPERTY(margin), 239, 239},
        {PROPERTY(margin), 240, 4},
        {PROPERTY(margin), 300, 4},
        {PROPERTY(margin), -1, 4},
        {PROPERTY(viewFlag112), 1, 1},
        {PROPERTY(viewFlag113), 2, 0},
        {PROPERTY(viewFlag114), 0, 0},
        {PROPERTY(thumbnailSizeOption), 9, 9},
    };
#undef PROPERTY
    for (const Row& row : rows) {
        TqSetViewerProperties(&start_);
        const _tagEV_PROPERTIES out = SetAndRead(row.set, row.value);
        EXPECT_EQ(row.get(out), row.stored) << row.property << " = " << row.value;
    }
}

TEST_F(PropertiesTest, StartSettingsGoToTheEngine)
{
    _tagEV_PROPERTIES in = start_;
    in.bookmarkType = 6;
    in.pageTurnKind = 5;
    in.swappedOutputPixels = 1;
    in.rememberPositions = 1;
    TqSetViewerProperties(&in);
    EXPECT_EQ(Tqcontext.container.bookmarkType, 6);
    EXPECT_EQ(Tqcontext.container.scrollType, 5);
    EXPECT_EQ(g_FennikThreadAtom.settings.swappedOutputPixels, 1);
    EXPECT_EQ(Tqcontext.container.bookmarkInfoSaving, 1);
    // Page thumbnails on and off switch the painter's thumbnail store.
    for (const uint8_t on : {1, 0}) {
        in.thumbnailsEnabled = on;
        TqSetViewerProperties(&in);
        EXPECT_EQ(Tqcontext.viewer.makeThumbnails, on);
    }
}

TEST_F(PropertiesTest, NothingHappensBeforeTheEngineStarts)
{
    EXPECT_EQ(TqSetViewerProperties(nullptr), 0);
    EXPECT_EQ(TqGetViewerProperties(nullptr), nullptr);
    gpFontManager = nullptr;
    _tagEV_PROPERTIES untouched{};
    untouched.pageGap = 77;
    EXPECT_EQ(TqGetViewerProperties(&untouched), &untouched);
    EXPECT_EQ(untouched.pageGap, 77);
    _tagEV_PROPERTIES in = start_;
    in.pageGap = 0;
    TqSetViewerProperties(&in);
    gpFontManager = reinterpret_cast<_TqFontManager*>(&untouched);
    _tagEV_PROPERTIES out{};
    TqGetViewerProperties(&out);
    EXPECT_EQ(out.pageGap, 4) << "a write without the font manager is ignored";
}

struct VersionResult {
    int calls = 0;
    uint32_t request = 0;
    uint32_t type = 99;
    FennikVersionInfo info{};
};
VersionResult gVersion;

TEST_F(BuilderTest, VersionImageGoesToTheCallback)
{
    static const uint16_t kPixels[4] = {1, 2, 3, 4};
    gVersion = VersionResult{};
    const FennikResultCallback record = [](void* result) {
        const auto* process = static_cast<const _tagFENNIKEVENTPROCESS*>(result);
        ++gVersion.calls;
        gVersion.request = process->request;
        gVersion.type = process->type;
        gVersion.info = *static_cast<const FennikVersionInfo*>(process->payload);
    };
    EXPECT_EQ(TqShowVersionInfo(record), 0) << "no image to show";
    gFennikPropertyHooks.versionImage = [](int* width, int* height) -> const void* {
        *width = 2;
        *height = 2;
        return kPixels;
    };
    gPainter.shown = false;
    EXPECT_EQ(TqShowVersionInfo(record), 0) << "not idle";
    EXPECT_EQ(gVersion.calls, 0);
    gPainter.shown = true;
    ASSERT_EQ(TqShowVersionInfo(record), 1);
    gFennikPropertyHooks = {};
    EXPECT_EQ(gVersion.calls, 1);
    EXPECT_EQ(gVersion.request, 8U);
    EXPECT_EQ(gVersion.type, 0U);
    EXPECT_EQ(gVersion.info.pixels, kPixels) << "the buffer's address is passed whole";
    EXPECT_EQ(gVersion.info.width, 2);
    EXPECT_EQ(gVersion.info.height, 2);
    EXPECT_EQ(gVersion.info.one, 1);
}

TEST_F(BuilderTest, ImageInfoOnlyForImageDocuments)
{
    gFennikPropertyHooks.imageInfo = [](int* width, int* height, int* third) {
        *width = 640;
        *height = 480;
        *third = 24;
        return 1;
    };
    struct Row {
        int8_t documentType;
        bool image;
    };
    for (const Row& row : {Row{16, true}, Row{3, false}}) {
        Tqcontext.config.documentType = row.documentType;
        int width = -1;
        int height = -1;
        int third = -1;
        TqGetImageInfo(&width, &height, &third);
        EXPECT_EQ(width, row.image ? 640 : -1) << int{row.documentType};
        EXPECT_EQ(height, row.image ? 480 : -1);
        EXPECT_EQ(third, row.image ? 24 : -1);
    }
    gFennikPropertyHooks = {};
}

class ScratchFile {
public:
    explicit ScratchFile(const std::string& contents)
    {
        char name[] = "/tmp/engine-props-XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            if (!contents.empty()) {
                (void)!write(fd, contents.data(), contents.size());
            }
            close(fd);
        }
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};

TEST(CheckStringAtFile, CaseBlindSearch)
{
    ScratchFile file("header\nThe Quick Brown FOX jumps\n");
    struct Row {
        const char* text;
        int found;
    };
    const Row rows[] = {{"quick brown fox", 1},
                        {"THE", 1},
                        {"jumps\n", 1},
                        {"", 1},
                        {"lazy dog", 0},
                        {"foxes", 0},
                        {"0123456789012345678901234567890", 0},
                        {"01234567890123456789012345678901", 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(checkStringAtFile(file.path(), row.text), row.found) << row.text;
    }
    const std::string longText(40, 'x');
    ScratchFile hasLong(longText);
    EXPECT_EQ(checkStringAtFile(hasLong.path(), longText.c_str()), 0) << "a text of 32 bytes or more is not searched";
    EXPECT_EQ(checkStringAtFile(hasLong.path(), longText.substr(0, 31).c_str()), 1);
}

TEST(CheckStringAtFile, MissingAndEmptyFiles)
{
    EXPECT_EQ(checkStringAtFile("/nonexistent/engine-props", "a"), 0);
    EXPECT_EQ(checkStringAtFile(nullptr, "a"), 0);
    ScratchFile empty("");
    EXPECT_EQ(checkStringAtFile(empty.path(), "a"), 0);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), 0);

    // A buffer that cannot be had, or a read that fails: not found, and the file closed.
    ScratchFile file("needle");
    porting::RefuseHeapRequest(1);
    EXPECT_EQ(checkStringAtFile(file.path(), "needle"), 0);
    porting::FailFileCall(porting::FileCall::Read, 1);
    EXPECT_EQ(checkStringAtFile(file.path(), "needle"), 0);
    EXPECT_EQ(porting::OpenFiles(), 0);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), 0);
    EXPECT_EQ(checkStringAtFile(file.path(), "needle"), 1);
}

std::set<std::string> Listing(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string gTrace;
void CollectTrace(const char* message) { gTrace += message; }

// The host's temporary and bookmark paths are relative to the working directory: the
// diagnosis runs in a scratch one.
class ScratchWorkingDirectory {
public:
    ScratchWorkingDirectory()
    {
        char name[] = "/tmp/engine-diag-XXXXXX";
        path_ = mkdtemp(name) != nullptr ? name : "";
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchWorkingDirectory()
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }

private:
    std::string path_;
    std::filesystem::path previous_;
};

std::string Diagnose(const char* testFile)
{
    gTrace.clear();
    porting::SetTraceSink(CollectTrace);
    TqLibraryDiagnosis(testFile);
    porting::SetTraceSink(nullptr);
    return gTrace;
}

TEST(LibraryDiagnosis, RunsEveryStepInOrder)
{
    ScratchWorkingDirectory scratch;
    ScratchFile file(std::string(4096, 'd'));
    const std::string trace = Diagnose(file.path());
    const char* inOrder[] = {"Vantor RazUruzed V3.51 Diagnosis Start[Oct  9 2011 17:23:40]\n",
                             "BUseZeroFileID : ",
                             "BGetFontFilePath : ",
                             "BGetPDFFontFilePath : ",
                             "BGetBookmarkPath : ",
                             "BGetTempPath : ",
                             "BGetFontDataAddress : ",
                             "\nCheck Function Time\n",
                             "1. BMalloc, BFree time(100 count) : ",
                             "3. BMalloc, BFree time(1000000 count) : ",
                             "4. File read (1024byte * 100) : ",
                             "6. File read (1024byte * 100000) : ",
                             "Diagnosis End\n"};
    size_t at = 0;
    for (const char* expected : inOrder) {
        const size_t found = trace.find(expected, at);
        ASSERT_NE(found, std::string::npos) << expected << "\nin:\n" << trace;
        at = found + 1;
    }
    EXPECT_EQ(trace.find("Function error : BF"), std::string::npos) << trace;
    EXPECT_EQ(porting::OutstandingHeapBlocks(), 0);
}

TEST(LibraryDiagnosis, ReportsAMissingTestFileAndGoesOn)
{
    ScratchWorkingDirectory scratch;
    std::string trace = Diagnose(nullptr);
    EXPECT_NE(trace.find("Fail : File Open Test\n"), std::string::npos);
    EXPECT_EQ(trace.find("4. File read"), std::string::npos);
    EXPECT_NE(trace.find("Diagnosis End\n"), std::string::npos);

    trace = Diagnose("/nonexistent/engine-diag");
    EXPECT_NE(trace.find("Function error : BFopen[/nonexistent/engine-diag]\n"), std::string::npos);
    EXPECT_NE(trace.find("Diagnosis End\n"), std::string::npos);

    ScratchFile empty("");
    trace = Diagnose(empty.path());
    EXPECT_NE(trace.find("Function error : BFseek, BFtell\n"), std::string::npos);
    EXPECT_NE(trace.find("Function error : BFread\n"), std::string::npos);
    EXPECT_EQ(porting::OutstandingHeapBlocks(), 0);
}

// Every platform call that fails writes its message and the run goes on to the end; what
// the run opened, allocated or made is given back either way.
TEST(LibraryDiagnosis, EveryFailingCallIsReportedAndTheRunGoesOn)
{
    ScratchWorkingDirectory scratch;
    ScratchFile file(std::string(2048, 'd'));
    const std::set<std::string> before = Listing(".");
    struct Row {
        const char* name;
        void (*arm)();
        std::vector<const char*> messages;
    };
    const Row rows[] = {
        {"heap, read and write",
         [] {
             porting::RefuseHeapRequest(1, true);
             porting::FailFileCall(porting::FileCall::Read, 1);
             porting::FailFileCall(porting::FileCall::Write, 1);
         },
         {"Function error : BMalloc\n", "Function error : BMallocEx\n", "Function error : BRealloc\n",
          "Function error : BFread\n", "Function error : BFwrite\n"}},
        // The sixth heap request is the resize of the 8-byte block, which must still be freed.
        {"resize", [] { porting::RefuseHeapRequest(6); }, {"Function error : BRealloc\n"}},
        {"open",
         [] { porting::FailFileCall(porting::FileCall::Open, 1, true); },
         {"Function error : BFopen[", "Function error : BFopen - can't create file\n"}},
    };
    for (const Row& row : rows) {
        row.arm();
        const std::string trace = Diagnose(file.path());
        porting::RefuseHeapRequest(0);
        for (porting::FileCall call :
             {porting::FileCall::Open, porting::FileCall::Read, porting::FileCall::Write, porting::FileCall::Seek}) {
            porting::FailFileCall(call, 0);
        }
        for (const char* message : row.messages) {
            EXPECT_NE(trace.find(message), std::string::npos) << row.name << ": " << message << "\nin:\n" << trace;
        }
        EXPECT_NE(trace.find("3. BMalloc, BFree time(1000000 count)"), std::string::npos) << row.name;
        EXPECT_NE(trace.find("Diagnosis End\n"), std::string::npos) << row.name;
        EXPECT_EQ(porting::OutstandingHeapBlocks(), 0) << row.name;
        EXPECT_EQ(porting::OpenFiles(), 0) << row.name;
        EXPECT_EQ(Listing("."), before) << row.name;
    }
}

// The checks of the temporary directory and the bookmark file work beside what the
// platform keeps there: nothing of it is deleted or overwritten, and nothing is left.
TEST(LibraryDiagnosis, LeavesTheTemporaryDirectoryAndTheBookmarksAlone)
{
    ScratchWorkingDirectory scratch;
    const std::string bookmarks = "remembered positions";
    std::ofstream(BGetBookmarkPath()) << bookmarks;
    std::ofstream(std::string(BGetTempPath()) + "open-document.tmp") << "kept";
    std::filesystem::create_directory(std::string(BGetTempPath()) + "diagnosis0");
    const std::set<std::string> before = Listing(BGetTempPath());

    const std::string trace = Diagnose(nullptr);
    EXPECT_EQ(trace.find("Function error : BMakeDirectory"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Function error : BDeleteDirectory"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Function error : BFwrite"), std::string::npos) << trace;

    EXPECT_EQ(Listing(BGetTempPath()), before);
    std::ifstream kept(BGetBookmarkPath());
    std::string read((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, bookmarks);
}

// A temporary path given without its closing separator: the probe directory still goes
// inside it. Beside it, a name that long would not even be a valid name.
TEST(LibraryDiagnosis, ProbesInsideATemporaryPathWithoutItsSeparator)
{
    ScratchWorkingDirectory scratch;
    const std::string temp(250, 't');
    std::filesystem::create_directory(temp);
    porting::SetTempPath(temp.c_str());
    const std::set<std::string> before = Listing(".");
    const std::string trace = Diagnose(nullptr);
    porting::SetTempPath(nullptr);
    EXPECT_EQ(trace.find("Function error : BMakeDirectory"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Function error : BDeleteDirectory"), std::string::npos) << trace;
    EXPECT_EQ(Listing("."), before);
    EXPECT_TRUE(Listing(temp).empty());
}

}  // namespace
}  // namespace engine_testing
