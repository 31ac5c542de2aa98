// Page breaks judged by LibreOffice: the same paragraphs as a flat ODT, converted to PDF
// headless and read back with pdftotext; lines per paragraph and pages compared.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "model/kdw_doc.h"
#include "page_break_judge.h"
#include "scratch_folder.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/viewer_request.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

const char* const kVocabulary[] = {"the",   "quick", "brown",    "fox",     "jumps",  "over",   "lazy",
                                   "dog",   "page",  "layout",   "engine",  "writes", "every",  "line",
                                   "with",  "care",  "and",      "measure", "of",     "text",   "paragraph",
                                   "break", "a",     "document", "width",   "column", "margin", "ordinary"};

std::vector<std::string> WordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// The words of each exported viewer page, in the order of its text lines.
std::vector<std::vector<std::string>> ExportedWords(int pages)
{
    std::vector<std::vector<std::string>> out;
    CKDWExport exporter;
    for (int n = 1; n <= pages; ++n) {
        ViewerPageRequest request;
        EXPECT_EQ(exporter.DoPageSaveFile(3, n, &request, 0), 1);
        std::string text;
        for (uint32_t i = 0; request.page != nullptr && i < request.page->dataObjects.count(); ++i) {
            if (request.page->dataObjects[i]->GetType() != kKDWTextLine) {
                continue;
            }
            auto* line = static_cast<KDWTextLine*>(request.page->dataObjects[i]);
            for (uint32_t r = 0; r < line->runs.count(); ++r) {
                for (uint32_t k = 0; k < line->runs[r]->chars.count(); ++k) {
                    const uint16_t c = line->runs[r]->chars[k];
                    text.push_back(c < 0x80 ? static_cast<char>(c) : ' ');
                }
            }
            text.push_back(' ');
        }
        out.push_back(WordsOf(text));
        KDWDelete(request.page);
        KDWDelete(request.document);
    }
    return out;
}

std::vector<std::string> Paragraphs(int count)
{
    std::mt19937 random(2026);
    std::vector<std::string> out;
    for (int p = 0; p < count; ++p) {
        char marker[16];
        std::snprintf(marker, sizeof(marker), "Q%04d", p);
        std::string text = marker;
        int words = 20 + static_cast<int>(random() % 120);
        for (int w = 0; w < words; ++w) {
            text += " ";
            text += kVocabulary[random() % (sizeof(kVocabulary) / sizeof(kVocabulary[0]))];
        }
        out.push_back(text);
    }
    return out;
}

class LibreOfficeJudge : public WordDoc {};

