// The words in each column of each page and the column each paragraph starts in, ours as
// laid out and LibreOffice's of the same file (column_words.py), for the readers that lay
// sections of columns out through the word processor.
#pragma once

#include <map>
#include <string>
#include <utility>

class FennikDoc;

namespace wordproc_testing {

// A column by its page and its left edge in twips, to the nearest 100.
using ColumnPlace = std::pair<int, int>;

struct ColumnWords {
    std::map<ColumnPlace, int> words;
    // Where each paragraph's mark "SnPm" stands (LibreOffice's: those that open a section
    // or follow a column break).
    std::map<std::string, ColumnPlace> marks;
    int pages = 0;
};

// column_words.py's document for the reader of `kind` ("doc" or "docx") written to
// `folder`/columns.KIND, and LibreOffice's layout of it.
ColumnWords LibreOfficeColumnWords(const std::string& folder, const std::string& kind);
// The document's body as laid out: each basic frame a column.
ColumnWords OurColumnWords(FennikDoc& doc);
// Each of LibreOffice's columns has ours within a fifth of its words (a paragraph that
// starts at a column's foot in one layout and at the next column's top in the other moves
// that much), on as many pages, and each paragraph that a section or a column break
// opens starts in the column LibreOffice starts it in.
void ExpectColumnsAsLibreOffice(const ColumnWords& ours, const ColumnWords& peer);

}  // namespace wordproc_testing
