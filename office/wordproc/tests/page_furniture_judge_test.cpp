// Page furniture judged by LibreOffice: documents built through the engine are described
// once, written again as flat ODT with the same geometry and converted headless; the
// engine's saved page stream, decoded by the model's codec, and pdftotext's pages must agree
// on the page count, the first and last body words of nearly every page, the header and
// footer (page numbers included) of every page and the page of every footnote.
// LibreOffice takes seconds a document: CI converts a sample that moves on with each commit,
// WORDPROC_LO_ALL=1 or VORN_EVERY_CASE=PageFurnitureJudge every document.
#include <array>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

#include "model/kdw_doc.h"
#include "page_break_judge.h"
#include "page_furniture_judge.h"
#include "scratch_folder.h"
#include "testing/case_sample.h"
#include "viewer_page_paint.h"
#include "wordproc/viewer_request.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

// Lower case and never only Roman letters: the judge reads them as body words.
const char* const kBodyWords[] = {"the",  "quick",   "brown", "fox",    "jumps",    "over",  "lazy",   "dog",
                                  "page", "layout",  "text",  "writes", "every",    "line",  "with",   "care",
                                  "and",  "measure", "of",    "break",  "a",        "width", "column", "margin",
                                  "so",   "harbour", "ships", "sail",   "document", "on",    "to",     "ordinary"};
const char* const kNoteWords[] = {"Alpha", "Bravo",   "Carol", "Delta", "Echo",  "Fable",  "Garnet",
                                  "Hotel", "Juniper", "Kilo",  "Lemon", "Mango", "Nectar", "Oscar"};

std::string Marker(int paragraph)
{
    char marker[16];
    std::snprintf(marker, sizeof(marker), "Q%04d", paragraph);
    return marker;
}

int WordCount(std::mt19937& random) { return 20 + static_cast<int>(random() % 100); }

template <size_t N>
const char* AnyWord(const char* const (&vocabulary)[N], std::mt19937& random)
{
    return vocabulary[random() % N];
}

// The widths a section's columns give a line, in twips. The engine gives the first remainder
// columns a twip more; LibreOffice divides the room evenly and keeps the remainder. The
// unbounded band decides no break: every word is drawn once.
struct ColumnBand {
    int32_t narrowest = 0;
    int32_t widest = 0;
};
constexpr ColumnBand kAnyBreak{std::numeric_limits<int32_t>::max() / 2, std::numeric_limits<int32_t>::max() / 2};

ColumnBand BandOf(const JudgedDocument& doc, const JudgedSection& section)
{
    const int32_t room = doc.paperWidth - doc.left - doc.right - (section.columns - 1) * section.gap;
    return {room / section.columns, (room + section.columns - 1) / section.columns};
}

// What the judged words measure in the engine, in twips: a character of the body's face,
// and note n's marks (its reference glued to the word before it, its number before the
// note's text).
struct EngineMeasure {
    std::function<int32_t(char)> character;
    std::function<int32_t(int)> reference;
    std::function<int32_t(int)> number;
};

// Where a piece of a line may end on either layout, in twips from the line's start.
struct Reach {
    double least = 0;
    double most = 0;
    Reach operator+(const Reach& more) const { return {least + more.least, most + more.most}; }
};

// The engine sums widths rounded to whole twips a character, LibreOffice the face's
// unrounded advances: half a twip a character apart.
Reach TextReach(const std::string& text, const EngineMeasure& measure)
{
    int32_t sum = 0;
    for (char c : text) {
        sum += measure.character(c);
    }
    const double rounding = 0.5 * static_cast<double>(text.size());
    return {sum - rounding, sum + rounding};
}

// LibreOffice sets a reference at 58 % of the text's size, rounded up to a whole point, a
// hair after its word; the engine at its own mark's width.
Reach ReferenceReach(int n, const EngineMeasure& measure)
{
    const std::string digits = std::to_string(n);
    const Reach full = TextReach(digits, measure);
    const double engine = measure.reference(n);
    const double rounding = 0.5 * static_cast<double>(digits.size());
    return {std::min(engine - rounding, 0.58 * full.least), std::max(engine + rounding, 0.6 * full.most + 2)};
}

// Both layouts set a note's number at the text's size.
Reach NumberReach(int n, const EngineMeasure& measure)
{
    const Reach full = TextReach(std::to_string(n), measure);
    const double engine = measure.number(n);
    return {std::min(engine, full.least), std::max(engine, full.most)};
}

