// Page setup and the manual page breaks.
#include "sheetmodel/xls_print_info.h"

#include <algorithm>
#include <cstdlib>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_sheet.h"

namespace {

struct Paper {
    int32_t width;
    int32_t height;
};

// Codes 1 to 13 of the binary format's page setup, in twips.
const Paper kPapers[] = {
    {12240, 15840}, {12240, 15840}, {15840, 24480}, {24480, 15840}, {12240, 20160}, {7920, 12240},  {10440, 15120},
    {16838, 23811}, {11906, 16838}, {11906, 16838}, {8391, 11906},  {14173, 20069}, {10318, 14750},
};
constexpr int kPaperCodes = static_cast<int>(sizeof(kPapers) / sizeof(kPapers[0]));

}  // namespace

void xlsPageBreaks::clear()
{
    m_breaks.clear();
    if (m_owner != nullptr) {
        m_owner->modified(true);
    }
}

void xlsPageBreaks::add(int index)
{
    if (index >= 0 && index <= kLastPosition) {
        auto at = std::lower_bound(m_breaks.begin(), m_breaks.end(), index);
        if (at == m_breaks.end() || *at != index) {
            m_breaks.insert(at, static_cast<int16_t>(index));
        }
    }
    if (m_owner != nullptr) {
        m_owner->modified(true);
    }
}

void xlsPageBreaks::remove(int index)
{
    auto at = std::lower_bound(m_breaks.begin(), m_breaks.end(), index);
    if (at != m_breaks.end() && *at == index) {
        m_breaks.erase(at);
    }
    if (m_owner != nullptr) {
        m_owner->modified(true);
    }
}

int xlsPageBreaks::getNextBreak(int index) const
{
    auto at = std::lower_bound(m_breaks.begin(), m_breaks.end(), index);
    return at != m_breaks.end() ? *at : -1;
}

xlsPrintInfo::xlsPrintInfo(xlsSheet* sheet)
    : m_rowBreaks(new xlsPageBreaks(this)), m_colBreaks(new xlsPageBreaks(this)), m_sheet(sheet)
{}

xlsPrintInfo::~xlsPrintInfo()
{
    delete m_rowBreaks;
    delete m_colBreaks;
}

void xlsPrintInfo::clear()
{
    m_header = BString();
    m_footer = BString();
    m_rowBreaks->clear();
    m_colBreaks->clear();
}

void xlsPrintInfo::init()
{
    clear();
    m_printGridLines = true;
    m_printRowHeadings = false;
    m_printColHeadings = false;
    m_centreHorizontally = false;
    m_centreVertically = false;
    m_leftToRight = false;
    m_landscape = false;
    m_noPrinterSettings = true;
    m_blackAndWhite = false;
    m_fitToPage = false;
    m_automaticFirstPage = true;
    m_paperSize = xlsLocalInfo::getLocalInfo()->isMetric() ? 9 : 1;
    m_scale = 100;
    m_firstPage = 1;
    m_fitWidth = 1;
    m_fitHeight = 1;
    m_resolution[0] = m_resolution[1] = 0;
    m_copies = 1;
    m_header = "&A";
    m_footer = "Page &P";
    m_leftMargin = m_rightMargin = 0.75;
    m_topMargin = m_bottomMargin = 1.0;
    m_headerMargin = m_footerMargin = 0.5;
}

void xlsPrintInfo::copy(const xlsPrintInfo* other)
{
    clear();
    m_printGridLines = other->m_printGridLines;
    m_printRowHeadings = other->m_printRowHeadings;
    m_printColHeadings = other->m_printColHeadings;
    m_centreHorizontally = other->m_centreHorizontally;
    m_centreVertically = other->m_centreVertically;
    m_leftToRight = other->m_leftToRight;
    m_landscape = other->m_landscape;
    m_noPrinterSettings = other->m_noPrinterSettings;
    m_blackAndWhite = other->m_blackAndWhite;
    m_fitToPage = other->m_fitToPage;
    m_automaticFirstPage = other->m_automaticFirstPage;
    m_paperSize = other->m_paperSize;
    m_scale = other->m_scale;
    m_firstPage = other->m_firstPage;
    m_fitWidth = other->m_fitWidth;
    m_fitHeight = other->m_fitHeight;
    m_resolution[0] = other->m_resolution[0];
    m_resolution[1] = other->m_resolution[1];
    m_copies = other->m_copies;
    m_header = other->m_header;
    m_footer = other->m_footer;
    m_leftMargin = other->m_leftMargin;
    m_rightMargin = other->m_rightMargin;
    m_topMargin = other->m_topMargin;
    m_bottomMargin = other->m_bottomMargin;
    m_headerMargin = other->m_headerMargin;
    m_footerMargin = other->m_footerMargin;
    m_reserved[0] = other->m_reserved[0];
    m_reserved[1] = other->m_reserved[1];
    m_paperWidth = other->m_paperWidth;
    m_paperHeight = other->m_paperHeight;
}

void xlsPrintInfo::getPaperSize(int code, int32_t* width, int32_t* height)
{
    const Paper& paper = code >= 1 && code <= kPaperCodes ? kPapers[code - 1] : kPapers[0];
    *width = paper.width;
    *height = paper.height;
}

void xlsPrintInfo::setPaperSize(int32_t width, int32_t height)
{
    m_paperWidth = width;
    m_paperHeight = height;
    auto distance = [&](const Paper& p) {
        return std::llabs(int64_t{width} - p.width) + std::llabs(int64_t{height} - p.height);
    };
    int best = 1;
    int64_t bestDistance = distance(kPapers[0]);
    for (int code = 2; code <= kPaperCodes; ++code) {
        int64_t d = distance(kPapers[code - 1]);
        if (d < bestDistance) {
            best = code;
            bestDistance = d;
        }
    }
    m_paperSize = static_cast<int16_t>(best);
    m_noPrinterSettings = false;
    modified();
}

void xlsPrintInfo::modified(bool affectsDisplay)
{
    if (m_sheet == nullptr || m_sheet->getBook() == nullptr) {
        return;
    }
    m_sheet->getBook()->modified(!affectsDisplay);
    if (affectsDisplay) {
        m_sheet->invalidateAll(false, false, false);
    }
}
