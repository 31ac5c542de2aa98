#include "ui/dvColorSelectorDialog.h"

#include <cstdio>
#include <new>

#include "ui/dvColorPickerDialog.h"
#include "ui/dvFormatControls.h"
#include "ui/dvOpenCreated.h"
#include "ui_strings.h"

namespace {

bool InTable(long colour)
{
    for (const auto& row : dvColorSelectorDialog::COLOR_TABLE) {
        for (const uint32_t cell : row) {
            if (static_cast<long>(cell) == colour) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

dvColorSelectorDialog::dvColorSelectorDialog(unsigned char mode, long colour)
    : mode_(mode), marked_(InTable(colour) ? static_cast<uint32_t>(colour) : COLOR_TABLE[0][0])
{}

dvColorSelectorDialog* dvColorSelectorDialog::open(dvViewGroup* parent, unsigned char mode, long colour,
                                                   const char* titleId)
{
    const uint16_t* title = ui_strings::Get(titleId);
    if (title == nullptr) {
        return nullptr;
    }
    dvColorSelectorDialog* selector =
        dvOpenCreated(new (std::nothrow) dvColorSelectorDialog(mode, colour), parent, title);
    if (selector != nullptr) {
        selector->SetPopupEventListener(parent);
    }
    return selector;
}

dvColorSelectorDialog::~dvColorSelectorDialog() { dvColorSelectorDialog::Destroy(); }

void dvColorSelectorDialog::Destroy()
{
    if (picker_ != nullptr) {
        picker_->SetPopupEventListener(nullptr);
        picker_->SetOnDismissListener(nullptr);
        picker_->Close();
        picker_ = nullptr;
    }
    markedCell_ = nullptr;
    dvPopupWindow::Destroy();
}

void dvColorSelectorDialog::CellId(int row, int column, char (&id)[16])
{
    std::snprintf(id, sizeof id, "color_%d_%d", row, column);
}

int dvColorSelectorDialog::Create(dvViewGroup* parent, const uint16_t* title)
{
    const char* layout = mode_ == kModeWithNone ? "dvFontColorSelectorDialog" : "dvColorSelectorDialog";
    if (dvPopupWindow::Create(parent, layout, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    parent_ = parent;
    for (int k = 0; title != nullptr && title[k] != 0 && k < kTitleUnits; ++k) {
        title_[k] = title[k];
    }
    if (dvViewGroup* bar = GetView()->FindViewGroupById("popup_title_layout")) {
        dvFormat::ShowText(bar->FindWidgetById("popupname"), title_);
        if (dvWidget* close = bar->FindWidgetById("popup_close_button")) {
            close->SetOnClickListener(this);
        }
    }
    if (dvWidget* more = GetView()->FindWidgetById("more")) {
        more->SetOnClickListener(this);
    }
    SetColors();
    return 1;
}

void dvColorSelectorDialog::SetColors()
{
    dvViewGroup* content = GetView() != nullptr ? GetView()->FindViewGroupById("content") : nullptr;
    if (content == nullptr) {
        return;
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            char id[16];
            CellId(row + 1, column + 1, id);
            dvWidget* cell = content->FindWidgetById(id);
            if (cell == nullptr) {
                continue;
            }
            dvWidget* swatch = cell->FindWidgetById("color");
            if (swatch == nullptr) {
                return;
            }
            const uint32_t colour = COLOR_TABLE[row][column];
            if (colour == marked_ && markedCell_ == nullptr) {
                markedCell_ = cell;
            }
            cell->SetSelect(cell == markedCell_ ? 1 : 0);
            dvFormat::SetColour(swatch, colour, dvFormat::kNormalFocusedDisabled);
            dvFormat::KeepAnswer(*cell, static_cast<long>(colour));
            cell->SetOnClickListener(this);
        }
    }
    dvWidget* none = mode_ == kModeWithNone ? content->FindWidgetById("color_transparent") : nullptr;
    if (none != nullptr) {
        dvFormat::SetDrawable(none->FindWidgetById("color"), dvFormat::kTransparency, dvFormat::kNormalFocusedDisabled);
        dvFormat::KeepAnswer(*none, dvFormat::kNoColour);
        none->SetOnClickListener(this);
    }
}

void dvColorSelectorDialog::OpenPicker()
{
    if (picker_ != nullptr) {
        return;
    }
    auto* picker = new (std::nothrow) dvColorPickerDialog;
    if (picker == nullptr || picker->Create(parent_, title_) != 1) {
        delete picker;
        return;
    }
    picker_ = picker;
    pickerAnswered_ = false;
    picker_->SetPopupEventListener(this);
    picker_->SetOnDismissListener(this);
    picker_->ShowWindow(1, 1);
    ShowWindow(0, 0);
}

int dvColorSelectorDialog::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("more")) {
        OpenPicker();
    } else if (widget.IsID("popup_close_button")) {
        CloseNegative(widget);
    } else {
        ClosePositive(widget);
    }
    return 1;
}

// The picker is still there until it goes (its close is deferred): it is let go then.
int dvColorSelectorDialog::OnPopupPositive(const dvWidget& button)
{
    pickerAnswered_ = true;
    ClosePositive(button);
    return 1;
}

int dvColorSelectorDialog::OnPopupNegative(const dvWidget& button)
{
    pickerAnswered_ = true;
    CloseNegative(button);
    return 1;
}

void dvColorSelectorDialog::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group != picker_) {
        return;
    }
    picker_ = nullptr;
    // A picker gone without an answer (a touch beside it) leaves nothing to choose in.
    if (!pickerAnswered_) {
        Close();
    }
}
