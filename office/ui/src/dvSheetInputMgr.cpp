#include "ui/dvSheetInputMgr.h"

#include <algorithm>
#include <cstring>

#include "common/tqWString.h"
#include "common/tqcCString.h"
#include "engine_proxy.h"
#include "ui/dvDrawable.h"
#include "ui/dvFileUtils.h"
#include "ui/dvObjectData.h"
#include "ui/dvSheetRecords.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"
#include "ui/mfWindow.h"

namespace {

constexpr int kUtf8CodePage = 51;
constexpr uint32_t kUnfilledCellWhite = 0xFFFFFF;
constexpr uint32_t kUnboundedMargin = 0xffff;

}  // namespace

dvSheetInputMgr::dvSheetInputMgr(dvSheetInputHost* host) : host_(host), engine_(ui_engine::Proxy()) {}

void dvSheetInputMgr::Create(dvEditTextWidget* functionField, dvEditTextWidget* cellField)
{
    function_ = functionField;
    cell_ = cellField;
    if (function_ != nullptr) {
        function_->SetEditWidgetStyle(kFunctionStyle);
    }
    for (dvEditTextWidget* field : {function_, cell_}) {
        if (field != nullptr) {
            field->SetOnEditEventListener(this);
            field->SetOnClickListener(this);
        }
    }
}

void dvSheetInputMgr::SetEditMode(int32_t mode, int clear) { mode_ = clear == 0 ? mode : mode_ & ~mode; }

void dvSheetInputMgr::FocusEngineUnlessEditing()
{
    const bool editing = (function_ != nullptr && function_->IsFocused()) || (cell_ != nullptr && cell_->IsFocused());
    if (!editing && engine_ != nullptr) {
        engine_->SheetFocus();
    }
}

void dvSheetInputMgr::ActivateFunctionEdit(unsigned char showCellField)
{
    FocusEngineUnlessEditing();
    if (showCellField != 0 && cell_ != nullptr && !cell_->IsVisible()) {
        ShowlineCellEdit(1);
    }
    if (function_ != nullptr) {
        function_->SetFocus(1);
    }
    mode_ = kEditInField;
}

void dvSheetInputMgr::ActivateInlineCellEdit()
{
    FocusEngineUnlessEditing();
    if (cell_ == nullptr) {
        return;
    }
    if (!cell_->IsVisible()) {
        InitInlineCelldata();
    }
    mode_ = kEditInCell;
    cell_->SetVisible(1);
    cell_->SetFocus(1);
}

int dvSheetInputMgr::OnWidgetClicked(const dvWidget& widget)
{
    if (function_ != nullptr && &widget == function_ && !function_->IsFocused()) {
        ActivateFunctionEdit(0);
    } else if (cell_ != nullptr && &widget == cell_ && !cell_->IsFocused()) {
        ActivateInlineCellEdit();
    }
    return 1;
}

void dvSheetInputMgr::DeactivateInlineCellEdit()
{
    if (cell_ == nullptr) {
        return;
    }
    cell_->SetFocus(0);
    cell_->DeleteCharData();
    cell_->SetVisible(0);
}

void dvSheetInputMgr::DeactivetaeFunctionEdit()
{
    if (function_ != nullptr) {
        function_->SetFocus(0);
    }
}

void dvSheetInputMgr::DeactivateEditMode()
{
    DeactivateInlineCellEdit();
    DeactivetaeFunctionEdit();
    if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
        frame->PostMessage(dvEditTextWidget::kHideKeypadMessage, 0, 0);
    }
}

void dvSheetInputMgr::Done(int escape)
{
    if (engine_ != nullptr) {
        engine_->SheetInputField(escape != 0 ? kInputEscape : kInputEnter);
    }
    DeactivateEditMode();
}

void dvSheetInputMgr::ShowlineCellEdit(unsigned char visible)
{
    if (cell_ == nullptr) {
        return;
    }
    InitInlineCelldata();
    cell_->SetVisible(visible != 0 ? 1 : 0);
}

int dvSheetInputMgr::CellTextSize(int32_t points, int zoom)
{
    const float size =
        (static_cast<float>(points) * 20.0F * 200.0F * static_cast<float>(zoom) * 10.0F / 144000.0F + 5.0F) / 10.0F;
    return std::max(static_cast<int>(size), kMinimumTextSize);
}

