// The layouts of the view-group kinds made from their records: plain and scroll pages, combo
// boxes with their drop-down lists, grids and tab views. Each `Build` either makes a new layout
// laid out in `rect` or adds the children to an existing layout (in that layout's rectangle).
#pragma once

#include "ui/dvObjectData.h"
#include "ui/dvUnit.h"

class dvComboBox;
class dvGridView;
class dvLayout;
class dvTabView;
class dvViewGroup;

class dvFixedLayoutBuilder {
public:
    static dvLayout* Build(const dvRect& rect, dvViewGroupData* data, dvViewGroup* group);
    static int Build(dvLayout* layout, const dvRect& rect, dvViewGroupData* data, dvViewGroup* group);
    // Widget children appended in record order; view-group children become windows inside
    // `group` (skipped without one, deleted when they fail).
    static void BuildChild(dvLayout* layout, const dvRect& rect, dvViewGroupData* data, dvViewGroup* group);
    // Each state's drawable and background colour; nothing without the pack and its pictures.
    static void SetDrawData(dvLayout* layout, dvViewGroupData* data);
    // The record's box on a new layout laid out in `rect`, kept as its default.
    static dvLayout* NewLayout(const dvRect& rect, dvViewGroupData* data);
    // NewLayout, then `fill(layout)` adding the children; null when the heap refuses it.
    template <class Fill>
    static dvLayout* NewLayoutWith(const dvRect& rect, dvViewGroupData* data, Fill fill)
    {
        dvLayout* layout = data != nullptr ? NewLayout(rect, data) : nullptr;
        if (layout != nullptr) {
            fill(layout);
        }
        return layout;
    }
};

class dvComboBoxBuilder {
public:
    static dvLayout* Build(const dvRect& rect, dvComboBoxData* data, dvComboBox* combo);
    static int Build(dvLayout* layout, const dvRect& rect, dvComboBoxData* data, dvComboBox* combo);
    // The button "combo" holding the value "combo.content" and the arrow "combo.dropdown";
    // nothing when the record includes a layout (that one supplies the content).
    static int BuildChild(dvLayout* layout, const dvRect& rect, dvComboBoxData* data);
    // The list of the record's rows right below the layout, twice its height, as a hidden
    // window beside the combo box; 0 when it could not be made.
    static int BuildList(dvLayout* layout, dvComboBoxData* data, dvComboBox* combo);
    static void SetDrawData(dvLayout* layout, dvComboBoxData* data) { dvFixedLayoutBuilder::SetDrawData(layout, data); }
};

class dvGridViewBuilder {
public:
    static dvLayout* Build(const dvRect& rect, dvGridViewData* data, dvGridView* grid);
    static int Build(dvLayout* layout, const dvRect& rect, dvGridViewData* data, dvGridView* grid);
    // Only the grid items among the children.
    static void BuildChild(dvLayout* layout, const dvRect& rect, dvGridViewData* data, dvGridView* grid);
    static void SetDrawData(dvLayout* layout, dvGridViewData* data) { dvFixedLayoutBuilder::SetDrawData(layout, data); }
};

class dvTabViewBuilder {
public:
    // Null without the tab view: its groups are windows inside it.
    static dvLayout* Build(const dvRect& rect, dvTabViewData* data, dvTabView* view);
    static int Build(dvLayout* layout, const dvRect& rect, dvTabViewData* data, dvTabView* view);
    // The groups "tabview.separator" (when the record has a separator picture),
    // "tabview.content" and "tabview.index" (the tab items); 0 without the pack, its pictures
    // or the view.
    static int BuildChild(dvLayout* layout, const dvRect& rect, dvTabViewData* data, dvTabView* view);
    static void SetDrawData(dvLayout* layout, dvTabViewData* data) { dvFixedLayoutBuilder::SetDrawData(layout, data); }
};
