// Widgets made from the pack's records: the kind's widget created, configured from its
// record (ids, box, states, texts, pictures), laid out in its parent and given its own child
// layout; and the layouts of widgets and lists made from layout records.
#pragma once

#include <cstdint>

#include "ui/dvDrawable.h"
#include "ui/dvObjectData.h"
#include "ui/dvUnit.h"

class dvAniImageWidget;
class dvButtonWidget;
class dvCheckBoxWidget;
class dvGridItemWidget;
class dvImageWidget;
class dvLayout;
class dvListView;
class dvRadioButtonWidget;
class dvTabItemWidget;
class dvTabView;
class dvTextWidget;
class dvToggleButtonWidget;
class dvViewGroup;
class dvWidget;
class dvEditTextWidget;

class dvWidgetBuilder {
public:
    // The widget of the record's kind, laid out in `parentRect`; null for a kind without one.
    static dvWidget* Build(const dvRect& parentRect, dvWidgetData* data, dvViewGroup* group = nullptr);

    static dvWidget* CreateTextWidget(dvWidgetData* data);
    static dvWidget* CreateButtonWidget(dvWidgetData* data);
    static dvWidget* CreateToggleButtonWidget(dvWidgetData* data);
    static dvWidget* CreateRadioButtonWidget(dvWidgetData* data);
    static dvWidget* CreateCheckBoxWidget(dvWidgetData* data);
    static dvWidget* CreateImageWidget(dvWidgetData* data);
    static dvWidget* CreateAniImageWidget(dvWidgetData* data);
    static dvWidget* CreateTabItemWidget(dvWidgetData* data);
    static dvWidget* CreateGridItemWidget(dvWidgetData* data);
    static dvWidget* CreateEditTextWidget(dvWidgetData* data);

    static void BuildWidget(dvWidget* widget, dvWidgetData* data);
    static void BuildTextWidget(dvTextWidget* widget, dvTextWidgetData* data);
    static void BuildButtonWidget(dvButtonWidget* widget, dvButtonWidgetData* data);
    static void BuildToggleButtonWidget(dvToggleButtonWidget* widget, dvToggleButtonWidgetData* data);
    static void BuildRadioButtonWidget(dvRadioButtonWidget* widget, dvRadioButtonWidgetData* data);
    static void BuildCheckBoxWidget(dvCheckBoxWidget* widget, dvCheckBoxWidgetData* data);
    static void BuildImageWidget(dvImageWidget* widget, dvImageWidgetData* data);
    static void BuildAniImageWidget(dvAniImageWidget* widget, dvAniImageWidgetData* data);
    static void BuildTabItemWidget(dvTabItemWidget* widget, dvTabItemWidgetData* data);
    static void BuildGridItemWidget(dvGridItemWidget* widget, dvGridItemWidgetData* data);
    // The record's text becomes the field's content.
    static void BuildEditTextWidget(dvEditTextWidget* widget, dvEditTextWidgetData* data);
    // The drawable at each state's offset (empty when absent) with the state's colour.
    static void SetDrawData(dvWidget* widget, dvWidgetData* data);
    static void SetChildLayoutData(dvWidget* widget, dvWidgetData* data);
    // The drawable at a pack offset; empty when the pack, its pictures or the record are missing.
    static dvDrawable DrawableAt(uint32_t offset);
    // A record's kind part on a widget, as built and as turned.
    static void SetTextAttributes(dvTextWidget* widget, const dvTextPart& part);
    static void SetToggleAttributes(dvToggleButtonWidget* widget, const dvTogglePart& part);
    static void SetTabIconAttributes(dvTabItemWidget* widget, const dvTabItemPart& part);
};

class dvUIBuilder {
public:
    // The group's window made in the parent's client area, its layout built from the record
    // (with the children of the layout it includes) and set; 0 when the window or the layout
    // could not be made.
    static int BuildByID(dvViewGroup* parent, dvViewGroup* group, const char* id);
    static int BuildByOffset(dvViewGroup* parent, dvViewGroup* group, uint32_t offset);
    static int Build(dvViewGroup* parent, dvViewGroup* group, dvViewGroupData* data);
    // The children of a layout record added to an existing layout, view-group children
    // becoming windows inside `parent`; 0 when the record is missing or of no layout kind.
    static int BuildByID(dvViewGroup* parent, dvLayout* layout, const char* id);
    static int BuildByOffset(dvViewGroup* parent, dvLayout* layout, uint32_t offset);
    static int Build(dvViewGroup* parent, dvLayout* layout, dvViewGroupData* data);
    static int BuildLayout(dvLayout* layout, const dvRect& rect, dvViewGroupData* data, dvViewGroup* group);
    // The view group of a layout kind; null for kinds without one.
    static dvViewGroup* CreateViewGroup(uint16_t type);
    static int BuildByID(dvWidget* widget, const char* id);
    static int BuildByOffset(dvWidget* widget, uint32_t offset);
    static int Build(dvWidget* widget, dvViewGroupData* data);
    // A new layout for a record of kinds 2 to 7; null for other kinds.
    static dvLayout* MakeLayout(const dvRect& rect, dvViewGroupData* data, dvViewGroup* group = nullptr);
    // A window of the record's kind built inside `parent` and appended to the layout; null
    // (and nothing kept) when it could not be built.
    static dvViewGroup* AddViewGroup(dvLayout* layout, dvViewGroup* parent, dvViewGroupData* data);
    // The tab item's content layout (at `offset`) as a hidden window in the tab view's
    // content group, named by the layout's id; 0 without the layout or the content group.
    static int BuildTabItem(dvTabView* view, dvTabItemWidget* item, unsigned long offset);
};

class dvListViewBuilder {
public:
    static dvLayout* Build(const dvRect& rect, dvListViewData* data, dvListView* list = nullptr);
    // The rows added to an existing layout, in its rectangle.
    static int Build(dvLayout* layout, const dvRect& rect, dvListViewData* data, dvListView* list);
    // The rows stacked from y = 0 (after the widgets already there), each followed by a
    // separator of the record's height and colour when that is not 0.
    static void BuildChild(dvLayout* layout, const dvRect& rect, dvListViewData* data);
    // The rows of the list layout with that id appended; the first new widget, or null.
    static dvWidget* BuildOneItem(dvLayout* layout, const dvRect& rect, const char* id);
};