void dvSheetInputMgr::InitInlineCelldata()
{
    if (cell_ == nullptr) {
        return;
    }
    _tagEV_SHEET_CELL_INFO cellRecord{};
    _tagEV_SHEET_FORMAT_INFO formatRecord{};
    int zoom = 100;
    if (engine_ != nullptr) {
        engine_->GetCellInfo(&cellRecord);
        engine_->GetFormatInfo(&formatRecord);
        zoom = engine_->GetCurrentZoom();
    }
    const dvSheetCellFields cellInfo = dvSheetCellFields::From(cellRecord);
    const dvSheetFormatFields format = dvSheetFormatFields::From(formatRecord);
    const int left = cellInfo.activeRect[0], top = cellInfo.activeRect[1];
    const int width = std::max(cellInfo.activeRect[2] - left, 0);
    const int height = std::max(cellInfo.activeRect[3] - top, 0);
    cell_->SetWidth(static_cast<unsigned>(width));
    cell_->SetTextWidth(static_cast<unsigned>(width));
    cell_->SetHeight(static_cast<unsigned>(height));
    cell_->SetTextHeight(static_cast<unsigned>(height));
    cell_->SetMinHeight(height);
    cell_->SetMargin(left, top, kUnboundedMargin, kUnboundedMargin);
    if (host_ != nullptr) {
        const dvRect content = host_->InputContentRect();
        cell_->SetMaxHeight(host_->InputToolbarTop() - content.top - top + 1);
        cell_->SetMaxWidth(content.right - left + 1);
    }
    cell_->RequestLayout();
    cell_->SetTextSize(static_cast<uint16_t>(CellTextSize(format.fontSize, zoom)));
    cell_->SetTextBold(format.bold);
    cell_->SetTextItalic(format.italic);
    const auto textColour = static_cast<uint32_t>(format.textColour);
    cell_->SetTextColor(kDvStateNormal, textColour);
    cell_->SetTextColor(kDvStateFocused, textColour);
    cell_->SetEditWidgetStyle(kCellStyle);
    cell_->SetTextAlign(0, 4);
    cell_->SetMaxLength(kEngineTextBytes);
    const uint32_t fill = format.fillColour == -1 ? kUnfilledCellWhite : static_cast<uint32_t>(format.fillColour);
    cell_->SetBGColor(kDvStateNormal, fill);
    cell_->SetBGColor(kDvStateFocused, fill);
    if (function_ != nullptr) {
        CopyText(*function_, *cell_);
    }
    for (int state : {kDvStateNormal, kDvStateDisabled, kDvStateFocused}) {
        cell_->SetDrawRes(state, dvDrawable{});
    }
}

void dvSheetInputMgr::SetInputFieldText(const char* utf8)
{
    tqWString wide;
    dvFileUtils::StringToWString(wide, utf8 != nullptr ? utf8 : "", kUtf8CodePage);
    static const uint16_t kEmpty[1] = {0};
    SetInputFieldText(wide.GetWStr() != nullptr ? wide.GetWStr() : kEmpty);
}

void dvSheetInputMgr::SetInputFieldText(const uint16_t* text)
{
    if (function_ == nullptr || text == nullptr) {
        return;
    }
    // The engine's text is no typing: the cell field follows it only while it is shown.
    mirroring_ = true;
    function_->SetEditText(text);
    mirroring_ = false;
    if (cell_ != nullptr && cell_->IsVisible()) {
        CopyText(*function_, *cell_);
    }
}

void dvSheetInputMgr::GetInputFieldText(char* out)
{
    if (out == nullptr) {
        return;
    }
    out[0] = '\0';
    if (function_ == nullptr || function_->GetEditTextLen() >= kTextUnits) {
        return;
    }
    function_->GetEditText(text_);
    tqcCString utf8;
    dvFileUtils::WStringToString(utf8, text_, kUtf8CodePage);
    const int length = std::min(utf8.GetLength(), kEngineTextBytes);
    std::memcpy(out, utf8.GetBuffer(), static_cast<size_t>(length));
    out[length] = '\0';
}

void dvSheetInputMgr::SetInputFieldSelection(int start, int end)
{
    if (function_ != nullptr) {
        function_->SetSelectRange(start, end);
    }
}

void dvSheetInputMgr::GetInputFieldSelection(int* start, int* end) const
{
    int first = 0, last = 0;
    if (function_ != nullptr) {
        function_->GetSelectRange(&first, &last);
        if (first == -1 && last == -1) {
            first = last = function_->GetCursorPos();
        }
    }
    if (first > last) {
        std::swap(first, last);
    }
    if (start != nullptr) {
        *start = first;
    }
    if (end != nullptr) {
        *end = last;
    }
}

void dvSheetInputMgr::CopyText(const dvEditTextWidget& from, dvEditTextWidget& to)
{
    if (from.GetEditTextLen() >= kTextUnits) {
        return;
    }
    from.GetEditText(text_);
    // The field written tells of its change too: that is no change of the user's to mirror.
    mirroring_ = true;
    to.SetEditText(text_);
    to.SetCursorPos(to.GetEditTextLen());
    mirroring_ = false;
}

int dvSheetInputMgr::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (edit == nullptr || function_ == nullptr || cell_ == nullptr || mirroring_) {
        return 0;
    }
    if (edit == function_) {
        if (!cell_->IsVisible()) {
            ShowlineCellEdit(1);
        }
        CopyText(*function_, *cell_);
    } else if (edit == cell_) {
        CopyText(*cell_, *function_);
    }
    return 1;
}