// Draws words whose every line break both layouts decide alike: a word whose line would end
// within reach of the band's edges is drawn again, since a line that breaks a word apart
// moves every page after it. A twip more for LibreOffice's own placement (its word boxes
// differ from the advances by up to 0.08 pt).
class ClearWords {
public:
    ClearWords(ColumnBand band, const EngineMeasure& measure, std::mt19937& random)
        : band_(band), measure_(measure), random_(random)
    {}

    // `count` words after `head` (whose reach is `line`), the last of them followed by
    // `tail` (glued reference included) when it is not empty.
    template <size_t N>
    std::string Draw(std::string head, Reach line, int count, const char* const (&vocabulary)[N],
                     const std::string& tail = {}, Reach tailReach = {})
    {
        std::string text = std::move(head);
        for (int w = 0; w < count; ++w) {
            // Some word always lands clear: "a" and "document" differ by far more than the
            // reach around an edge.
            for (;;) {
                const std::string word = AnyWord(vocabulary, random_);
                Reach next;
                if (!Lands(line, TextReach(word, measure_), next)) {
                    continue;
                }
                Reach after;
                if (w + 1 == count && !tail.empty() && !Lands(next, tailReach, after)) {
                    continue;
                }
                line = next;
                text += " " + word;
                break;
            }
        }
        return tail.empty() ? text : text + " " + tail;
    }

private:
    // The line after a space and a word of `word`'s reach, when it clearly fits or clearly
    // breaks before the word on both layouts.
    bool Lands(const Reach& line, const Reach& word, Reach& next) const
    {
        const Reach joined = line + TextReach(" ", measure_) + word;
        if (joined.most + 1 <= band_.narrowest) {
            next = joined;
            return true;
        }
        if (joined.least - 1 > band_.widest) {
            next = word;
            return true;
        }
        return false;
    }

    ColumnBand band_;
    const EngineMeasure& measure_;
    std::mt19937& random_;
};

// Paragraphs of the body vocabulary, "Q0007" first, every line ending clear of the band's
// edges; a note on every `noteEvery`-th paragraph (0: none), referenced after its last word
// ("r003"), every `longEvery`-th of them longer than a page holds, its lines as clear in the
// note area (as wide as the band).
std::vector<JudgedParagraph> ClearParagraphs(int count, uint32_t seed, ColumnBand band, const EngineMeasure& measure,
                                             int firstParagraph = 0, int noteEvery = 0, int longEvery = 0,
                                             int* noteCounter = nullptr)
{
    std::mt19937 random(seed);
    ClearWords words(band, measure, random);
    std::vector<JudgedParagraph> out;
    for (int p = 0; p < count; ++p) {
        JudgedParagraph para;
        const std::string marker = Marker(firstParagraph + p);
        const int wordCount = WordCount(random);
        const bool noted = noteEvery > 0 && noteCounter != nullptr && p % noteEvery == noteEvery - 1;
        if (!noted) {
            para.text = words.Draw(marker, TextReach(marker, measure), wordCount, kBodyWords);
            out.push_back(para);
            continue;
        }
        const int n = ++*noteCounter;
        char ref[16];
        std::snprintf(ref, sizeof(ref), "r%03d", n);
        para.text = words.Draw(marker, TextReach(marker, measure), wordCount, kBodyWords, ref,
                               TextReach(ref, measure) + ReferenceReach(n, measure));
        char start[16];
        std::snprintf(start, sizeof(start), "Nt%03d", n);
        const bool longNote = longEvery > 0 && n % longEvery == 0;
        const int noteWords = longNote ? 400 : 8 + static_cast<int>(random() % 30);
        para.notes.push_back(
            JudgedNote{wordCount + 1,
                       words.Draw(start, NumberReach(n, measure) + TextReach(start, measure), noteWords, kNoteWords)});
        out.push_back(para);
    }
    return out;
}

