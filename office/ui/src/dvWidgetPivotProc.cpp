#include "ui/dvButtonWidget.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvImageWidget.h"
#include "ui/dvTextWidget.h"
#include "ui/dvUIPivotProc.h"
#include "ui/dvWidget.h"
#include "ui/dvWidgetBuilder.h"

int dvWidgetPivotProc::Pivot(dvWidget* widget, const dvRect& rect, dvWidgetData* record)
{
    if (widget == nullptr || record == nullptr) {
        return 0;
    }
    switch (record->type) {
        case kDvTextWidget: PivotTextWidget(widget, record); break;
        case kDvButtonWidget: PivotButtonWidget(widget, record); break;
        case kDvToggleButtonWidget: PivotToggleButtonWidget(widget, record); break;
        case kDvRadioButtonWidget: PivotRadioButtonWidget(widget, record); break;
        case kDvCheckBoxWidget: PivotCheckBoxWidget(widget, record); break;
        case kDvEditTextWidget: PivotEditTextWidget(widget, record); break;
        case kDvImageWidget: PivotImageWidget(widget, record); break;
        case kDvAniImageWidget: PivotAniImageWidget(widget, record); break;
        case kDvTabItemWidget: PivotTabItemWidget(widget, record); break;
        case kDvGridItemWidget: PivotGridItemWidget(widget, record); break;
        default: PivotWidget(widget, record); break;
    }
    widget->UpdateLayout(rect);
    PivotChildLayout(widget, record);
    // A press under way when the screen turned must not fire on the moved widget.
    if (widget->IsFocused() && widget->GetType() != kDvEditTextWidget) {
        widget->SetFocus(0);
        widget->SetPerformAction(0);
    }
    return 1;
}

void dvWidgetPivotProc::PivotTextWidget(dvWidget* widget, dvWidgetData* record)
{
    if (auto* text = dynamic_cast<dvTextWidget*>(widget)) {
        dvWidgetBuilder::SetTextAttributes(text, static_cast<dvTextWidgetData*>(record)->text);
    }
    PivotWidget(widget, record);
}

void dvWidgetPivotProc::PivotButtonWidget(dvWidget* widget, dvWidgetData* record) { PivotTextWidget(widget, record); }

void dvWidgetPivotProc::PivotToggleButtonWidget(dvWidget* widget, dvWidgetData* record)
{
    if (auto* toggle = dynamic_cast<dvToggleButtonWidget*>(widget)) {
        dvWidgetBuilder::SetToggleAttributes(toggle, static_cast<dvToggleButtonWidgetData*>(record)->part);
    }
    PivotButtonWidget(widget, record);
}

void dvWidgetPivotProc::PivotRadioButtonWidget(dvWidget* widget, dvWidgetData* record)
{
    PivotToggleButtonWidget(widget, record);
}

void dvWidgetPivotProc::PivotCheckBoxWidget(dvWidget* widget, dvWidgetData* record)
{
    PivotToggleButtonWidget(widget, record);
}

// The field keeps what was typed: only its line count and its text part turn.
void dvWidgetPivotProc::PivotEditTextWidget(dvWidget* widget, dvWidgetData* record)
{
    if (auto* edit = dynamic_cast<dvEditTextWidget*>(widget)) {
        edit->SetMaxLine(static_cast<dvEditTextWidgetData*>(record)->part.maxLines);
    }
    PivotTextWidget(widget, record);
}

void dvWidgetPivotProc::PivotImageWidget(dvWidget* widget, dvWidgetData* record) { PivotWidget(widget, record); }

void dvWidgetPivotProc::PivotAniImageWidget(dvWidget* widget, dvWidgetData* record) { PivotWidget(widget, record); }

void dvWidgetPivotProc::PivotTabItemWidget(dvWidget* widget, dvWidgetData* record)
{
    if (auto* tab = dynamic_cast<dvTabItemWidget*>(widget)) {
        dvWidgetBuilder::SetTabIconAttributes(tab, static_cast<dvTabItemWidgetData*>(record)->part);
    }
    PivotButtonWidget(widget, record);
}

void dvWidgetPivotProc::PivotGridItemWidget(dvWidget* widget, dvWidgetData* record)
{
    if (auto* item = dynamic_cast<dvGridItemWidget*>(widget)) {
        const dvBox& p = static_cast<dvGridItemWidgetData*>(record)->part.itemPadding;
        item->SetItemPadding(p.left, p.top, p.right, p.bottom);
    }
    PivotWidget(widget, record);
}

void dvWidgetPivotProc::PivotWidget(dvWidget* widget, dvWidgetData* record)
{
    const dvWidgetData::Fields& f = record->widget;
    widget->SetMargin(f.marginLeft, f.marginTop, f.marginRight, f.marginBottom);
    widget->SetWidth(f.width);
    widget->SetHeight(f.height);
    SetDrawData(widget, record);
}

void dvWidgetPivotProc::SetDrawData(dvWidget* widget, dvWidgetData* record)
{
    for (int state = 0; state < kDvStateCount; ++state) {
        const dvDrawable drawable = dvWidgetBuilder::DrawableAt(record->widget.drawable[state]);
        if (drawable.kind != kDvDrawableNone) {
            widget->SetDrawRes(state, drawable);
        }
    }
}

int dvWidgetPivotProc::PivotChildLayout(dvWidget* widget, dvWidgetData* record)
{
    return record->widget.childLayout != 0 ? dvUIPivotProc::PivotByOffset(widget, record->widget.childLayout) : 0;
}
