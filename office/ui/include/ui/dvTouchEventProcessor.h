// A view group's touch events delivered to the widgets of its layout: the target found at
// the point, down through complex widgets' child layouts, with the focused and last-touched
// widgets kept up to date, touch capture and a drag in progress honoured.
#pragma once

#include "ui/dvTouchEventInfo.h"

class dvLayout;
class dvWidget;

class dvTouchEventProcessor {
public:
    explicit dvTouchEventProcessor(dvLayout* root) : root_(root) {}

    // 1 when the event was consumed (press, double tap and two-finger events never are).
    int OnTouchDown(int x, int y);
    int OnTouchMove(int x, int y);
    int OnTouchUp(int x, int y);
    int OnSingleTouch(int x, int y);
    int OnLongTouchDown(int x, int y);
    int OnDoubleTouch(int x, int y);
    int OnMultiTouchDown(int x0, int y0, int x1, int y1);
    int OnMultiTouchMove(int x0, int y0, int x1, int y1);
    int OnMultiTouchUp(int x0, int y0, int x1, int y1);

    // One layout's step: the widget that received the event, or null.
    dvWidget* OnTouchDown(dvLayout* layout, int x, int y);
    dvWidget* OnTouchMove(dvLayout* layout, int x, int y, int& consumed);
    dvWidget* OnTouchUp(dvLayout* layout, int x, int y, int& consumed);
    dvWidget* OnSingleTouch(dvLayout* layout, int x, int y, int& consumed);
    dvWidget* OnLongTouchDown(dvLayout* layout, int x, int y, int& consumed);
    dvWidget* OnDoubleTouch(dvLayout* layout, int x, int y);
    dvWidget* OnMultiTouch(dvLayout* layout, dvTouchEventInfo::E_TOUCH_TYPE type, int x0, int y0, int x1, int y1);

    // The topmost visible widget at the point; with `descend`, a focusable widget under the
    // point in its child layout instead.
    static dvWidget* FindWidgetByPos(dvLayout* layout, int x, int y, unsigned char descend);
    static dvWidget* FindTouchCaptureWidget(dvLayout* layout, unsigned char descend);
    // The old focused widget told it is left, the touched one that it is entered.
    static void UpdateFocusedWidget(dvLayout* layout, dvWidget* touched);

private:
    // Runs `step` from the root down the child layouts of the widgets that got the event.
    template <class Step>
    int Walk(Step step);
    dvWidget* MoveOrRelease(dvLayout* layout, dvTouchEventInfo::E_TOUCH_TYPE type, int x, int y, int& consumed);

    dvLayout* root_;
};
