#include "ui/dvUIPivotProc.h"

#include <new>

#include "pal/efIImage.h"
#include "result_words.h"
#include "ui/dvCommon.h"
#include "ui/dvImgManager.h"
#include "ui/dvLayout.h"
#include "ui/dvResManager.h"
#include "ui/dvTabView.h"
#include "ui/dvViewGroup.h"
#include "ui/dvWidgetBuilder.h"

namespace {

constexpr const char* kListSeparator = "listview.separator";
constexpr const char* kTabSeparator = "tabview.separator";

int Width(const dvRect& r) { return r.right - r.left + 1; }
int Height(const dvRect& r) { return r.bottom - r.top + 1; }

// Each state's drawable of the record set on the layout when it has one.
void SetLayoutDrawables(dvLayout* layout, const dvViewGroupData& record)
{
    for (int state = 0; state < kDvStateCount; ++state) {
        const dvDrawable drawable = dvWidgetBuilder::DrawableAt(record.group.drawable[state]);
        if (drawable.kind != kDvDrawableNone) {
            layout->SetDrawRes(state, drawable);
        }
    }
}

using DrawData = void (*)(dvLayout*, dvViewGroupData*);
using Children = int (*)(dvLayout*, const dvRect&, dvViewGroupData*, dvViewGroup*);

// The turn of one layout as every processor does it: the record's box laid out in `rect` as
// the new default, the pictures, then the children in the layout's new rectangle.
int PivotWith(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group, DrawData draw,
              Children children)
{
    if (layout == nullptr && group != nullptr) {
        layout = group->GetLayout();
    }
    if (layout == nullptr || record == nullptr) {
        return 0;
    }
    layout->SetBoxData(*record, rect);
    draw(layout, record);
    dvRect inside;
    layout->GetRect(inside);
    return children(layout, inside, record, group);
}

// The first picture's height of the drawable at `offset`, 0 without one.
int FirstImageHeight(uint32_t offset)
{
    const dvDrawable drawable = dvWidgetBuilder::DrawableAt(offset);
    tq_tagSIZE size{};
    if (drawable.images[0] == nullptr || ui_result::Failed(drawable.images[0]->GetSize(&size))) {
        return 0;
    }
    return size.cy;
}

}  // namespace

int dvUIPivotProc::Pivot(dvViewGroup* group)
{
    dvResManager* resources = dvResManager::instance();
    dvLayout* layout = group != nullptr ? group->GetLayout() : nullptr;
    if (resources == nullptr || layout == nullptr || layout->GetID() == nullptr) {
        return 0;
    }
    dvViewGroupData* record = resources->GetLayoutDataByID(layout->GetID());
    return record != nullptr ? Pivot(group, record) : 0;
}

int dvUIPivotProc::Pivot(dvViewGroup* group, dvViewGroupData* record)
{
    dvLayout* layout = group != nullptr ? group->GetLayout() : nullptr;
    if (layout == nullptr || record == nullptr) {
        return 0;
    }
    dvRect area;
    if (mfWindow* parent = group->GetParentWindow()) {
        parent->GetClientRect(&area);
    } else {
        dvCommon::GetLCDRect(area);
    }
    group->MoveWindow(area, 0);
    PivotLayout(layout, area, record, group);
    dvRect box;
    layout->GetRect(box);
    group->MoveWindow(box, 0);
    group->SetCanvasSize(Width(box), Height(box));
    group->RequestLayout(1);
    return 1;
}

int dvUIPivotProc::Pivot(dvWidget* widget, dvViewGroupData* record)
{
    if (widget == nullptr) {
        return 0;
    }
    dvRect rect;
    widget->GetRect(rect);
    PivotLayout(widget->GetChildLayout(), rect, record, nullptr);
    return 1;
}

