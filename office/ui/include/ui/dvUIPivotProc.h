// The turn of the screen applied to what exists: windows, layouts and widgets take the
// geometry, alignment, text attributes and pictures of the new orientation's records,
// children matched by id and type. Nothing is rebuilt; what matches nothing stays as it is.
// Each answers 1 when it turned something, 0 when a manager, layout or record was missing.
#pragma once

#include <cstdint>

#include "ui/dvObjectData.h"
#include "ui/dvUnit.h"

class dvButtonWidget;
class dvLayout;
class dvTextWidget;
class dvViewGroup;
class dvWidget;

class dvUIPivotProc {
public:
    // The group with the record of its layout's id in the current orientation.
    static int Pivot(dvViewGroup* group);
    // The group's window fills its parent's area, its layout turns there, and the window
    // takes the layout's new box.
    static int Pivot(dvViewGroup* group, dvViewGroupData* record);
    // The widget's child layout within the widget's rectangle.
    static int Pivot(dvWidget* widget, dvViewGroupData* record);
    static int PivotByOffset(dvWidget* widget, uint32_t offset);
    // By the record's kind: fixed layouts, scroll views, combo boxes and grids, tab views and
    // lists; 0 for any other kind. A null layout is the group's.
    static int PivotLayout(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group);
};

class dvFixedLayoutPivotProc {
public:
    static int Pivot(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group);
    // Each state's drawable when the record has one; the colours stay.
    static void SetDrawData(dvLayout* layout, dvViewGroupData* record);
    static int PivotChild(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group);
};

class dvListViewPivotProc {
public:
    static int Pivot(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group);
    // Each state's drawable when the record has one, and its colour unless it is none.
    static void SetDrawData(dvLayout* layout, dvViewGroupData* record);
    // The rows keep their order, stacked again from the top.
    static int PivotChild(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group);
};

class dvTabViewPivotProc {
public:
    static int Pivot(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group);
    static void SetDrawData(dvLayout* layout, dvViewGroupData* record);
    // The strip, the separator and the content groups as the tab view builds them, then the
    // contents by their own ids.
    static int PivotChild(dvLayout* layout, dvViewGroupData* record, dvViewGroup* group);
};

class dvWidgetPivotProc {
public:
    // The record's kind part and box on the widget, laid out in `rect`, its child layout
    // turned; a focused widget other than an edit field loses its focus and pending press.
    static int Pivot(dvWidget* widget, const dvRect& rect, dvWidgetData* record);
    static void PivotTextWidget(dvWidget* widget, dvWidgetData* record);
    static void PivotButtonWidget(dvWidget* widget, dvWidgetData* record);
    static void PivotToggleButtonWidget(dvWidget* widget, dvWidgetData* record);
    static void PivotRadioButtonWidget(dvWidget* widget, dvWidgetData* record);
    static void PivotCheckBoxWidget(dvWidget* widget, dvWidgetData* record);
    static void PivotEditTextWidget(dvWidget* widget, dvWidgetData* record);
    static void PivotImageWidget(dvWidget* widget, dvWidgetData* record);
    static void PivotAniImageWidget(dvWidget* widget, dvWidgetData* record);
    static void PivotTabItemWidget(dvWidget* widget, dvWidgetData* record);
    static void PivotGridItemWidget(dvWidget* widget, dvWidgetData* record);
    // Margins, size and each state's drawable the record has; colours, texts, visibility
    // and the enabled state stay.
    static void PivotWidget(dvWidget* widget, dvWidgetData* record);
    static void SetDrawData(dvWidget* widget, dvWidgetData* record);
    static int PivotChildLayout(dvWidget* widget, dvWidgetData* record);
};
