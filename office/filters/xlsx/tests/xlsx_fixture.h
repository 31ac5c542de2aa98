// What the XLSX reader's tests share: the books make_books.py writes (once a program) with
// what openpyxl reads of them, a book opened through the painter's XLSX entry, and the dump
// of the model in the judge's line format.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame_fixture.h"

namespace xlsx_testing {

struct Books {
    std::string folder;
    std::map<std::string, std::vector<std::string>> expected;  // by book, openpyxl's lines
    std::string Path(const std::string& name) const { return folder + "/" + name; }
};

const Books& MadeBooks();
// The lines a judge script of the tests' folder prints, by the book its "book <name>" lines
// name, each book's sorted.
std::map<std::string, std::vector<std::string>> ScriptLines(const std::string& script, const std::string& arguments);
// By book: the value lines of road.xlsx's formulas as LibreOffice computes them, and what
// openpyxl reads of road-libreoffice.xlsx, the book as LibreOffice writes it (each sorted).
std::map<std::string, std::vector<std::string>> RecalculatedByLibreOffice();

// Sheet `page` of the book at `path` through the XLSX entry, the error word 1 before.
int OpenPage(const std::string& path, int page, frame_testing::Record& record);

// The open frame's book, every sheet read and recalculated, in the judge's lines (sorted).
std::vector<std::string> DumpOpenBook();

// Writes `parts` (name, text) as a zip package at `path`.
void WritePackage(const std::string& path, const std::vector<std::pair<std::string, std::string>>& parts);

class XlsxTest : public frame_testing::FrameTest {
protected:
    void SetUp() override;
};

}  // namespace xlsx_testing
