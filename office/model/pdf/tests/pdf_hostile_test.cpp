// Damaged and hostile files: cut short, forged cross-reference offsets, page trees that
// claim 2^31 pages, outlines that loop, and 10,000 pages. Each opens or gives -4; every
// page request, outline walk and link pass ends.
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <vector>

#include "model/kdw_doc.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_links.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_render.h"
#include "graphics/dib.h"
#include "rt/mem_pool.h"
#include "pdf_fixture.h"
#include "rt/engine_context.h"

namespace pdf_testing {
namespace {

constexpr int kCutPoints = 64;
// Cut points CI runs, spread over the file; VORN_PDF_CUT_POINTS=64 runs every one.
constexpr int kSampledCutPoints = 16;
// More items than any test file has: a walk that reaches it has looped.
constexpr int kWalkLimit = 1000;

// Items reached through the bookmark lists below `parent`, at most `budget`.
int WalkOutline(OutlineItem* parent, int depth, int budget)
{
    int count = 0;
    PDFBookmarkListItem* list = nullptr;
    DezizEvavido_GetPDFBookmarkList(parent, &count, &list);
    int reached = 0;
    for (int i = 0; i < count && reached < budget; ++i) {
        ++reached;
        int page = 0, position = 0;
        DezizEvavido_GetPDFBookmarkScrollPos(list[i].item, &page, &position);
        DezizEvavido_GetPDFBookmarkPageNum(list[i].item);
        if (list[i].hasChildren != 0 && depth < kWalkLimit) {
            reached += WalkOutline(list[i].item, depth + 1, budget - reached);
        }
    }
    DezizEvavido_ReleasePDFBookmarkList(count, list);
    return reached;
}

// Items the iterators step through at the top level, at most kWalkLimit.
int StepTopLevel()
{
    pdf_index_iter* iter = DezizEvavido_IndexIterNew();
    if (iter == nullptr) {
        return 0;
    }
    int steps = 1;
    while (steps < kWalkLimit && DezizEvavido_IndexIterGetNext(iter) != 0) {
        BString title;
        DezizEvavido_IndexIterGetTitle(iter, title);
        pdf_index_iter* child = DezizEvavido_IndexIterGetChild(iter);
        DezizEvavido_IndexIterFree(child);
        ++steps;
    }
    DezizEvavido_IndexIterFree(iter);
    return steps;
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class PdfHostileTest : public PdfTest {
protected:
    // Opens `path` asking for page 1: 1, or 0 with the open error and nothing kept.
    int Open(const std::string& path)
    {
        g_FennikThreadAtom.errorCode = 0;
        FilterPageRequest request;
        const int result = DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &request);
        if (result == 0) {
            EXPECT_EQ(g_FennikThreadAtom.errorCode, kPdfErrorOpen) << path;
            EXPECT_EQ(gpPDFDoc, nullptr);
            return 0;
        }
        // A file without pages converts no page.
        EXPECT_EQ(request.page != nullptr, gpPDFDoc->getNumPages() > 0) << path;
        KDWDelete(request.page);
        viewer_ = request.document;
        return result;
    }

    // The document closed and its viewer document, which the caller owns, freed.
    void Close()
    {
        DezizEvavido_Close_Pdf();
        KDWDelete(viewer_);
        viewer_ = nullptr;
    }

    void TearDown() override
    {
        Close();
        PdfTest::TearDown();
    }

    KDWDoc* viewer_ = nullptr;

    // Every page converted, its links read, and the outline walked both ways.
    void WalkOpenDocument()
    {
        ASSERT_NE(gpPDFDoc, nullptr);
        const int pages = gpPDFDoc->getNumPages();
        for (int number = 1; number <= pages; ++number) {
            FilterPageRequest request;
            ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf("", number, &request), 1);
            KDWDelete(request.page);
            std::unique_ptr<P2B_Page> view(gpPDFDoc->getPage(number - 1));
            if (view != nullptr) {
                view->links();
            }
        }
        if (pages > 0) {
            // The renderer parses the file again on its own: a first page drawn.
            PdfPainterView view;
            view.bitmap = MakeDeviceDIB(40, 40, 16);
            BRect rect(0, 0, 600, 600);
            EXPECT_EQ(DezizEvavido_DirectDraw_Pdf(&view, 1, rect), 1);
            TqFree(view.bitmap);
        }
        EXPECT_LT(WalkOutline(nullptr, 0, kWalkLimit), kWalkLimit);
        EXPECT_LT(StepTopLevel(), kWalkLimit);
    }
};

TEST_F(PdfHostileTest, CutShort)
{
    // Cut at each point, and a 64th of the file taken out there: then the table names
    // objects at wrong places and some not at all.
    const char* env = std::getenv("VORN_PDF_CUT_POINTS");
    const int points = std::max(1, std::min(kCutPoints, env != nullptr ? std::atoi(env) : kSampledCutPoints));
    for (const char* kind : {"text", "navigation"}) {
        const std::string bytes = ReadFile(MakePdf(kind));
        const size_t hole = bytes.size() / kCutPoints + 1;
        int opened = 0;
        for (int sample = 0; sample < points; ++sample) {
            const int point = sample * kCutPoints / points + (kCutPoints / points) / 2;
            const size_t length = bytes.size() * static_cast<size_t>(point) / kCutPoints;
            SCOPED_TRACE(std::string(kind) + " cut at " + std::to_string(length));
            for (const bool rest : {false, true}) {
                const std::string path = Scratch("cut.pdf");
                WriteFile(path, bytes.substr(0, length) + (rest ? bytes.substr(length + hole) : std::string()));
                if (Open(path) == 1) {
                    ++opened;
                    WalkOpenDocument();
                }
                Close();
            }
        }
        EXPECT_GT(opened, 0) << kind << ": the library rebuilds a table that names objects past the end";
    }
}

TEST_F(PdfHostileTest, ForgedCrossReferenceOffsets)
{
    const std::string bytes = ReadFile(MakePdf("navigation"));
    const std::regex entry("(\\d{10}) 00000 n ");
    // Each forgery applied to every entry of the table: past the end, zero, into the
    // middle of another object, and off by a few bytes.
    const std::vector<std::string> forgeries = {"9999999999", "0000000000", "0000000100", "shift"};
    for (const std::string& forged : forgeries) {
        SCOPED_TRACE(forged);
        std::string out;
        auto last = bytes.cbegin();
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), entry); it != std::sregex_iterator(); ++it) {
            out.append(last, bytes.cbegin() + it->position(1));
            std::string shifted = std::to_string(std::stoll((*it)[1].str()) + 7);
            shifted.insert(0, 10 - shifted.size(), '0');
            out += forged == "shift" ? shifted : forged;
            last = bytes.cbegin() + it->position(1) + 10;
        }
        out.append(last, bytes.cend());
        ASSERT_NE(out, bytes);
        const std::string path = Scratch("forged.pdf");
        WriteFile(path, out);
        ASSERT_EQ(Open(path), 1) << "the library rebuilds the table by scanning";
        WalkOpenDocument();
        Close();
    }
}