// The same paragraphs, their breaks left to chance: for documents only LibreOffice lays out.
std::vector<JudgedParagraph> Paragraphs(int count, uint32_t seed, int noteEvery = 0, int longEvery = 0,
                                        int firstParagraph = 0, int* noteCounter = nullptr)
{
    const EngineMeasure any{[](char) { return 0; }, [](int) { return 0; }, [](int) { return 0; }};
    return ClearParagraphs(count, seed, kAnyBreak, any, firstParagraph, noteEvery, longEvery, noteCounter);
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The stride of CI's sample of `sweep`'s documents; 1 with WORDPROC_LO_ALL=1, as the other
// LibreOffice judges take it.
size_t DocumentStride(size_t stride)
{
    const char* all = std::getenv("WORDPROC_LO_ALL");
    return all != nullptr && std::string(all) == "1" ? 1 : stride;
}

// A document's seeds: LibreOffice takes seconds a document, so CI judges one of four, another
// each commit.
std::vector<uint32_t> Seeds(const char* sweep, uint32_t first)
{
    std::vector<uint32_t> seeds;
    for (const size_t k : case_sample::Sample(sweep, 4, DocumentStride(4)).cases()) {
        seeds.push_back(first + static_cast<uint32_t>(k));
    }
    return seeds;
}

class PageFurnitureJudge : public WordDoc {
protected:
    // The document's body as the description has it, its footnotes referenced at the ends
    // of their paragraphs, laid out. Sections go in as the importers give them: a record on
    // each section's first line (the first section's columns too, as a page break at the
    // body's start).
    void Build(const JudgedDocument& judged)
    {
        att = Att(kBodyFace, 240);
        PlainNoteMarks();
        int notes = 0;
        for (size_t s = 0; s < judged.sections.size(); ++s) {
            const JudgedSection& section = judged.sections[s];
            CLine* first = nullptr;
            for (const JudgedParagraph& p : section.paragraphs) {
                CLine* line = AddParagraph(Wide(p.text), att);
                first = first != nullptr ? first : line;
                for (const JudgedNote& note : p.notes) {
                    AddReference(line, ++notes, att);
                    AddFootnote(notes, Wide(note.text), att);
                }
            }
            if (first != nullptr && (s > 0 || section.columns > 1)) {
                first->m_pSection = SectionRecord(judged, section, s == 0);
            }
        }
        SetPageNumbers(judged.numbers);
        Arrange();
    }

    static CSectionInfomation* SectionRecord(const JudgedDocument& judged, const JudgedSection& section, bool first)
    {
        auto* record = new CSectionInfomation();
        record->pageWidth = judged.paperWidth;
        record->pageHeight = judged.paperHeight;
        record->left = judged.left;
        record->top = judged.top;
        record->right = judged.right;
        record->bottom = judged.bottom;
        record->columnCount = section.columns;
        record->columnGap = section.gap;
        record->startKind = first || section.newPage ? CSectionInfomation::kNewPage : CSectionInfomation::kContinuous;
        return record;
    }

    // The numbering item in the footer or header margin, placed as the footer's paragraph
    // aligns it in the written document.
    void SetPageNumbers(const JudgedPageNumbers& numbers)
    {
        CPageNumItem* item = doc->pagination.getItem(0);
        if (numbers.format == JudgedPageNumbers::kNone || item == nullptr) {
            return;
        }
        item->m_nFlags = 1;
        item->m_nSize = 240;  // the furniture's 12 points, in its face
        const std::u16string face = u"Liberation Serif";
        std::copy(face.begin(), face.end(), item->m_szFont);
        item->m_nNumFormat = numbers.format == JudgedPageNumbers::kUpperRoman ? 1 : 0;
        item->m_chDash = numbers.dashes ? CPageNumItem::kDash : 0;
        item->m_nVPos = numbers.inHeader ? 5 : 6;
        const uint8_t align[] = {0, 1, 2, 4, 3};  // left, centre, right, inside, outside
        item->m_nAlign = align[numbers.side];
        item->m_nStartNum = numbers.firstNumber;
    }

    // The header and footer made on page 1 at the description's place, following their
    // text, and copied onto every other page as the engine copies them.
    void AddFurniture(const JudgedDocument& judged)
    {
        CPage* first = doc->bodyPages.getPage(1);
        const int32_t right = judged.paperWidth - judged.right;
        first->m_header.m_nDistance = judged.headerDistance;
        first->m_footer.m_nDistance = judged.footerDistance;
        if (!judged.header.empty()) {
            Place(first, CFrame::kHeader, judged.header,
                  BRect(judged.left, judged.headerDistance, right, judged.headerDistance + judged.headerHeight));
        }
        if (!judged.footer.empty()) {
            const int32_t bottom = judged.paperHeight - judged.footerDistance;
            Place(first, CFrame::kFooter, judged.footer,
                  BRect(judged.left, bottom - judged.footerHeight, right, bottom));
        }
        for (CFrame* f = first->m_pSpecialList->getFirst(); f != nullptr; f = first->m_pSpecialList->getNext(f)) {
            CTextProc::arrangeOnlyOneFrame(doc, f);
            CTextProc::updateTypesetFrame(doc, f);
        }
        for (uint32_t n = 2; n <= doc->bodyPages.count(); ++n) {
            ASSERT_EQ(CTextProc::insertHeaderFooterFrame(doc, static_cast<int>(n), first, 3), 1);
        }
    }

    void Place(CPage* page, int kind, const std::string& text, const BRect& rect)
    {
        SpecialFrame(page, kind, rect, {Wide(text)}, att);
    }

    // The engine's pages as the codec decodes its saved page stream, saved as `name`.kdw.
    std::vector<PageReading> EngineReading(const std::string& name)
    {
        const std::string path = folder.path() + "/" + name + ".kdw";
        CKDWExport exporter;
        EXPECT_EQ(exporter.DoSaveFile(BString::fromLatin1(path.c_str()), 3, 0, 0), 1);
        std::istringstream judged(
            RunOnDecodedStream(path,
                               "for b in doc['blocks']:\n"
                               "    if b['type'] != 2: continue\n"
                               "    print('PAGE', b['page']['property']['fields']['width'])\n"
                               "    for s in b['page']['subs']:\n"
                               "        for r in s.get('records', []):\n"
                               "            if r['kind'] == 55:\n"
                               "                f = r['fields']\n"
                               "                t = ''.join(run['text'] for run in f['runs'])\n"
                               "                print('ROW', f['y'], f['x'], t.encode('utf-8').hex() or '-')\n"));
        std::vector<std::vector<TextRow>> rows;
        std::vector<int32_t> widths;
        std::string word;
        while (judged >> word) {
            if (word == "PAGE") {
                widths.emplace_back();
                judged >> widths.back();
                rows.emplace_back();
            } else if (word == "ROW" && !rows.empty()) {
                TextRow row;
                std::string hex;
                judged >> row.top >> row.left >> hex;
                for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2) {
                    row.text.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
                }
                rows.back().push_back(row);
            }
        }
        std::vector<PageReading> out;
        for (size_t p = 0; p < rows.size(); ++p) {
            out.push_back(ReadPage(rows[p], widths[p] / 2));
        }
        return out;
    }

    // The engine's side of a judgement of the description's document, compared with
    // LibreOffice's by JudgeAll; `what` names the case in its failures.
    // `samePercent`: the least share of pages whose first and last body words agree.
    // `readByOcr` false: tesseract drops or lowers strokes of Roman numerals on both
    // renderings (VII read as VI, XV as Xv), so such furniture is judged by the text alone.
    void Judge(const std::string& what, const JudgedDocument& judged, int samePercent = 95, bool readByOcr = true)
    {
        Judgement j{what, judged, samePercent, readByOcr, {}, {}};
        const std::string name = "case" + std::to_string(judgements.size());
        j.engine = EngineReading(name);
        // Tesseract reads the furniture off the first and last page, its bands alone.
        for (const int n : {1, static_cast<int>(j.engine.size())}) {
            j.engineBands.push_back(readByOcr ? EngineBands(n, name, FurnitureBandsOf(judged)) : EngineBandImages{});
        }
        judgements.push_back(std::move(j));
    }

    // Both readings of every document Judge took, compared by the acceptance's measures: the
    // documents converted by one start of LibreOffice, the pages read by one of tesseract.
    void JudgeAll()
    {
        std::vector<std::string> odts;
        for (size_t k = 0; k < judgements.size(); ++k) {
            odts.push_back(WriteFurnitureOdt(judgements[k].judged, folder.path(), "case" + std::to_string(k)));
        }
        const std::vector<std::string> pdfs = ConvertToPdfs(odts, folder.path());
        std::vector<std::vector<PageReading>> offices;
        // Each case's first and last pages' bands, header then footer: the engine's, then
        // LibreOffice's.
        std::vector<std::string> images;
        for (size_t k = 0; k < judgements.size(); ++k) {
            const Judgement& j = judgements[k];
            SCOPED_TRACE(j.what);
            offices.push_back(OfficeReadingOfPdf(j.judged, pdfs[k]));
            const std::vector<PageReading>& office = offices.back();
            EXPECT_FALSE(office.empty()) << "LibreOffice did not convert the document";
            const PageComparison c = ComparePages(j.engine, office);
            EXPECT_EQ(c.enginePages, c.officePages) << "pages";
            EXPECT_GE(c.sameFirstAndLast * 100, j.samePercent * c.officePages)
                << c.sameFirstAndLast << " of " << c.officePages << " pages begin and end with the same words";
            for (const std::string& fault : c.faults) {
                ADD_FAILURE() << fault;
            }
            RecordProperty("pages", c.officePages);
            RecordProperty("same_first_and_last", c.sameFirstAndLast);
            const FurnitureBands bands = FurnitureBandsOf(j.judged);
            for (size_t p = 0; p < j.engineBands.size(); ++p) {
                const int n = p == 0 ? 1 : c.enginePages;
                const bool read = j.readByOcr && !office.empty();
                images.push_back(j.engineBands[p].header);
                images.push_back(j.engineBands[p].footer);
                for (const PixelBand& band : {bands.header, bands.footer}) {
                    images.push_back(
                        read ? RenderPdfBand(pdfs[k], n, band, folder.path(), "case" + std::to_string(k) + "-office")
                             : std::string());
                }
            }
        }
        const std::vector<std::vector<TextRow>> ocr = OcrRowsOfEach(images);
        for (size_t k = 0, image = 0; k < judgements.size(); ++k) {
            const Judgement& j = judgements[k];
            SCOPED_TRACE(j.what);
            for (size_t p = 0; p < j.engineBands.size(); ++p, image += 4) {
                const int n = p == 0 ? 1 : static_cast<int>(j.engine.size());
                if (!j.readByOcr || static_cast<size_t>(n) > offices[k].size() || n < 1) {
                    continue;  // no LibreOffice page to read the furniture against: failed above
                }
                SCOPED_TRACE("page " + std::to_string(n) + " read by tesseract");
                const PageReading ocrEngine = ReadFurnitureBands(ocr[image], ocr[image + 1]);
                const PageReading ocrOffice = ReadFurnitureBands(ocr[image + 2], ocr[image + 3]);
                const PageReading& office = offices[k][static_cast<size_t>(n) - 1];
                EXPECT_EQ(ocrEngine.header, office.header);
                EXPECT_EQ(ocrEngine.footer, office.footer);
                EXPECT_EQ(ocrOffice.header, office.header);
                EXPECT_EQ(ocrOffice.footer, office.footer);
            }
        }
        judgements.clear();
    }

    struct EngineBandImages {
        std::string header;
        std::string footer;
    };
    // The engine's page n painted as the viewer shows it, its furniture bands saved as
    // `name`-n-header.png and `name`-n-footer.png.
    EngineBandImages EngineBands(int n, const std::string& name, const FurnitureBands& bands)
    {
        CKDWExport exporter;
        ViewerPageRequest request;
        EXPECT_EQ(exporter.DoPageSaveFile(3, n, &request, 0), 1);
        const std::string base = folder.path() + "/" + name + "-" + std::to_string(n);
        const EngineBandImages images{base + "-header.png", base + "-footer.png"};
        EXPECT_TRUE(PaintViewerPageBands(request.document, request.page, 100, {bands.header, bands.footer},
                                         {images.header, images.footer}));
        KDWDelete(request.page);
        KDWDelete(request.document);
        return images;
    }

    // The engine's widths of the body's vocabulary and of note marks in the body's attribute.
    EngineMeasure EngineMeasures()
    {
        PlainNoteMarks();
        const uint16_t body = Att(kBodyFace, 240);
        const CTextAtt* attribute = doc->textAttArray.getAttr(body);
        std::array<int32_t, 128> widths{};
        for (char c = ' '; c < 127; ++c) {
            widths[static_cast<size_t>(c)] =
                CTextProc::getTextLinkWidth(doc, attribute, static_cast<uint16_t>(c), nullptr, nullptr, 0, nullptr);
        }
        auto mark = [this, body](int kind) {
            return [this, body, kind](int n) {
                const CCharSet entry(static_cast<uint16_t>(n), body, CCharSet::kTypeset, static_cast<uint8_t>(kind));
                return CTextProc::getCharSetWidth(doc, nullptr, &entry, 0, nullptr, 0);
            };
        };
        return {[widths](char c) { return widths[static_cast<size_t>(c) & 127]; }, mark(CTextProc::kFootnoteRef),
                mark(CTextProc::kFootnoteNumber)};
    }

    // LibreOffice's note numbers stand alone, without a text after them.
    void PlainNoteMarks() { doc->typesetInfo.m_footnote.setAfterStr(BString()); }

    // The face LibreOffice sets, measured by its own advances.
    static constexpr const char16_t* kBodyFace = u"Liberation Serif";
    uint16_t att = 0;

private:
    struct Judgement {
        std::string what;
        JudgedDocument judged;
        int samePercent = 95;
        bool readByOcr = true;
        std::vector<PageReading> engine;
        std::vector<EngineBandImages> engineBands;  // pages 1 and last; empty paths when not read by OCR
    };
    base_testing::ScratchFolder folder;  // every case's files, named by its place in `judgements`
    std::vector<Judgement> judgements;
};

