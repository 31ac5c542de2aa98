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
    : m_rowBreaks(std::make_unique<xlsPageBreaks>(this)),
      m_colBreaks(std::make_unique<xlsPageBreaks>(this)),
      m_sheet(sheet)
{}

xlsPrintInfo::~xlsPrintInfo() = default;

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
    static_cast<xlsPrintSettings&>(*this) = xlsPrintSettings();
    m_paperSize = xlsLocalInfo::getLocalInfo()->isMetric() ? 9 : 1;
}

// The settings and texts; the breaks stay (the sheet's copy takes them apart).
void xlsPrintInfo::copy(const xlsPrintInfo* other)
{
    clear();
    static_cast<xlsPrintSettings&>(*this) = *other;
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