int dvUIPivotProc::PivotByOffset(dvWidget* widget, uint32_t offset)
{
    dvResManager* resources = dvResManager::instance();
    dvViewGroupData* record =
        widget != nullptr && resources != nullptr ? resources->GetLayoutDataByOffset(offset) : nullptr;
    return record != nullptr ? Pivot(widget, record) : 0;
}

int dvUIPivotProc::PivotLayout(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group)
{
    if (record == nullptr) {
        return 0;
    }
    switch (record->type) {
        case kDvFixedLayout:
        case kDvScrollView:
        case kDvComboBox:
        case kDvGridView: return dvFixedLayoutPivotProc::Pivot(layout, rect, record, group);
        case kDvTabView: return dvTabViewPivotProc::Pivot(layout, rect, record, group);
        case kDvListView: return dvListViewPivotProc::Pivot(layout, rect, record, group);
        default: return 0;
    }
}

int dvFixedLayoutPivotProc::Pivot(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group)
{
    return PivotWith(layout, rect, record, group, SetDrawData, PivotChild);
}

void dvFixedLayoutPivotProc::SetDrawData(dvLayout* layout, dvViewGroupData* record)
{
    SetLayoutDrawables(layout, *record);
}

int dvFixedLayoutPivotProc::PivotChild(dvLayout* layout, const dvRect& rect, dvViewGroupData* record,
                                       dvViewGroup* group)
{
    if (layout == nullptr || record == nullptr) {
        return 0;
    }
    for (dvObjectData* child = record->firstChild; child != nullptr; child = child->next) {
        if (dvObjectData::isWidgetData(child->type)) {
            dvWidget* widget = layout->FindWidgetById(child->id);
            if (widget != nullptr && widget->GetType() == child->type) {
                dvWidgetPivotProc::Pivot(widget, rect, static_cast<dvWidgetData*>(child));
            }
            continue;
        }
        dvViewGroup* inner = group != nullptr ? group->FindViewGroupById(child->id) : nullptr;
        if (inner != nullptr && inner->GetLayout() != nullptr && inner->GetLayout()->GetType() == child->type) {
            dvUIPivotProc::Pivot(inner, static_cast<dvViewGroupData*>(child));
        }
    }
    return 1;
}

int dvListViewPivotProc::Pivot(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group)
{
    return PivotWith(layout, rect, record, group, SetDrawData, PivotChild);
}

void dvListViewPivotProc::SetDrawData(dvLayout* layout, dvViewGroupData* record)
{
    SetLayoutDrawables(layout, *record);
    for (int state = 0; state < kDvStateCount; ++state) {
        if (record->group.backgroundColor[state] != dvres::kNoColor) {
            layout->SetBGColor(state, record->group.backgroundColor[state]);
        }
    }
}

int dvListViewPivotProc::PivotChild(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup*)
{
    dvResManager* resources = dvResManager::instance();
    if (resources == nullptr || layout == nullptr || record == nullptr || record->type != kDvListView) {
        return 0;
    }
    const dvListPart& list = static_cast<dvListViewData*>(record)->part;
    dvImageWidgetData separator;
    separator.id = kListSeparator;
    separator.widget.height = list.separatorHeight;
    for (int state = 0; state < kDvStateCount; ++state) {
        separator.widget.backgroundColor[state] = list.separatorColor;
        separator.widget.drawable[state] = list.separatorDrawable;
    }
    uint32_t y = 0;
    for (dvWidget* w = layout->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        dvWidgetData* row = nullptr;
        if (dvObjectData* own = record->FindWidgetDataById(w->GetID());
            own != nullptr && dvObjectData::isWidgetData(own->type)) {
            row = static_cast<dvWidgetData*>(own);
        } else if (w->IsID(kListSeparator)) {
            row = &separator;
        } else if (auto* item = dynamic_cast<dvListItem*>(w->GetUserData());
                   item != nullptr && item->GetLayoutID() != nullptr) {
            dvViewGroupData* rows = resources->GetLayoutDataByID(item->GetLayoutID());
            dvObjectData* first = rows != nullptr ? rows->firstChild : nullptr;
            row = first != nullptr && dvObjectData::isWidgetData(first->type) ? static_cast<dvWidgetData*>(first)
                                                                              : nullptr;
        }
        if (row != nullptr) {
            row->widget.marginTop = y;
            dvWidgetPivotProc::Pivot(w, rect, row);
        }
        y += w->GetHeight();
    }
    return 1;
}

