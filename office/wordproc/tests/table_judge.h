// The table judge: one description of a table (fixed column widths, row heights, heading
// rows, cell texts) written as a flat ODT for LibreOffice, and the words of LibreOffice's
// PDF as pdftotext's bounding boxes give them, in twips, for comparing where each cell's
// text stands and how many lines it takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wordproc_testing {

struct JudgedTable {
    std::vector<int32_t> columnWidths;  // twips
    // Every row exactly this high; 0: as high as its text needs, at least `leastRowHeight`.
    int32_t rowHeight = 0;
    int32_t leastRowHeight = 300;
    int headingRows = 1;
    // The padding between a cell's edges and its text, as the engine's cell margins.
    int32_t padding = 60;
    std::vector<std::vector<std::string>> cells;  // rows of cell texts
};

// A4 with the engine's margins, the table at the body's top left, its cells' text in
// Liberation Serif 12 point on exact 18-point lines, no kerning or hyphenation; the heading
// rows repeated on every page.
std::string TableOdt(const JudgedTable& table);

// One word of a PDF page: its page (from 1), left edge, baseline estimate and top and
// bottom of its box, in twips from the paper's top left.
struct PdfWord {
    int page = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    std::string text;
};
// pdftotext -bbox-layout's words of the PDF, in reading order; empty when it fails.
std::vector<PdfWord> PdfWords(const std::string& pdf);
// The ODT written, converted by LibreOffice and read back in `folder`; empty on failure.
std::vector<PdfWord> OfficeTableWords(const JudgedTable& table, const std::string& folder);
// The ODT written into `folder` as `name`.fodt, for converting with others (its path).
std::string WriteTableOdt(const JudgedTable& table, const std::string& folder, const std::string& name);

}  // namespace wordproc_testing