TEST_F(LibreOfficeJudge, LinesPerParagraphAndPagesAgreeWithLibreOffice)
{
    std::vector<std::string> paragraphs = Paragraphs(150);
    uint16_t att = Att(u"Times New Roman", 240);
    std::vector<CLine*> firsts;
    for (const std::string& p : paragraphs) {
        firsts.push_back(AddParagraph(std::u16string(p.begin(), p.end()), att));
    }
    Arrange();
    std::vector<int> engineLines = LinesPerParagraph(firsts);

    char folder[] = "/tmp/wordproc-lo-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string odt = std::string(folder) + "/same.fodt";
    std::ofstream(odt) << FlatOdt(paragraphs);
    std::string pdf = ConvertToPdf(odt, folder);
    ASSERT_FALSE(pdf.empty()) << "LibreOffice did not convert the document";
    std::string text = PdfText(pdf);
    std::system((std::string("rm -rf ") + folder).c_str());
    // The exported viewer pages hold the same words, page by page, as LibreOffice's.
    std::vector<std::vector<std::string>> officePageWords;
    for (size_t from = 0;;) {
        const size_t feed = text.find('\f', from);
        officePageWords.push_back(
            WordsOf(text.substr(from, feed == std::string::npos ? std::string::npos : feed - from)));
        if (feed == std::string::npos) {
            break;
        }
        from = feed + 1;
    }
    while (!officePageWords.empty() && officePageWords.back().empty()) {
        officePageWords.pop_back();
    }
    const std::vector<std::vector<std::string>> exported = ExportedWords(static_cast<int>(doc->bodyPages.count()));
    int samePages = 0;
    std::vector<std::string> allExported;
    std::vector<std::string> allOffice;
    for (size_t p = 0; p < exported.size() && p < officePageWords.size(); ++p) {
        samePages += exported[p] == officePageWords[p] ? 1 : 0;
    }
    for (const auto& page : exported) {
        allExported.insert(allExported.end(), page.begin(), page.end());
    }
    for (const auto& page : officePageWords) {
        allOffice.insert(allOffice.end(), page.begin(), page.end());
    }
    EXPECT_TRUE(allExported == allOffice) << "every word, in reading order";
    // A paragraph broken into one line more or less than LibreOffice breaks it moves a line
    // over a page edge: the pages on both sides of it differ. LibreOffice fits a line by the
    // exact sum of the face's own advances (Liberation Serif for "Times New Roman": "a"
    // 0.4438 em, "m" 0.7778 em), unrounded; the font layer measures the name by that face and
    // sums a run's advances before rounding it once, so a line ends where LibreOffice's does
    // but where the two sums fall within a rounding of the column's edge. The width table's
    // 1/200 em ("a" 0.445, "m" 0.770), cut glyph by glyph, moved a break over page 21's edge.
    EXPECT_GE(samePages * 100, 90 * static_cast<int>(officePageWords.size()))
        << samePages << " of " << officePageWords.size() << " pages hold the same words";
    RecordProperty("pages_with_the_same_words", samePages);

    // Lines of LibreOffice's text by paragraph marker, pages by form feed.
    std::vector<int> officeLines(paragraphs.size(), 0);
    std::vector<int> linesOfPage;
    int current = -1;
    int onPage = 0;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        size_t feed = row.find('\f');
        if (feed != std::string::npos) {
            linesOfPage.push_back(onPage);
            onPage = 0;
            row.erase(0, feed + 1);
        }
        if (row.find_first_not_of(' ') == std::string::npos) {
            continue;
        }
        size_t q = row.find('Q');
        if (q != std::string::npos && row.size() >= q + 5 && std::isdigit(static_cast<unsigned char>(row[q + 1]))) {
            current = std::atoi(row.c_str() + q + 1);
        }
        ASSERT_GE(current, 0) << row;
        ++officeLines[current];
        ++onPage;
    }
    if (onPage > 0) {
        linesOfPage.push_back(onPage);
    }
    int equal = 0;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        equal += engineLines[p] == officeLines[p] ? 1 : 0;
        EXPECT_LE(std::abs(engineLines[p] - officeLines[p]), 1) << "paragraph " << p;
    }
    EXPECT_GE(equal * 100, 98 * static_cast<int>(paragraphs.size())) << equal << " of " << paragraphs.size();
    ASSERT_GE(linesOfPage.size(), 2u);
    EXPECT_EQ(linesOfPage[0], 41) << "LibreOffice's first page";
    int enginePages = static_cast<int>(doc->bodyPages.count());
    int officePages = static_cast<int>(linesOfPage.size());
    EXPECT_LE(std::abs(enginePages - officePages) * 100, officePages) << enginePages << " vs " << officePages;
    RecordProperty("paragraphs_equal", equal);
    RecordProperty("pages", std::to_string(enginePages) + " engine, " + std::to_string(officePages) + " LibreOffice");
    int onFirst = 0;
    for (const LaidLine& l : Lines()) {
        onFirst += l.page == 1 ? 1 : 0;
    }
    EXPECT_EQ(onFirst, 41);
}

// One start of LibreOffice for many documents hands each its own PDF, in the documents' order:
// a document it cannot load gets none, though a PDF of that name stood in the folder before,
// and documents whose PDFs would share a name are refused before anything runs.
TEST(LibreOfficeConversion, EachDocumentGetsItsOwnPdfOrNone)
{
    base_testing::ScratchFolder folder;
    const std::string first = folder.Write("first.fodt", FlatOdt({"Alpha harbour words."}));
    const std::string gone = folder.path() + "/gone.fodt";
    folder.Write("gone.pdf", "a PDF of an earlier conversion");
    const std::string last = folder.Write("last.fodt", FlatOdt({"Bravo quay words."}));
    const std::vector<std::string> pdfs = ConvertToPdfs({last, gone, first}, folder.path());
    ASSERT_EQ(pdfs.size(), 3u);
    ASSERT_FALSE(pdfs[0].empty());
    EXPECT_EQ(pdfs[1], "");
    ASSERT_FALSE(pdfs[2].empty());
    EXPECT_EQ(WordsOf(PdfText(pdfs[0])), (std::vector<std::string>{"Bravo", "quay", "words."}));
    EXPECT_EQ(WordsOf(PdfText(pdfs[2])), (std::vector<std::string>{"Alpha", "harbour", "words."}));
    ASSERT_EQ(mkdir((folder.path() + "/other").c_str(), 0700), 0);
    const std::string twin = folder.Write("other/first.fodt", FlatOdt({"Charlie"}));
    EXPECT_THROW(ConvertToPdfs({first, twin}, folder.path()), std::invalid_argument);
    EXPECT_THROW(ConvertToPdfs({first, folder.Write("first.odt", "")}, folder.path()), std::invalid_argument);
}

}  // namespace
}  // namespace wordproc_testing
