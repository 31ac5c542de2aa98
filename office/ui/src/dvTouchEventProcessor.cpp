#include "ui/dvTouchEventProcessor.h"

#include "ui/dvLayout.h"
#include "ui/dvWidget.h"

namespace {

using Type = dvTouchEventInfo::E_TOUCH_TYPE;

}  // namespace

template <class Step>
int dvTouchEventProcessor::Walk(Step step)
{
    for (dvLayout* layout = root_; layout != nullptr;) {
        int consumed = 0;
        dvWidget* widget = step(layout, consumed);
        if (consumed != 0) {
            return 1;
        }
        if (widget == nullptr) {
            break;
        }
        layout = widget->GetChildLayout();
    }
    return 0;
}

dvWidget* dvTouchEventProcessor::FindWidgetByPos(dvLayout* layout, int x, int y, unsigned char descend)
{
    dvWidget* outer = layout != nullptr ? layout->FindWidgetByPos(x, y) : nullptr;
    if (descend != 0 && outer != nullptr && outer->GetChildLayout() != nullptr) {
        dvWidget* inner = FindWidgetByPos(outer->GetChildLayout(), x, y, descend);
        if (inner != nullptr && inner->IsFocusable()) {
            return inner;
        }
    }
    return outer;
}

dvWidget* dvTouchEventProcessor::FindTouchCaptureWidget(dvLayout* layout, unsigned char)
{
    return layout != nullptr ? layout->FindTouchCaptureWidget() : nullptr;
}

void dvTouchEventProcessor::UpdateFocusedWidget(dvLayout* layout, dvWidget* touched)
{
    dvWidget* focused = layout->GetFocusedWidget();
    if (focused != nullptr && focused != touched) {
        focused->OnTouchOut();
        if (!focused->IsFocused()) {
            layout->SetFocusedWidget(nullptr);
        }
    }
    if (touched != nullptr && touched != focused) {
        touched->OnTouchIn();
        if (touched->IsFocused()) {
            layout->SetFocusedWidget(touched);
        }
    }
    if (touched != nullptr) {
        layout->SetLastTouchWidget(touched);
    }
}

dvWidget* dvTouchEventProcessor::OnTouchDown(dvLayout* layout, int x, int y)
{
    const dvTouchEventInfo info(dvTouchEventInfo::kTouchDown, x, y);
    const bool dragging = layout->GetDragWidget() != nullptr;
    dvWidget* target = FindWidgetByPos(layout, x, y, dragging ? 0 : 1);
    UpdateFocusedWidget(layout, target);
    if (dragging) {
        layout->OnTouchDown(info, target);
        return nullptr;
    }
    if (target != nullptr) {
        target->OnTouchDown(info);
    }
    return target;
}

dvWidget* dvTouchEventProcessor::MoveOrRelease(dvLayout* layout, Type type, int x, int y, int& consumed)
{
    const dvTouchEventInfo info(type, x, y);
    const bool dragging = layout->GetDragWidget() != nullptr;
    const unsigned char descend = dragging ? 0 : 1;
    dvWidget* target = FindTouchCaptureWidget(layout, descend);
    if (target == nullptr) {
        target = FindWidgetByPos(layout, x, y, descend);
    }
    UpdateFocusedWidget(layout, type == dvTouchEventInfo::kTouchMove ? target : nullptr);
    if (dragging) {
        (type == dvTouchEventInfo::kTouchMove ? layout->OnTouchMove(info, target) : layout->OnTouchUp(info, target));
        consumed = 1;
        return target;
    }
    if (target != nullptr) {
        (type == dvTouchEventInfo::kTouchMove ? target->OnTouchMove(info) : target->OnTouchUp(info));
    }
    return target;
}

dvWidget* dvTouchEventProcessor::OnTouchMove(dvLayout* layout, int x, int y, int& consumed)
{
    return MoveOrRelease(layout, dvTouchEventInfo::kTouchMove, x, y, consumed);
}

dvWidget* dvTouchEventProcessor::OnTouchUp(dvLayout* layout, int x, int y, int& consumed)
{
    return MoveOrRelease(layout, dvTouchEventInfo::kTouchUp, x, y, consumed);
}

