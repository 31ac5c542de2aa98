#include "ui/dvSheetCellChoosers.h"

#include <iterator>

#include "engine_proxy.h"
#include "ui/dvWidget.h"

namespace {

constexpr dvSheetCellChooser::Item kClearItems[] = {{"all", 2}, {"contents", 0}};
constexpr dvSheetCellChooser::Item kDeleteItems[] = {
    {"shift_cells_left", 0}, {"shift_cells_up", 1}, {"delete_entire_row", 2}, {"delete_entire_column", 3}};
constexpr dvSheetCellChooser::Item kInsertItems[] = {
    {"shift_cells_right", 0}, {"shift_cells_down", 1}, {"entire_row", 2}, {"entire_column", 3}};
constexpr int kClearFormats = 1;
constexpr int kShiftLeft = 0;
// SheetInsertCell's first argument.
constexpr uint8_t kSheetCellsDelete = 0;
constexpr uint8_t kSheetCellsInsert = 1;

}  // namespace

int dvSheetCellChooser::OnListItemSelected(const dvListItem& item)
{
    const dvWidget* row = item.GetWidget();
    int value = fallback_;
    for (int k = 0; k < count_; ++k) {
        if (row != nullptr && row->IsID(items_[k].id)) {
            value = items_[k].value;
        }
    }
    if (value < 0) {
        return 0;
    }
    Send(value);
    Close();
    return 1;
}

dvClear::dvClear() : dvSheetCellChooser("dvClear", kClearItems, std::size(kClearItems), kClearFormats) {}

void dvClear::Send(int kind)
{
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->SheetClear(kind);
    }
}

dvSheetDeleteCells::dvSheetDeleteCells()
    : dvSheetCellChooser("dvSheetDeleteCells", kDeleteItems, std::size(kDeleteItems), kShiftLeft)
{}

void dvSheetDeleteCells::Send(int kind)
{
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->SheetInsertCell(kSheetCellsDelete, kind);
    }
}

dvSheetInsertCells::dvSheetInsertCells()
    : dvSheetCellChooser("dvSheetInsertCells", kInsertItems, std::size(kInsertItems), -1)
{}

void dvSheetInsertCells::Send(int kind)
{
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->SheetInsertCell(kSheetCellsInsert, kind);
    }
}

int dvSheetDate::OnListItemSelected(const dvListItem& item)
{
    return ChooseByPlace(item, {"date1", "date2", "date3", "date4", "date5", "date6", "date7", "date8"});
}
