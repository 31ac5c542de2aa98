#include "ui/dvTableCells.h"

#include <initializer_list>
#include <iterator>

#include "engine_proxy.h"
#include "ui/dvFormatControls.h"
#include "ui/evCompInterface.h"

namespace {

// CellInsertDelete's kinds, and CaretMark's mode of the current table's parts.
constexpr int kTableCellsInsert = 0;
constexpr int kTableCellsDelete = 1;
constexpr int kTablePart = 3;
constexpr int kSplit = 1;
// The bit of the proxy's result words that says the engine answered.
constexpr uint32_t kAnswered = 0x40000000u;

constexpr dvCellMenuPopup::Operation kInsertOperations[] = {
    {"insert_columns_left", [](evCompInterface& engine) { engine.CellInsertDelete(kTableCellsInsert, 0); }},
    {"insert_columns_right", [](evCompInterface& engine) { engine.CellInsertDelete(kTableCellsInsert, 1); }},
    {"insert_rows_above", [](evCompInterface& engine) { engine.CellInsertDelete(kTableCellsInsert, 2); }},
    {"insert_rows_below", [](evCompInterface& engine) { engine.CellInsertDelete(kTableCellsInsert, 3); }},
};
constexpr dvCellMenuPopup::Operation kDeleteOperations[] = {
    {"delete_rows", [](evCompInterface& engine) { engine.CellInsertDelete(kTableCellsDelete, 0); }},
    {"delete_columns", [](evCompInterface& engine) { engine.CellInsertDelete(kTableCellsDelete, 1); }},
};
constexpr dvCellMenuPopup::Operation kSelectOperations[] = {
    {"table", [](evCompInterface& engine) { engine.CaretMark(kTablePart, 0); }},
    {"rows", [](evCompInterface& engine) { engine.CaretMark(kTablePart, 1); }},
    {"columns", [](evCompInterface& engine) { engine.CaretMark(kTablePart, 2); }},
    {"cells", [](evCompInterface& engine) { engine.CaretMark(kTablePart, 3); }},
};

}  // namespace

int dvCellMenuPopup::Create(dvViewGroup* parent, const char* layoutId, const Operation* operations, size_t count)
{
    operations_ = operations;
    count_ = count;
    return dvChooserPopup::Create(parent, layoutId);
}

int dvCellMenuPopup::OnListItemSelected(const dvListItem& item)
{
    const dvWidget* row = item.GetWidget();
    for (size_t i = 0; row != nullptr && i < count_; ++i) {
        if (row->IsID(operations_[i].item)) {
            if (evCompInterface* engine = ui_engine::Proxy()) {
                operations_[i].send(*engine);
            }
            Close();
            break;
        }
    }
    return 1;
}

int dvCellMenuPopup::OnWidgetClicked(const dvWidget& widget)
{
    dvChooserPopup::OnWidgetClicked(widget);
    return 1;
}

int dvInsertCells::Create(dvViewGroup* parent)
{
    return dvCellMenuPopup::Create(parent, kLayout, kInsertOperations, std::size(kInsertOperations));
}

int dvDeleteCells::Create(dvViewGroup* parent)
{
    return dvCellMenuPopup::Create(parent, kLayout, kDeleteOperations, std::size(kDeleteOperations));
}

int dvSelectCells::Create(dvViewGroup* parent)
{
    return dvCellMenuPopup::Create(parent, kLayout, kSelectOperations, std::size(kSelectOperations));
}

dvSplitCells::~dvSplitCells() { dvSplitCells::Destroy(); }

int dvSplitCells::Create(dvViewGroup* parent)
{
    // The rows in the first field, the columns in the second.
    if (CreateFields(parent, kLayout, "edittext_rows", "edittext_columns") != 1) {
        return 0;
    }
    for (dvEditTextWidget* field : {first_, second_}) {
        dvFormat::MakeNumeric(field, kMinimum, kMaximum, nullptr);
        dvFormat::WriteNumber(field, kMinimum);
    }
    if (evCompInterface* engine = ui_engine::Proxy()) {
        int32_t largest[2] = {maxRows_, maxColumns_};
        if ((engine->GetZADSplitCellMaxNum_Editor(largest) & kAnswered) != 0) {
            maxRows_ = largest[0];
            maxColumns_ = largest[1];
        }
    }
    UpdateOk();
    return 1;
}

int dvSplitCells::OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE)
{
    dvFormat::ToastRange(kMinimum, kMaximum, 0);
    return 1;
}

bool dvSplitCells::IsValidData(int value, bool columns) const
{
    return value >= kMinimum && value <= (columns ? maxColumns_ : maxRows_);
}

int dvSplitCells::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("ok")) {
        const int rows = dvFormat::NumberIn(first_);
        const int columns = dvFormat::NumberIn(second_);
        // A disabled button's click (an empty field) is not an answer.
        if (rows < 0 || columns < 0) {
            return 1;
        }
        if (evCompInterface* engine = ui_engine::Proxy()) {
            engine->CellMergeSeparate(kSplit, rows, columns);
        }
        Close();
        return 1;
    }
    if (widget.IsID("cancel")) {
        Close();
        return 1;
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}
