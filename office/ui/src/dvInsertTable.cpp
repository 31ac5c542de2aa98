#include "ui/dvInsertTable.h"

#include <algorithm>
#include <initializer_list>

#include "engine_proxy.h"
#include "ui/dvButtonWidget.h"
#include "ui/dvFormatControls.h"
#include "ui/dvIME.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"

namespace {

constexpr int kStartSize = 2;

}  // namespace

dvInsertTable::~dvInsertTable() { dvInsertTable::Destroy(); }

void dvInsertTable::Destroy()
{
    for (dvEditTextWidget* field : {columns_, rows_}) {
        if (field != nullptr) {
            field->SetOnEditEventListener(nullptr);
        }
    }
    columns_ = rows_ = nullptr;
    grid_ = nullptr;
    dvFormatForm::Destroy();
}

int dvInsertTable::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1 || GetView() == nullptr) {
        return 0;
    }
    dvViewGroup* content = ContentGroup();
    grid_ =
        content != nullptr ? dynamic_cast<dvGridView*>(content->FindViewGroupById("gridview_inserttable")) : nullptr;
    columns_ = dynamic_cast<dvEditTextWidget*>(Content("edittext_colums"));
    rows_ = dynamic_cast<dvEditTextWidget*>(Content("edittext_rows"));
    if (grid_ == nullptr || columns_ == nullptr || rows_ == nullptr) {
        return 0;
    }
    uint32_t gridRows = 1, gridColumns = 1;
    grid_->GetGridInfo(gridRows, gridColumns);
    gridRows_ = static_cast<int>(gridRows);
    gridColumns_ = static_cast<int>(gridColumns);
    for (dvWidget* item = grid_->GetFirstWidget(); item != nullptr; item = item->GetNextWidget()) {
        item->SetOnTouchListener(&gridTouch_);
    }
    for (dvEditTextWidget* field : {columns_, rows_}) {
        dvFormat::MakeNumeric(field, kMinimum, kMaximum, this);
    }
    ListenTo({});
    SelectGrid(kStartSize - 1, kStartSize - 1, true);
    return 1;
}

void dvInsertTable::SelectGrid(int column, int row, bool setFields)
{
    for (dvWidget* item = grid_->GetFirstWidget(); item != nullptr; item = item->GetNextWidget()) {
        item->SetSelect(0);
    }
    const int lastColumn = std::max(0, std::min(column, gridColumns_ - 1));
    const int lastRow = std::max(0, std::min(row, gridRows_ - 1));
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c <= lastColumn; ++c) {
            if (dvGridItemWidget* item = grid_->FindWidgetByItemPosition(static_cast<uint32_t>(c + r * gridColumns_))) {
                item->SetSelect(1);
            }
        }
    }
    if (setFields) {
        // The fields say the size chosen on the grid, not the one asked for past its edge.
        dvFormat::WriteNumber(columns_, lastColumn + 1);
        dvFormat::WriteNumber(rows_, lastRow + 1);
    }
    EnableOk(true);
}

int dvInsertTable::SelectUpTo(const dvWidget& item)
{
    if (item.GetType() != kDvGridItemWidget) {
        return 0;
    }
    const int position = static_cast<const dvGridItemWidget&>(item).GetItemPosition();
    SelectGrid(position % gridColumns_, position / gridColumns_, true);
    return 1;
}

void dvInsertTable::EnableOk(bool enable)
{
    dvViewGroup* buttons = GetView()->FindViewGroupById("ok_cancel_view");
    if (dvWidget* ok = buttons != nullptr ? buttons->FindWidgetById("ok") : nullptr) {
        ok->SetEnable(enable ? 1 : 0);
    }
}

bool dvInsertTable::FieldsFilled() const { return columns_->GetEditTextLen() > 0 && rows_->GetEditTextLen() > 0; }

int dvInsertTable::SizeIn(const dvEditTextWidget* field) { return std::max(kMinimum, dvFormat::NumberIn(field)); }

int dvInsertTable::OnAfterTextChange(dvEditTextWidget*)
{
    if (FieldsFilled()) {
        SelectGrid(SizeIn(columns_) - 1, SizeIn(rows_) - 1, false);
        return 1;
    }
    for (dvWidget* item = grid_->GetFirstWidget(); item != nullptr; item = item->GetNextWidget()) {
        item->SetSelect(0);
    }
    EnableOk(false);
    return 1;
}

int dvInsertTable::OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE)
{
    dvFormat::ToastRange(kMinimum, kMaximum, 0);
    return 1;
}

int dvInsertTable::OnWidgetClicked(const dvWidget& widget)
{
    // A disabled button's click (an empty field) is not an answer.
    if (widget.IsID("ok") && !FieldsFilled()) {
        return 1;
    }
    return dvFormatForm::OnWidgetClicked(widget);
}

void dvInsertTable::Apply()
{
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->CreateTable(SizeIn(rows_), SizeIn(columns_), 0);
    }
    if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
        frame->SendMessage(dvIME::kShowKeypad, 0, 0);
    }
}
