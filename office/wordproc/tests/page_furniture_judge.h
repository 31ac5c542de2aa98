// The page-furniture judge: one description of a document's geometry (paper, margins,
// sections with their columns and breaks, header, footer, page numbers, footnotes), written
// as a flat ODT for LibreOffice, and one reading of a laid-out page, the same for
// pdftotext's rows and for the engine's exported text lines.
//
// The words say what they are, so that both sides are read by one rule: body words are
// lower case (each paragraph starts with a marker "Q0007"; "r003" stands just before the
// reference of footnote 3), note words are capitalised ("Nt003" starts note 3), header and
// footer words are capitals, and page numbers are digits, dashes or Roman numerals.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "pixel_band.h"

namespace wordproc_testing {

struct JudgedNote {
    int afterWord = 0;  // the reference follows this word of its paragraph (0 = the marker)
    std::string text;   // starts with its "Nt" marker
};

// An empty text box anchored at its paragraph: left from the paper's left edge, top from
// the paragraph's top; text flows beside it (square wrap) or only above and below it.
struct JudgedFrame {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool topAndBottom = false;
};

struct JudgedParagraph {
    std::string text;
    std::vector<JudgedNote> notes;    // in the order of their words
    std::vector<JudgedFrame> frames;  // anchored at the paragraph
};

struct JudgedSection {
    int columns = 1;
    int32_t gap = 425;
    bool newPage = false;  // the section starts a page; else it continues the page it is on
    bool balanced = true;  // a section ended on a page shares its lines among its columns
    std::vector<JudgedParagraph> paragraphs;
};

struct JudgedPageNumbers {
    enum Format { kNone, kArabic, kUpperRoman };
    enum Side { kLeft, kCentre, kRight, kInside, kOutside };
    Format format = kNone;
    bool dashes = false;  // "- 7 -"
    bool inHeader = false;
    Side side = kCentre;
    int firstNumber = 1;  // the number of the first page; odd, so that pages keep their faces
};

// Lengths in twips, as the engine keeps them.
struct JudgedDocument {
    int32_t paperWidth = 11906;
    int32_t paperHeight = 16838;
    // The body's edges: where the engine's body frame stands.
    int32_t top = 1134;
    int32_t bottom = 850;
    int32_t left = 1701;
    int32_t right = 1701;
    // Header and footer frames: their distance from the paper's edge and their least height.
    // Empty text: no header (footer).
    std::string header;
    std::string footer;
    int32_t headerDistance = 567;
    int32_t headerHeight = 360;
    int32_t footerDistance = 283;
    int32_t footerHeight = 360;
    JudgedPageNumbers numbers;
    std::vector<JudgedSection> sections;
};

// Liberation Serif 12 point on exact 18-point lines everywhere, no kerning, hyphenation,
// widows or orphans; the furniture and notes on the same lines.
std::string FurnitureOdt(const JudgedDocument& doc);
// A page number as the document's format writes it ("- 7 -", "VII").
std::string PageNumberText(const JudgedPageNumbers& numbers, int n);

// One text row of a page: its top (any unit growing downwards), its left, its text.
struct TextRow {
    int32_t top = 0;
    int32_t left = 0;
    std::string text;
};

struct PageReading {
    std::string header;  // the furniture rows above the body, words joined by one space
    std::string footer;  // those below it
    std::vector<std::string> body;
    std::set<int> noteStarts;    // notes whose "Nt" marker stands on the page
    std::set<int> references;    // notes whose "r" word stands on the page
    bool footerOnRight = false;  // the footer row starts right of the page's middle
};

// `middle` is the page's horizontal middle in the rows' unit.
PageReading ReadPage(std::vector<TextRow> rows, int32_t middle);
// pdftotext -layout's text split at form feeds; a row's top is its index, its left its
// first non-blank column; trailing empty pages dropped.
std::vector<std::vector<TextRow>> LayoutRows(const std::string& text);

struct PageComparison {
    int enginePages = 0;
    int officePages = 0;
    int sameFirstAndLast = 0;         // pages whose first and last body words agree
    std::vector<std::string> faults;  // furniture and notes that disagree, one line each
};
PageComparison ComparePages(const std::vector<PageReading>& engine, const std::vector<PageReading>& office);

// LibreOffice's reading of the document: written, converted and read into pages, in
// `folder`; empty when LibreOffice fails.
std::vector<PageReading> OfficeReading(const JudgedDocument& doc, const std::string& folder);
// The same in steps, so that one start of LibreOffice converts many documents: the document
// written into `folder` as `name`.fodt (its path), and the reading of its converted PDF (empty
// when there is none).
std::string WriteFurnitureOdt(const JudgedDocument& doc, const std::string& folder, const std::string& name);
std::vector<PageReading> OfficeReadingOfPdf(const JudgedDocument& doc, const std::string& pdf);
// LibreOffice's rows of each paragraph, by its "Q0007" marker (the rows from a marker's row
// to the next marker's), over all pages; the ODT written, converted and read in `folder`.
// Empty when LibreOffice fails.
std::vector<int> OfficeRowsPerParagraph(const JudgedDocument& doc, const std::string& folder);

// Tesseract's reading of a page image, its rows in order (top = row index).
std::vector<TextRow> OcrRows(const std::string& image);
// Tesseract's reading of each image, as OcrRows, in one start of tesseract; an empty path or
// an image tesseract cannot read gives no rows.
std::vector<std::vector<TextRow>> OcrRowsOfEach(const std::vector<std::string>& images);

// The rows of a page image at 200 dots an inch (PaintViewerPage at 100 %, RenderPdfBand)
// that hold its furniture: from the paper's top edge to the body's, and from the body's
// bottom edge to the paper's. Reading only these, tesseract reads the furniture at a tenth of
// the cost of a page.
struct FurnitureBands {
    PixelBand header;
    PixelBand footer;
};
FurnitureBands FurnitureBandsOf(const JudgedDocument& doc);
// The band's rows of LibreOffice's PDF page n rendered at 200 dots an inch into an image in
// `folder` named by `name`, n and the band (its path, empty on failure).
std::string RenderPdfBand(const std::string& pdf, int n, const PixelBand& band, const std::string& folder,
                          const std::string& name);
// A page read as ReadPage reads it from the rows of its header band and of its footer band:
// the body between them, which the bands leave out, stands there as one body row, so the
// furniture rows above it are the header and those below it the footer.
PageReading ReadFurnitureBands(const std::vector<TextRow>& header, const std::vector<TextRow>& footer);

}  // namespace wordproc_testing