int dvTabViewPivotProc::Pivot(dvLayout* layout, const dvRect& rect, dvViewGroupData* record, dvViewGroup* group)
{
    return PivotWith(
        layout, rect, record, group, SetDrawData,
        [](dvLayout* l, const dvRect&, dvViewGroupData* r, dvViewGroup* g) { return PivotChild(l, r, g); });
}

void dvTabViewPivotProc::SetDrawData(dvLayout* layout, dvViewGroupData* record) { SetLayoutDrawables(layout, *record); }

int dvTabViewPivotProc::PivotChild(dvLayout*, dvViewGroupData* record, dvViewGroup* group)
{
    if (dvResManager::instance() == nullptr || dvImgManager::instance() == nullptr || group == nullptr ||
        record == nullptr || record->type != kDvTabView) {
        return 0;
    }
    const dvTabViewPart& tabs = static_cast<dvTabViewData*>(record)->part;
    const uint16_t strip = tabs.stripHeight == dvres::kUnset ? 0 : tabs.stripHeight;
    // Fixed records made as the tab view's builder makes them; they go when this returns.
    const auto groupRecord = [&](uint16_t top, uint16_t height, bool coloured) {
        auto* made = new (std::nothrow) dvFixedLayoutData;
        if (made != nullptr) {
            made->group.margin.left = 0;
            made->group.margin.top = top;
            made->group.height = height;
            for (int state = 0; state < kDvStateCount; ++state) {
                made->group.backgroundColor[state] = coloured ? record->group.backgroundColor[state] : dvres::kNoColor;
            }
        }
        return made;
    };
    if (dvViewGroup* index = group->FindViewGroupById(dvTabView::kIndexId)) {
        if (dvFixedLayoutData* stripRecord = groupRecord(0, strip, true)) {
            for (dvObjectData* child = record->firstChild; child != nullptr; child = child->next) {
                stripRecord->AppendChild(child->Clone());
            }
            dvUIPivotProc::Pivot(index, stripRecord);
            delete stripRecord;
        }
    }
    int separatorHeight = 0;
    if (dvViewGroup* line = group->FindViewGroupById(kTabSeparator)) {
        separatorHeight = FirstImageHeight(tabs.separatorDrawable);
        if (dvFixedLayoutData* lineRecord = groupRecord(strip, static_cast<uint16_t>(separatorHeight), false)) {
            if (auto* image = new (std::nothrow) dvImageWidgetData) {
                image->id = "separator";
                for (int state = 0; state < kDvStateCount; ++state) {
                    image->widget.drawable[state] = tabs.separatorDrawable;
                }
                lineRecord->AppendChild(image);
            }
            dvUIPivotProc::Pivot(line, lineRecord);
            delete lineRecord;
        }
    }
    if (dvViewGroup* content = group->FindViewGroupById(dvTabView::kContentId)) {
        const int below = strip + separatorHeight;
        const uint16_t height =
            record->group.height == dvres::kUnset
                ? dvres::kUnset
                : static_cast<uint16_t>(record->group.height > below ? record->group.height - below : 0);
        if (dvFixedLayoutData* contentRecord = groupRecord(static_cast<uint16_t>(below), height, true)) {
            dvUIPivotProc::Pivot(content, contentRecord);
            delete contentRecord;
        }
        for (dvViewGroup* tab = content->GetFirstViewGroup(); tab != nullptr; tab = tab->GetNextViewGroup()) {
            dvUIPivotProc::Pivot(tab);
        }
    }
    return 1;
}
