// Copy information between sheets and books.
#include "sheetmodel/xls_copy_info.h"

#include "sheetmodel/xls_sheet.h"

bool xlsSSCopyInfo::isCopyBetweenBooks() const
{
    return !m_null && m_sameBook <= 0 && m_sourceBook != m_destinationBook;
}

bool xlsSSCopyInfo::isCopyBetweenCalcEngines() const { return isCopyBetweenBooks(); }

bool xlsSSCopyInfo::isCopyBetweenSheets() const
{
    return !m_null && m_sameSheet <= 0 && m_sourceSheet != m_destinationSheet;
}

void xlsSSCopyInfo::init(xlsBook* destination, xlsBook* source)
{
    m_destinationBook = destination;
    m_sourceBook = source;
    m_destinationSheet = nullptr;
    m_sourceSheet = nullptr;
}

void xlsSSCopyInfo::init(xlsSheet* destination, xlsSheet* source)
{
    m_destinationSheet = destination;
    m_sourceSheet = source;
    m_destinationBook = destination != nullptr ? destination->getBook() : nullptr;
    m_sourceBook = source != nullptr ? source->getBook() : nullptr;
}

xlsSSCopyInfo* xlsSSCopyInfo::makeNull()
{
    auto* made = new xlsSSCopyInfo;
    made->m_null = true;
    return made;
}
