#include "ui/dvAlignment.h"

#include "engine/ev_comp_obj.h"
#include "engine_proxy.h"
#include "ui/dvSheetRecords.h"
#include "ui/dvWidget.h"

namespace {

constexpr const char* kHorizontalIds[3] = {"alignment_left", "alignment_center", "alignment_right"};
constexpr int16_t kHorizontalValues[3] = {265, 266, 267};
constexpr const char* kVerticalIds[3] = {"vertical_top", "vertical_middle", "vertical_bottom"};
constexpr int16_t kVerticalValues[3] = {269, 270, 271};

dvSheetFormatFields CellFormat()
{
    _tagEV_SHEET_FORMAT_INFO record{};
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->GetFormatInfo(&record);
    }
    return dvSheetFormatFields::From(record);
}

// Which of the row's three buttons `widget` is, or -1.
int PlaceIn(const char* const (&ids)[3], const dvWidget& widget)
{
    for (int k = 0; k < 3; ++k) {
        if (widget.IsID(ids[k])) {
            return k;
        }
    }
    return -1;
}

}  // namespace

int dvAlignment::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1 || GetView() == nullptr || GetContent() == nullptr) {
        return 0;
    }
    content_ = GetContent();
    const dvSheetFormatFields format = CellFormat();
    for (int k = 0; k < 3; ++k) {
        if (dvWidget* button = GetContent()->FindWidgetById(kHorizontalIds[k])) {
            button->SetSelect(format.horizontalAlign == kHorizontalValues[k] ? 1 : 0);
            button->SetOnClickListener(this);
        }
        if (dvWidget* button = GetContent()->FindWidgetById(kVerticalIds[k])) {
            button->SetSelect(format.verticalAlign == kVerticalValues[k] ? 1 : 0);
            button->SetOnClickListener(this);
        }
    }
    dvViewGroup* bar = GetView()->FindViewGroupById("ok_cancel_view");
    for (const char* id : {"ok", "cancel"}) {
        if (dvWidget* button = bar != nullptr ? bar->FindWidgetById(id) : nullptr) {
            button->SetOnClickListener(this);
        }
    }
    return 1;
}

int16_t dvAlignment::Chosen(const char* const (&ids)[3], const int16_t (&values)[3], int16_t current) const
{
    for (int k = 0; k < 3; ++k) {
        const dvWidget* button = content_ != nullptr ? content_->FindWidgetById(ids[k]) : nullptr;
        if (button != nullptr && button->IsSelected()) {
            return values[k];
        }
    }
    return current;
}

void dvAlignment::Choose(const dvWidget& widget)
{
    for (const auto* ids : {&kHorizontalIds, &kVerticalIds}) {
        if (PlaceIn(*ids, widget) < 0) {
            continue;
        }
        for (const char* id : *ids) {
            if (dvWidget* button = GetContent()->FindWidgetById(id)) {
                button->SetSelect(button == &widget ? 1 : 0);
            }
        }
    }
}

int dvAlignment::OnWidgetClicked(const dvWidget& widget)
{
    if (PlaceIn(kHorizontalIds, widget) >= 0 || PlaceIn(kVerticalIds, widget) >= 0) {
        Choose(widget);
        return 1;
    }
    if (widget.IsID("ok")) {
        // Read again: what the dialog did not choose stays as the cells have it now.
        const dvSheetFormatFields format = CellFormat();
        const int16_t horizontal = Chosen(kHorizontalIds, kHorizontalValues, format.horizontalAlign);
        const int16_t vertical = Chosen(kVerticalIds, kVerticalValues, format.verticalAlign);
        if (evCompInterface* engine = ui_engine::Proxy()) {
            engine->SetSheetAlignment(static_cast<uint16_t>(horizontal), static_cast<uint16_t>(vertical));
        }
        Close();
        return 1;
    }
    if (widget.IsID("cancel")) {
        Close();
        return 1;
    }
    return dvForm::OnWidgetClicked(widget);
}