dvWidget* dvTouchEventProcessor::OnSingleTouch(dvLayout* layout, int x, int y, int& consumed)
{
    dvWidget* target = FindWidgetByPos(layout, x, y, 1);
    if (target != nullptr && target->OnSingleTouch(dvTouchEventInfo(dvTouchEventInfo::kSingleTouch, x, y)) != 0) {
        consumed = 1;
    }
    return target;
}

dvWidget* dvTouchEventProcessor::OnLongTouchDown(dvLayout* layout, int x, int y, int& consumed)
{
    dvWidget* target = FindWidgetByPos(layout, x, y, 1);
    if (target != nullptr && target->OnLongTouchDown(dvTouchEventInfo(dvTouchEventInfo::kLongTouch, x, y)) != 0) {
        consumed = 1;
    }
    return target;
}

dvWidget* dvTouchEventProcessor::OnDoubleTouch(dvLayout* layout, int x, int y)
{
    dvWidget* target = FindWidgetByPos(layout, x, y, 1);
    if (target != nullptr) {
        target->OnDoubleTouch(dvTouchEventInfo(dvTouchEventInfo::kDoubleTouch, x, y));
    }
    return target;
}

dvWidget* dvTouchEventProcessor::OnMultiTouch(dvLayout* layout, Type type, int x0, int y0, int x1, int y1)
{
    dvWidget* capture = FindTouchCaptureWidget(layout, 1);
    dvWidget* first = FindWidgetByPos(layout, x0, y0, 1);
    dvWidget* second = FindWidgetByPos(layout, x1, y1, 1);
    if (type == dvTouchEventInfo::kMultiTouchUp && capture == nullptr && (first != second || first == nullptr)) {
        UpdateFocusedWidget(layout, nullptr);
    }
    dvWidget* target = capture != nullptr ? capture : first != nullptr ? first : second;
    if (target == nullptr) {
        return nullptr;
    }
    const dvTouchEventInfo info(type, x0, y0, x1, y1);
    switch (type) {
        case dvTouchEventInfo::kMultiTouchDown: target->OnMultiTouchDown(info); break;
        case dvTouchEventInfo::kMultiTouchMove: target->OnMultiTouchMove(info); break;
        default: target->OnMultiTouchUp(info); break;
    }
    return target;
}

int dvTouchEventProcessor::OnTouchDown(int x, int y)
{
    Walk([&](dvLayout* layout, int&) { return OnTouchDown(layout, x, y); });
    return 0;
}

int dvTouchEventProcessor::OnTouchMove(int x, int y)
{
    return Walk([&](dvLayout* layout, int& consumed) { return OnTouchMove(layout, x, y, consumed); });
}

int dvTouchEventProcessor::OnTouchUp(int x, int y)
{
    return Walk([&](dvLayout* layout, int& consumed) { return OnTouchUp(layout, x, y, consumed); });
}

int dvTouchEventProcessor::OnSingleTouch(int x, int y)
{
    return Walk([&](dvLayout* layout, int& consumed) { return OnSingleTouch(layout, x, y, consumed); });
}

int dvTouchEventProcessor::OnLongTouchDown(int x, int y)
{
    return Walk([&](dvLayout* layout, int& consumed) { return OnLongTouchDown(layout, x, y, consumed); });
}

int dvTouchEventProcessor::OnDoubleTouch(int x, int y)
{
    Walk([&](dvLayout* layout, int&) { return OnDoubleTouch(layout, x, y); });
    return 0;
}

int dvTouchEventProcessor::OnMultiTouchDown(int x0, int y0, int x1, int y1)
{
    Walk([&](dvLayout* l, int&) { return OnMultiTouch(l, dvTouchEventInfo::kMultiTouchDown, x0, y0, x1, y1); });
    return 0;
}

int dvTouchEventProcessor::OnMultiTouchMove(int x0, int y0, int x1, int y1)
{
    Walk([&](dvLayout* l, int&) { return OnMultiTouch(l, dvTouchEventInfo::kMultiTouchMove, x0, y0, x1, y1); });
    return 0;
}

int dvTouchEventProcessor::OnMultiTouchUp(int x0, int y0, int x1, int y1)
{
    Walk([&](dvLayout* l, int&) { return OnMultiTouch(l, dvTouchEventInfo::kMultiTouchUp, x0, y0, x1, y1); });
    return 0;
}
