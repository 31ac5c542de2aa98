// Reference texts and a sheet's print area taken as the selection: the book's calculation
// engine reads the text where the active cell is and says which cells it designates.
#include <memory>
#include <vector>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_locale.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_ss_view.h"

namespace {

constexpr int kNotOfThisBook = 7;

// The region's ranges; none for an empty region.
std::vector<xlsTRange> RangesOf(const xlsBRegion& region)
{
    std::vector<xlsTRange> ranges;
    for (int i = 0; i < region.getNrRanges(); ++i) {
        if (const xlsTRange* range = region.getRange(i)) {
            ranges.push_back(*range);
        }
    }
    return ranges;
}

}  // namespace

std::unique_ptr<xlsBRegion> xlsSSView::getRegion(const BString& text, int flags)
{
    xlsCalcEngine* engine = getBook() != nullptr ? getBook()->getCalcEngine() : nullptr;
    xlsSheetViewInfo* info = getSheetViewInfo();
    const xlsSelection* selection = info != nullptr ? info->getSelection() : nullptr;
    auto region = std::make_unique<xlsBRegion>();
    if (engine != nullptr && selection != nullptr) {
        const int row = selection->getActiveRow();
        const int col = selection->getActiveCol();
        std::unique_ptr<xlsCalcFormula> formula(engine->parse(getBook(), text, row, col, flags));
        if (formula != nullptr) {
            engine->evaluateRegion(formula.get(), m_sheet, row, col, *region);
        }
    }
    if (region->getNrRanges() == 0 || region->getSheet() == nullptr || region->getSheet()->getBook() != getBook()) {
        xlsLocal::showExceptionMessage(kNotOfThisBook);
        return nullptr;
    }
    return region;
}

bool xlsSSView::setSelection(const BString& text, int flags)
{
    std::unique_ptr<xlsBRegion> region = getRegion(text, flags);
    if (region == nullptr) {
        return false;
    }
    setSheet(region->getSheet());
    return SelectRegion(*region);
}

bool xlsSSView::setSelectionPrintArea(const BString& name)
{
    const xlsDefinedName* area = getBook() != nullptr && m_sheet != nullptr
                                     ? getBook()->findPrintAreaDefinedName(name, m_sheet->getIndex())
                                     : nullptr;
    if (area == nullptr) {
        return false;
    }
    xlsBRegion region;
    area->evaluate(m_sheet, region);
    return region.getSheet() == m_sheet && SelectRegion(region);
}

bool xlsSSView::SelectRegion(const xlsBRegion& region)
{
    const std::vector<xlsTRange> ranges = RangesOf(region);
    xlsSheetViewInfo* info = getSheetViewInfo();
    if (ranges.empty() || info == nullptr || info->getSelection() == nullptr) {
        return false;
    }
    info->getSelection()->setSelection(static_cast<int>(ranges.size()), ranges);
    SetSelectionInvalid();
    return true;
}
