// The flat ODT a test or benchmark hands LibreOffice for the same text the engine lays out:
// A4, the engine's margins, Liberation Serif 12 point on exact 18-point lines, no kerning,
// hyphenation, widows or orphans.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wordproc_testing {

// A length in twips as an ODF length in inches.
std::string Inches(int32_t twips);
// A flat ODT's start up to its common styles (open): every namespace the judges use, the
// default paragraph (Liberation Serif 12 point on exact 18-point lines, no kerning,
// hyphenation, widows or orphans) and the "Body" paragraph style.
std::string OdtHead();
// The text with XML's three markup characters escaped.
std::string Escaped(const std::string& text);
std::string FlatOdt(const std::vector<std::string>& paragraphs);
// Runs LibreOffice headless on `odt` into `folder`, read through the import filter
// `infilter` when one is named; the PDF's path, empty on failure.
std::string ConvertToPdf(const std::string& odt, const std::string& folder, const std::string& infilter = "");
// As ConvertToPdf for every document in one start of LibreOffice (its start-up costs more
// than converting a judge's document); a PDF's path empty where that document failed. Throws
// std::invalid_argument when two documents' names differ only in their folders or extensions.
std::vector<std::string> ConvertToPdfs(const std::vector<std::string>& documents, const std::string& folder,
                                       const std::string& infilter = "");
// pdftotext -layout of the PDF.
std::string PdfText(const std::string& pdf);

}  // namespace wordproc_testing