// The reading rule on small pages: rows in any order, the classes of words, glued marks.
TEST(PageFurnitureReading, RowsAreReadIntoFurnitureBodyAndNotes)
{
    const std::vector<TextRow> rows = {
        {900, 100, "FOOTER - 7 -"},
        {10, 100, "HARBOUR REPORT"},
        {100, 100, "Q0001 the quick r0012 fox\xc2\xb6"},
        {100, 5000, "jumps over"},  // a second column on the same row
        {50, 120, "2"},             // a raised reference digit on a row of its own
        {700, 100, "2Nt002 Alpha Bravo"},
        {720, 100, "Carol Delta"},
        {800, 100, "lazy dog"},
    };
    const PageReading page = ReadPage(rows, 3000);
    EXPECT_EQ(page.header, "HARBOUR REPORT");
    EXPECT_EQ(page.footer, "FOOTER - 7 -");
    EXPECT_FALSE(page.footerOnRight);
    EXPECT_EQ(page.body,
              (std::vector<std::string>{"Q0001", "the", "quick", "r001", "fox", "jumps", "over", "lazy", "dog"}));
    EXPECT_EQ(page.noteStarts, (std::set<int>{2}));
    EXPECT_EQ(page.references, (std::set<int>{1}));
    // A page number alone, in Roman capitals, on the right.
    const PageReading roman = ReadPage({{10, 100, "Q0002 page"}, {900, 4000, "VII"}}, 3000);
    EXPECT_EQ(roman.header, "");
    EXPECT_EQ(roman.footer, "VII");
    EXPECT_TRUE(roman.footerOnRight);
    EXPECT_EQ(roman.body, (std::vector<std::string>{"Q0002", "page"}));
}

