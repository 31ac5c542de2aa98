// Opening PDFs, passwords, page sizes and counts, and the document information, judged by
// pdfinfo and qpdf.
#include <cmath>
#include <limits>
#include <regex>

#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_painter_queries.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_render.h"
#include "graphics/dib.h"
#include "rt/mem_pool.h"
#include "pdf_library.h"
#include "pdf_fixture.h"
#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"

namespace pdf_testing {
namespace {

// The value pdfinfo gives a field, as text.
std::string InfoField(const std::string& info, const std::string& field)
{
    std::smatch m;
    const std::regex line(field + ":\\s*([^\\n]*)");
    return std::regex_search(info, m, line) ? m[1].str() : std::string();
}

class PdfDocumentTest : public PdfTest {
protected:
    // Opens `path` through the entry, asking page `page`; the entry's result.
    int Request(const std::string& path, int page, const char* password = "")
    {
        request = FilterPageRequest{};
        request.password = password;
        return DezizEvavido_GetPagePtr_Pdf(path.c_str(), page, &request);
    }
    FilterPageRequest request;
};

TEST_F(PdfDocumentTest, PagesAndSizesAgreeWithPdfinfo)
{
    const std::string text = MakePdf("text");
    const std::string rotated = Scratch("rotated.pdf");
    CheckedShell("qpdf --rotate=+90:2 --rotate=+180:3 '" + MakePdf("pages3") + "' '" + rotated + "'");
    for (const std::string& path : {text, rotated}) {
        SCOPED_TRACE(path);
        const std::string info = CheckedShell("pdfinfo -f 1 -l 2 '" + path + "'");
        ASSERT_EQ(Request(path, 1), 1);
        ASSERT_NE(request.document, nullptr);
        EXPECT_EQ(request.document->property.pageCount, std::stoi(InfoField(info, "Pages")));
        EXPECT_EQ(request.document->property.resolution, 96);
        EXPECT_EQ(request.document->property.type, 12);
        for (int page = 1; page <= 2; ++page) {
            double w = 0, h = 0;
            int rot = 0;
            const std::string size = InfoField(info, "Page +" + std::to_string(page) + " size");
            ASSERT_EQ(std::sscanf(size.c_str(), "%lf x %lf", &w, &h), 2) << size;
            rot = std::stoi(InfoField(info, "Page +" + std::to_string(page) + " rot"));
            if (rot % 180 != 0) {
                std::swap(w, h);
            }
            KDWDoc* doc = request.document;
            ASSERT_EQ(Request(path, page), 1);
            EXPECT_EQ(request.document, nullptr) << "only the opening call hands out the document";
            ASSERT_NE(request.page, nullptr);
            EXPECT_EQ(request.page->property.width, static_cast<int32_t>(w * 15));
            EXPECT_EQ(request.page->property.height, static_cast<int32_t>(h * 15));
            // Through the painter's queries, which forward to the adapter.
            EXPECT_EQ(GetPDFPageRotated(page - 1), rot % 180 != 0 ? 1 : 0);
            EXPECT_DOUBLE_EQ(GetPDFPageHeight(page - 1), h);
            auto* draw = static_cast<KDWDirectDraw*>(request.page->GetKDWData(0));
            ASSERT_EQ(draw->GetType(), kKDWDirectDraw);
            EXPECT_EQ(draw->pageNum, static_cast<uint32_t>(page));
            KDWDelete(request.page);
            request.document = doc;
        }
        KDWDelete(request.document);
        DezizEvavido_Close_Pdf();
    }
}

TEST_F(PdfDocumentTest, PageNumbersOutsideTheDocumentGiveTheFirstPage)
{
    const std::string path = MakePdf("pages3");
    ASSERT_EQ(Request(path, 1), 1);
    KDWDoc* doc = request.document;
    for (int page : {4, 1000, 0, -1, std::numeric_limits<int>::min()}) {
        ASSERT_EQ(Request(path, page), 1) << page;
        ASSERT_NE(request.page, nullptr);
        EXPECT_EQ(static_cast<KDWDirectDraw*>(request.page->GetKDWData(0))->pageNum, 1u) << page;
        KDWDelete(request.page);
    }
    // Helpers take any index without failing.
    for (int index : {-1, 3, std::numeric_limits<int>::max()}) {
        EXPECT_EQ(GetPDFPageHeight(index), 0) << index;
        EXPECT_EQ(GetPDFPageRotated(index), 0) << index;
    }
    KDWDelete(doc);
}

TEST_F(PdfDocumentTest, HelpersWithoutADocumentAnswerNothing)
{
    EXPECT_EQ(DezizEvavido_GetPDFPageHeight(0), 0);
    EXPECT_EQ(DezizEvavido_GetPDFRotated(0), 0);
    BString out("kept");
    DezizEvavido_GetDocumentInfo(2, out);
    EXPECT_EQ(Utf8(out), "kept");
}

TEST_F(PdfDocumentTest, InformationAgreesWithPdfinfo)
{
    const std::string path = MakePdf("text");
    const std::string info = CheckedShell("pdfinfo '" + path + "'");
    ASSERT_EQ(Request(path, 1), 1);
    const char* names[] = {"Title", "Subject", "Author", "Keywords", "Creator", "Producer"};
    for (int selector = 2; selector <= 7; ++selector) {
        BString out;
        DezizEvavido_GetDocumentInfo(selector, out);
        EXPECT_EQ(Utf8(out), InfoField(info, names[selector - 2])) << selector;
    }
    BString created;
    DezizEvavido_GetDocumentInfo(0, created);
    EXPECT_EQ(Utf8(created), "3 15, 2009 - 14:30");
    BString unchanged("same");
    DezizEvavido_GetDocumentInfo(8, unchanged);
    DezizEvavido_GetDocumentInfo(-1, unchanged);
    EXPECT_EQ(Utf8(unchanged), "same");
    BString modified("x");
    DezizEvavido_GetDocumentInfo(1, modified);
    EXPECT_EQ(Utf8(modified), "") << "a missing date is empty";
    KDWDelete(request.page);
    KDWDelete(request.document);
}

TEST_F(PdfDocumentTest, DatesAndInformationStrings)
{
    const struct {
        const char* stored;
        const char* shown;
    } dates[] = {
        {"D:20090315143000+01'00'", "3 15, 2009 - 14:30"},
        {"191000315143000", "3 15, 2000 - 14:30"},
        {"D:2009", ""},
        {"", ""},
        {"D:19991231235959Z", "12 31, 1999 - 23:59"},
        {"garbage", ""},
    };
    for (const auto& row : dates) {
        EXPECT_EQ(Utf8(PdfFormatDate(BString(row.stored))), row.shown) << row.stored;
    }
    const char utf16[] = "\xFE\xFF\x00H\x00\xE9\x4E\x2D";
    EXPECT_EQ(Utf8(PdfDecodeInfoString(utf16, 8)), "H\xC3\xA9\xE4\xB8\xAD");
    const char bytes[] = "A\xE9";
    EXPECT_EQ(Utf8(PdfDecodeInfoString(bytes, 2)), "A\xC3\xA9") << "no PDFDocEncoding table";
    EXPECT_EQ(Utf8(PdfDecodeInfoString("\xFE\xFF\x00", 3)), "") << "an odd byte after the marker is dropped";
}

TEST_F(PdfDocumentTest, SaturatedLengths)
{
    const struct {
        double points;
        int32_t kdw;
    } rows[] = {
        {1.0, 15},
        {301.5, 4522},
        {-2.0, -30},
        {1e300, std::numeric_limits<int32_t>::max()},
        {-1e300, std::numeric_limits<int32_t>::min()},
        {INFINITY, std::numeric_limits<int32_t>::max()},
        {NAN, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(PdfPointsToKDW(row.points), row.kdw) << row.points;
    }
}

TEST_F(PdfDocumentTest, Passwords)
{
    const std::string plain = MakePdf("pages3");
    const struct {
        const char* name;
        const char* options;
    } kinds[] = {
        {"rc4", "--allow-weak-crypto --encrypt user owner 128 --use-aes=n --"},
        {"aes", "--encrypt user owner 256 --"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string locked = Scratch(std::string(kind.name) + ".pdf");
        CheckedShell(std::string("qpdf ") + kind.options + " '" + plain + "' '" + locked + "'");
        EXPECT_EQ(DezizEvavido_IsPassPdfDoc(locked.c_str(), nullptr), 1);

        g_FennikThreadAtom.errorCode = 0;
        EXPECT_EQ(Request(locked, 1, ""), 0);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, kPdfErrorPassword);
        ASSERT_NE(gpPDFDoc, nullptr) << "the refused document stays open";
        EXPECT_EQ(gpPDFDoc->isLocked(), 1);
        BString info("untouched");
        DezizEvavido_GetDocumentInfo(2, info);
        EXPECT_EQ(Utf8(info), "") << "nothing is read from a locked document";
        EXPECT_EQ(DezizEvavido_GetPDFPageHeight(0), 0);
        // Asking again without closing stays refused.
        EXPECT_EQ(Request(locked, 1, "user"), 0);
        DezizEvavido_Close_Pdf();

        g_FennikThreadAtom.errorCode = 0;
        EXPECT_EQ(Request(locked, 1, "wrong"), 0);
        EXPECT_EQ(g_FennikThreadAtom.errorCode, kPdfErrorPassword);
        DezizEvavido_Close_Pdf();

        for (const char* right : {"user", "owner"}) {
            ASSERT_EQ(Request(locked, 2, right), 1) << right;
            ASSERT_NE(request.page, nullptr);
            EXPECT_EQ(request.document->property.pageCount, 3);
            EXPECT_EQ(gpPDFDoc->isEncrypted(), 1);
            KDWDelete(request.page);
            KDWDelete(request.document);
            DezizEvavido_Close_Pdf();
        }
    }
    EXPECT_EQ(DezizEvavido_IsPassPdfDoc(plain.c_str(), nullptr), 0);
    EXPECT_EQ(DezizEvavido_IsPassPdfDoc(Scratch("missing.pdf").c_str(), nullptr), 0);
    EXPECT_EQ(gpPDFDoc, nullptr);
}

// Neither a wrong nor the right password reaches the process's output or the library's
// recorded errors, through the open, the refusal, the retry and a render.
TEST_F(PdfDocumentTest, PasswordsAreNeverLogged)
{
    const std::string locked = Scratch("secret.pdf");
    CheckedShell("qpdf --encrypt Kx9RightSecret owner 256 -- '" + MakePdf("pages3") + "' '" + locked + "'");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const unsigned errorsBefore = PdfLibraryErrorCount();
    EXPECT_EQ(Request(locked, 1, "Qz7WrongSecret"), 0);
    DezizEvavido_Close_Pdf();
    ASSERT_EQ(Request(locked, 1, "Kx9RightSecret"), 1);
    PdfPainterView view;
    view.bitmap = MakeDeviceDIB(20, 20, 16);
    BRect rect(0, 0, 300, 300);
    DezizEvavido_DirectDraw_Pdf(&view, 1, rect);
    TqFree(view.bitmap);
    KDWDelete(request.page);
    KDWDelete(request.document);
    DezizEvavido_Close_Pdf();
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    const std::string recorded = PdfLibraryErrorCount() != errorsBefore ? PdfLibraryLastError() : std::string();
    for (const char* secret : {"Qz7WrongSecret", "Kx9RightSecret"}) {
        EXPECT_EQ(output.find(secret), std::string::npos) << secret;
        EXPECT_EQ(recorded.find(secret), std::string::npos) << secret;
    }
}

TEST_F(PdfDocumentTest, FilesThatCannotBeOpened)
{
    const std::string notPdf = Scratch("not.pdf");
    CheckedShell("printf 'hello' > '" + notPdf + "'");
    for (const std::string& path : {Scratch("missing.pdf"), notPdf, Scratch("")}) {
        g_FennikThreadAtom.errorCode = 0;
        EXPECT_EQ(Request(path, 1), 0) << path;
        EXPECT_EQ(g_FennikThreadAtom.errorCode, kPdfErrorOpen) << path;
        EXPECT_EQ(gpPDFDoc, nullptr);
        EXPECT_EQ(request.document, nullptr);
    }
}

TEST_F(PdfDocumentTest, ProgressAdvancesOnlyBelowItsStep)
{
    const std::string path = MakePdf("pages3");
    ASSERT_EQ(Request(path, 1), 1);
    EXPECT_EQ(g_FennikThreadAtom.progressTotal, 100);
    EXPECT_EQ(g_FennikThreadAtom.progressDone, 51) << "1, then 1 + 20, then 21 + 30";
    KDWDelete(request.page);
    ASSERT_EQ(Request(path, 2), 1);
    EXPECT_EQ(g_FennikThreadAtom.progressDone, 51) << "at 51 % the 30 % step is passed";
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// Every heap request of the opening request, and of a page conversion in an open document,
// refused in turn, and every one after it: the engine error unwinds through the request,
// which leaves no block, no page and no static naming one behind, and the next request works.
TEST_F(PdfDocumentTest, AnEngineErrorMidConversionUnwindsCleanly)
{
    const std::string path = MakePdf("text");
    for (const bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opening" : "open");
        KDWDoc* doc = nullptr;
        if (!opening) {
            ASSERT_EQ(Request(path, 1), 1);
            doc = request.document;
            KDWDelete(request.page);
        }
        int stopped = 0;
        for (long step = 1;; ++step) {
            SCOPED_TRACE(step);
            const long before = rt::HeapPoolBlocksInUse();
            FilterPageRequest page;
            bool refused = false;
            const int result = RunWithHeapRefusedFrom(
                step, refused, [&] { return DezizEvavido_GetPagePtr_Pdf(path.c_str(), 1, &page); });
            if (!refused) {
                EXPECT_EQ(result, 1);
                EXPECT_NE(page.page, nullptr);
                KDWDelete(page.page);
                KDWDelete(page.document);
                break;
            }
            ASSERT_EQ(result, -1) << "a refused request stops it";
            ++stopped;
            EXPECT_EQ(page.page, nullptr);
            ASSERT_NE(gpPDFDoc, nullptr);
            EXPECT_EQ(gpPDFDoc->currentPage, nullptr);
            EXPECT_EQ(P2B_Page::s_pPdf3Page, nullptr);
            EXPECT_EQ(P2B_Page::s_pPdf3Doc, nullptr);
            EXPECT_EQ(P2B_Page::s_pPdf3textLine, nullptr);
            EXPECT_EQ(P2B_Page::s_pLastTag, nullptr);
            if (opening) {
                // The caller owns the viewer document once it has it, and closes the filter.
                KDWDelete(page.document);
                DezizEvavido_Close_Pdf();
            }
            EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "what the request made is freed";
            ASSERT_LT(step, 10000);
        }
        EXPECT_GT(stopped, 10) << "every record was refused once";
        KDWDelete(doc);
        DezizEvavido_Close_Pdf();
    }
}

}  // namespace
}  // namespace pdf_testing
