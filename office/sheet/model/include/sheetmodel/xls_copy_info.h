// The copy information between two sheets or two books: where records of the source book's
// tables go in the destination's. A copy inside one book translates nothing.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_obj.h"

class xlsSSCopyInfo : public xlsCopyInfo {
public:
    xlsSSCopyInfo() = default;
    // Destination first, as the book's constructor form has it.
    xlsSSCopyInfo(xlsBook* destination, xlsBook* source) { init(destination, source); }
    xlsSSCopyInfo(xlsSheet* destination, xlsSheet* source) { init(destination, source); }
    const char* className() const override { return "xlsSSCopyInfo"; }

    bool isCopyBetweenBooks() const override;
    bool isCopyBetweenCalcEngines() const override;
    bool isNullCopyInfo() const override { return m_null; }
    bool isCopyBetweenSheets() const override;
    void init(xlsBook* destination, xlsBook* source) override;
    void init(xlsSheet* destination, xlsSheet* source) override;
    // While raised, a copy between books is treated as one inside a book.
    void incNoCopyBetweenBooks() override { ++m_sameBook; }
    void decNoCopyBetweenBooks() override { --m_sameBook; }

    xlsBook* getSourceBook() const { return m_sourceBook; }
    xlsBook* getDestinationBook() const { return m_destinationBook; }
    xlsSheet* getSourceSheet() const { return m_sourceSheet; }
    xlsSheet* getDestinationSheet() const { return m_destinationSheet; }

    // The shared empty copy information: no source, no destination, nothing translated.
    static xlsSSCopyInfo* makeNull();

private:
    xlsBook* m_sourceBook = nullptr;
    xlsBook* m_destinationBook = nullptr;
    xlsSheet* m_sourceSheet = nullptr;
    xlsSheet* m_destinationSheet = nullptr;
    int32_t m_sameBook = 0;
    int32_t m_sameSheet = 0;
    bool m_null = false;
};