// The furniture read off a page's bands: the header band's furniture rows are the header,
// the footer band's the footer, by ReadPage's rule (a body row in a band ends the header
// above it or starts the footer below it).
TEST(PageFurnitureReading, BandsAreReadAsTheirPagesHeaderAndFooter)
{
    struct Row {
        const char* what;
        std::vector<TextRow> header;
        std::vector<TextRow> footer;
        const char* headerText;
        const char* footerText;
    };
    const Row rows[] = {
        {"both", {{0, 10, "HARBOUR REPORT"}}, {{2, 10, "QUAY"}, {3, 10, "- 7 -"}}, "HARBOUR REPORT", "QUAY - 7 -"},
        {"none", {}, {}, "", ""},
        {"a number alone in each", {{0, 10, "VII"}}, {{0, 10, "12"}}, "VII", "12"},
        {"a body row under the header",
         {{0, 10, "HARBOUR"}, {1, 10, "q0001 word"}},
         {{0, 10, "QUAY"}},
         "HARBOUR",
         "QUAY"},
        {"a body row over the header", {{0, 10, "q0001 word"}, {1, 10, "HARBOUR"}}, {{0, 10, "QUAY"}}, "", "QUAY"},
        {"a body row under the footer", {{0, 10, "HARBOUR"}}, {{0, 10, "QUAY"}, {1, 10, "word"}}, "HARBOUR", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const PageReading page = ReadFurnitureBands(row.header, row.footer);
        EXPECT_EQ(page.header, row.headerText);
        EXPECT_EQ(page.footer, row.footerText);
    }
}

TEST(PageFurnitureReading, ComparisonNamesEveryDisagreement)
{
    auto page = [](std::string header, std::string footer, std::vector<std::string> body, std::set<int> notes,
                   std::set<int> refs) {
        PageReading p;
        p.header = std::move(header);
        p.footer = std::move(footer);
        p.body = std::move(body);
        p.noteStarts = std::move(notes);
        p.references = std::move(refs);
        return p;
    };
    const std::vector<PageReading> office = {page("HEAD", "- 1 -", {"Q0000", "a", "b"}, {1}, {1}),
                                             page("HEAD", "- 2 -", {"c", "d"}, {}, {})};
    EXPECT_TRUE(ComparePages(office, office).faults.empty());
    EXPECT_EQ(ComparePages(office, office).sameFirstAndLast, 2);
    // A last page that only carries a note on holds no body words on either side.
    std::vector<PageReading> carried = office;
    carried.push_back(page("HEAD", "- 3 -", {}, {}, {}));
    EXPECT_EQ(ComparePages(carried, carried).sameFirstAndLast, 3);
    struct Row {
        const char* what;
        std::vector<PageReading> engine;
        size_t faults;
        int same;
    };
    const Row rows[] = {
        {"a footer's number", {office[0], page("HEAD", "- 1 -", {"c", "d"}, {}, {})}, 1, 2},
        {"a missing header", {page("", "- 1 -", {"Q0000", "a", "b"}, {1}, {1}), office[1]}, 1, 2},
        {"a note a page after its reference",
         {page("HEAD", "- 1 -", {"Q0000", "a", "b"}, {}, {1}), page("HEAD", "- 2 -", {"c", "d"}, {1}, {})},
         1,
         2},
        {"a last word moved on",
         {page("HEAD", "- 1 -", {"Q0000", "a"}, {1}, {1}), page("HEAD", "- 2 -", {"b", "c", "d"}, {}, {})},
         0,
         0},
        {"the second page's words moved onto the first",
         {page("HEAD", "- 1 -", {"Q0000", "a", "b", "c", "d"}, {1}, {1}), page("HEAD", "- 2 -", {}, {}, {})},
         0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const PageComparison c = ComparePages(row.engine, office);
        EXPECT_EQ(c.faults.size(), row.faults);
        EXPECT_EQ(c.sameFirstAndLast, row.same);
    }
}

// The writer's furniture as LibreOffice lays it out: numbers in their format and on the
// side of their face, notes on their reference's page, a long note carried on.
TEST(PageFurnitureWriter, LibreOfficeShowsTheDescribedFurniture)
{
    struct Row {
        JudgedPageNumbers numbers;
        const char* firstFooter;
        bool firstOnRight;
    };
    const Row rows[] = {
        {{JudgedPageNumbers::kArabic, true, false, JudgedPageNumbers::kCentre}, "QUAY - 1 -", false},
        {{JudgedPageNumbers::kUpperRoman, false, false, JudgedPageNumbers::kOutside}, "QUAY I", true},
    };
    // Both documents converted by one start of LibreOffice.
    base_testing::ScratchFolder folder;
    std::vector<JudgedDocument> documents;
    std::vector<std::string> odts;
    for (const Row& row : rows) {
        JudgedDocument judged;
        judged.header = "HARBOUR";
        judged.footer = "QUAY";
        judged.numbers = row.numbers;
        int notes = 0;
        judged.sections.push_back(JudgedSection{});
        judged.sections.back().paragraphs = Paragraphs(30, 7, 4, 3, 0, &notes);
        odts.push_back(WriteFurnitureOdt(judged, folder.path(), "row" + std::to_string(documents.size())));
        documents.push_back(judged);
    }
    const std::vector<std::string> pdfs = ConvertToPdfs(odts, folder.path());
    for (size_t k = 0; k < std::size(rows); ++k) {
        const Row& row = rows[k];
        SCOPED_TRACE(row.firstFooter);
        const std::vector<PageReading> office = OfficeReadingOfPdf(documents[k], pdfs[k]);
        ASSERT_GE(office.size(), 4u);
        EXPECT_EQ(office[0].footer, row.firstFooter);
        for (size_t p = 0; p < office.size(); ++p) {
            EXPECT_EQ(office[p].header, "HARBOUR") << "page " << p + 1;
            EXPECT_EQ(office[p].footer, "QUAY " + PageNumberText(row.numbers, static_cast<int>(p) + 1))
                << "page " << p + 1;
            if (row.numbers.side == JudgedPageNumbers::kOutside) {
                EXPECT_EQ(office[p].footerOnRight, p % 2 == 0) << "page " << p + 1;
            }
        }
        const PageComparison c = ComparePages(office, office);
        EXPECT_TRUE(c.faults.empty()) << c.faults.front();
    }
}

// A footer's side is read from where it stands on the paper, also on a last page whose text
// fills only the left of three columns after pages of one wide column (pdftotext's own
// layout squeezes such a page's rows to the left).
TEST(PageFurnitureWriter, AFooterOnTheRightReadsRightOnAPageFilledOnlyOnItsLeft)
{
    JudgedDocument judged;
    judged.numbers = {JudgedPageNumbers::kArabic, false, false, JudgedPageNumbers::kRight};
    JudgedSection section;
    section.columns = 3;
    section.balanced = false;
    JudgedSection wide;
    wide.paragraphs = Paragraphs(6, 3);
    judged.sections.push_back(wide);
    section.newPage = true;
    section.paragraphs = Paragraphs(8, 4, 0, 0, 100);
    judged.sections.push_back(section);
    base_testing::ScratchFolder folder;
    const std::vector<PageReading> office = OfficeReading(judged, folder.path());
    ASSERT_EQ(office.size(), 3u);
    for (size_t p = 0; p < office.size(); ++p) {
        EXPECT_EQ(office[p].footer, std::to_string(p + 1)) << "page " << p + 1;
        EXPECT_TRUE(office[p].footerOnRight) << "page " << p + 1;
    }
}

TEST_F(PageFurnitureJudge, HeaderAndFooterOnEveryPageAgreeWithLibreOffice)
{
    for (const uint32_t seed : Seeds("PageFurnitureJudge/header and footer", 109)) {
        const std::string what = "seed " + std::to_string(seed);
        SCOPED_TRACE(what);
        JudgedDocument judged;
        judged.header = "HARBOUR QUARTERLY REPORT";
        judged.footer = "PRINTED ON THE QUAY";
        judged.sections.push_back(JudgedSection{});
        judged.sections.back().paragraphs =
            ClearParagraphs(40, seed, BandOf(judged, JudgedSection{}), EngineMeasures());
        Build(judged);
        AddFurniture(judged);
        Judge(what, judged);
        Renew();
    }
    JudgeAll();
}

// Footnotes with a header and footer: every note starts on its reference's page in both
// and the pages hold the same words, also where notes longer than their page's room split
// and continue on the next page (the note lines kept must fit with their spacing).
TEST_F(PageFurnitureJudge, FootnotesStandOnTheirReferencesPagesAsInLibreOffice)
{
    struct Row {
        const char* what;
        int longEvery;
        int samePercent;
    };
    const Row rows[] = {{"short notes", 0, 95}, {"some notes longer than a page's room", 3, 95}};
    // A case is a row at one of four seeds from 1091. CI judges both rows at one seed, another
    // each commit, and the long notes at 1091 always: there they caught a split note's lines
    // kept without their spacing.
    constexpr uint32_t kFirstSeed = 1091;
    constexpr size_t kSeeds = 4;
    const case_sample::Sample sample("PageFurnitureJudge/footnotes", std::size(rows) * kSeeds, DocumentStride(kSeeds),
                                     {kSeeds});
    for (const size_t k : sample.cases()) {
        const Row& row = rows[k / kSeeds];
        const uint32_t seed = kFirstSeed + static_cast<uint32_t>(k % kSeeds);
        const std::string what = std::string(row.what) + ", seed " + std::to_string(seed);
        SCOPED_TRACE(what);
        JudgedDocument judged;
        judged.header = "HARBOUR NOTES";
        judged.footer = "QUAY";
        int notes = 0;
        judged.sections.push_back(JudgedSection{});
        judged.sections.back().paragraphs =
            ClearParagraphs(60, seed, BandOf(judged, JudgedSection{}), EngineMeasures(), 0, 5, row.longEvery, &notes);
        Build(judged);
        AddFurniture(judged);
        Judge(what, judged, row.samePercent);
        Renew();
    }
    JudgeAll();
}

// Columns, section breaks and page numbers: documents the engine lays out through section
// records and its numbering item, against LibreOffice's sections of the same geometry.
TEST_F(PageFurnitureJudge, ColumnsSectionsAndPageNumbersAgreeWithLibreOffice)
{
    struct Case {
        const char* name;
        std::vector<JudgedSection> sections;
        JudgedPageNumbers numbers;
    };
    const EngineMeasure measure = EngineMeasures();
    auto section = [&](int columns, bool newPage, bool balanced, int paragraphs, uint32_t seed, int from) {
        JudgedSection s;
        s.columns = columns;
        s.newPage = newPage;
        s.balanced = balanced;
        s.paragraphs = ClearParagraphs(paragraphs, seed, BandOf(JudgedDocument{}, s), measure, from);
        return s;
    };
    const std::vector<Case> cases = {
        {"two columns, dashed numbers from 7",
         {section(2, false, false, 60, 1, 0)},
         {JudgedPageNumbers::kArabic, true, false, JudgedPageNumbers::kCentre, 7}},
        {"one column then a page break into three, Roman numbers outside",
         {section(1, false, false, 18, 2, 0), section(3, true, false, 40, 3, 100)},
         {JudgedPageNumbers::kUpperRoman, true, false, JudgedPageNumbers::kOutside, 7}},
        {"two columns balanced before a continuous three, numbers inside",
         {section(1, false, false, 6, 4, 0), section(2, false, true, 8, 5, 100), section(3, false, false, 30, 6, 200)},
         {JudgedPageNumbers::kArabic, true, false, JudgedPageNumbers::kInside}},
    };
    // Each document is a kind of its own (columns unbalanced, a page break into more, balanced
    // before a continuous section; Arabic or Roman numbers centred, outside or inside), and the
    // test's documents share one LibreOffice start: CI judges all three (half a second of CPU).
    for (const size_t k : case_sample::Sample("PageFurnitureJudge/columns", cases.size(), 1).cases()) {
        SCOPED_TRACE(cases[k].name);
        Renew();
        JudgedDocument judged;
        judged.sections = cases[k].sections;
        judged.numbers = cases[k].numbers;
        Build(judged);
        Judge(cases[k].name, judged, 95, judged.numbers.format != JudgedPageNumbers::kUpperRoman);
    }
    JudgeAll();
}

}  // namespace
}  // namespace wordproc_testing