TEST_F(PdfHostileTest, ClaimedPagesCostNothing)
{
    // 2^31 does not fit the library's count: no pages (as pdfinfo says). 2^31 - 1 does: the
    // count is bounded by the objects the file has.
    for (const long long claimed : {2147483648LL, 2147483647LL}) {
        SCOPED_TRACE(claimed);
        const std::string path = MakePdf("claims" + std::to_string(claimed));
        int code = 0;
        const std::string info = CheckedShell("pdfinfo '" + path + "' 2>/dev/null", &code);
        const std::smatch pages = [&] {
            std::smatch m;
            std::regex_search(info, m, std::regex("Pages:\\s*(\\d+)"));
            return m;
        }();
        const long before = PeakKilobytes();
        ASSERT_EQ(Open(path), 1);
        const int count = gpPDFDoc->getNumPages();
        EXPECT_EQ(count, pages.empty() ? 0 : std::stoi(pages[1].str()));
        EXPECT_LT(count, 100);
        WalkOpenDocument();
        for (int index = 0; index < count; ++index) {
            EXPECT_GE(DezizEvavido_GetPDFPageHeight(index), 0);
        }
        EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "nothing is allocated per claimed page";
        Close();
    }
}

TEST_F(PdfHostileTest, LoopingOutlineEnds)
{
    ASSERT_EQ(Open(MakePdf("loop")), 1);
    WalkOpenDocument();
    int count = 0;
    PDFBookmarkListItem* list = nullptr;
    DezizEvavido_GetPDFBookmarkList(nullptr, &count, &list);
    EXPECT_EQ(count, 2) << "A and B, once each";
    DezizEvavido_ReleasePDFBookmarkList(count, list);
}

// Page numbers and places at the ends of the integer and number ranges, in the outline
// and in links: every walk ends, and the scroll position of an item names the page its
// page number does (the library wraps the largest number past the int range).
TEST_F(PdfHostileTest, DestinationsAtTheEndsOfTheRanges)
{
    ASSERT_EQ(Open(MakePdf("extremes")), 1);
    WalkOpenDocument();
    int count = 0;
    PDFBookmarkListItem* list = nullptr;
    DezizEvavido_GetPDFBookmarkList(nullptr, &count, &list);
    ASSERT_EQ(count, 6);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const int page = DezizEvavido_GetPDFBookmarkPageNum(list[i].item);
        int scrolled = -7, position = -7;
        DezizEvavido_GetPDFBookmarkScrollPos(list[i].item, &scrolled, &position);
        EXPECT_EQ(scrolled, page == -1 ? -7 : page) << "no destination leaves the outputs alone";
    }
    DezizEvavido_ReleasePDFBookmarkList(count, list);
}

TEST_F(PdfHostileTest, TenThousandPages)
{
    ASSERT_EQ(Open(MakePdf("tree10000")), 1);
    ASSERT_EQ(gpPDFDoc->getNumPages(), 10000);
    for (int number : {10000, 5000, 2, 10001}) {
        FilterPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Pdf("", number, &request), 1);
        ASSERT_NE(request.page, nullptr);
        EXPECT_EQ(request.page->property.height, 300 * 15) << number;
        KDWDelete(request.page);
    }
    EXPECT_DOUBLE_EQ(DezizEvavido_GetPDFPageHeight(9999), 300);
    EXPECT_EQ(DezizEvavido_GetPDFPageHeight(10000), 0);
}

}  // namespace
}  // namespace pdf_testing
