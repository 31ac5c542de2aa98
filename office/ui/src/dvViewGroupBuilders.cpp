#include "ui/dvViewGroupBuilders.h"

#include <new>

#include "pal/palCImage.h"
#include "ui/dvComboBox.h"
#include "ui/dvGridView.h"
#include "ui/dvImgManager.h"
#include "ui/dvLayout.h"
#include "ui/dvResManager.h"
#include "ui/dvTabView.h"
#include "ui/dvWidgetBuilder.h"

namespace {

bool PackReady() { return dvResManager::instance() != nullptr && dvImgManager::instance() != nullptr; }

// A group's box as a record of fixed-layout kind: left and top margins, height, the rest unset.
void PlaceBelow(dvViewGroupData& record, const char* id, uint16_t top, uint16_t height)
{
    record.id = id;
    record.group.margin.left = 0;
    record.group.margin.top = top;
    record.group.height = height;
}

void CopyBackground(dvViewGroupData& to, const dvViewGroupData& from)
{
    to.group.backgroundColor = from.group.backgroundColor;
}

dvRect RectOf(const dvLayout* layout)
{
    dvRect rect;
    layout->GetRect(rect);
    return rect;
}

}  // namespace

// ---- fixed layouts ----

dvLayout* dvFixedLayoutBuilder::NewLayout(const dvRect& rect, dvViewGroupData* data)
{
    auto* layout = new (std::nothrow) dvLayout;
    if (layout == nullptr) {
        return nullptr;
    }
    layout->SetID(data->id);
    layout->SetType(data->type);
    layout->SetBoxData(*data, rect);
    SetDrawData(layout, data);
    return layout;
}

void dvFixedLayoutBuilder::SetDrawData(dvLayout* layout, dvViewGroupData* data)
{
    if (!PackReady()) {
        return;
    }
    for (int state = 0; state < kDvStateCount; ++state) {
        layout->SetDrawRes(state, dvWidgetBuilder::DrawableAt(data->group.drawable[state]));
        layout->SetBGColor(state, data->group.backgroundColor[state]);
    }
}

dvLayout* dvFixedLayoutBuilder::Build(const dvRect& rect, dvViewGroupData* data, dvViewGroup* group)
{
    return NewLayoutWith(rect, data, [&](dvLayout* layout) { Build(layout, rect, data, group); });
}

int dvFixedLayoutBuilder::Build(dvLayout* layout, const dvRect&, dvViewGroupData* data, dvViewGroup* group)
{
    BuildChild(layout, RectOf(layout), data, group);
    return 1;
}

void dvFixedLayoutBuilder::BuildChild(dvLayout* layout, const dvRect& rect, dvViewGroupData* data, dvViewGroup* group)
{
    for (dvObjectData* child = data->firstChild; child != nullptr; child = child->next) {
        if (dvObjectData::isWidgetData(child->type)) {
            layout->AddWidget(dvWidgetBuilder::Build(rect, static_cast<dvWidgetData*>(child), group));
        } else if (group != nullptr) {
            dvUIBuilder::AddViewGroup(layout, group, static_cast<dvViewGroupData*>(child));
        }
    }
}

// ---- combo boxes ----

dvLayout* dvComboBoxBuilder::Build(const dvRect& rect, dvComboBoxData* data, dvComboBox* combo)
{
    return dvFixedLayoutBuilder::NewLayoutWith(rect, data, [&](dvLayout* layout) { Build(layout, rect, data, combo); });
}

int dvComboBoxBuilder::Build(dvLayout* layout, const dvRect&, dvComboBoxData* data, dvComboBox* combo)
{
    BuildChild(layout, RectOf(layout), data);
    BuildList(layout, data, combo);
    return 1;
}

int dvComboBoxBuilder::BuildChild(dvLayout* layout, const dvRect& rect, dvComboBoxData* data)
{
    if (data->group.includeLayout != 0) {
        return 1;
    }
    const dvComboPart& combo = data->part;
    dvButtonWidgetData button;
    button.id = dvComboBox::kButtonId;
    button.widget.marginLeft = 0;
    button.widget.marginTop = 0;
    for (int state = 0; state < kDvStateCount; ++state) {
        button.widget.backgroundColor[state] = data->group.backgroundColor[state];
    }
    auto* content = new (std::nothrow) dvTextWidgetData;
    auto* arrow = new (std::nothrow) dvImageWidgetData;
    dvFixedLayoutData inside;
    inside.AppendChild(content);
    inside.AppendChild(arrow);
    if (content == nullptr || arrow == nullptr) {
        return 0;
    }
    const auto area = [](dvWidgetData& record, const char* id, const dvArea& from) {
        record.id = id;
        record.widget.marginLeft = from.margin.left;
        record.widget.marginRight = from.margin.right;
        record.widget.marginTop = from.margin.top;
        record.widget.marginBottom = from.margin.bottom;
        record.widget.width = from.width;
        record.widget.height = from.height;
    };
    area(*content, dvComboBox::kContentId, combo.content);
    area(*arrow, dvComboBox::kDropdownId, combo.button);
    arrow->widget.drawable = combo.buttonDrawable;
    dvWidget* shown = dvWidgetBuilder::Build(rect, &button);
    if (shown == nullptr) {
        return 0;
    }
    dvUIBuilder::Build(shown, &inside);
    layout->AddWidget(shown);
    return 1;
}

int dvComboBoxBuilder::BuildList(dvLayout* layout, dvComboBoxData* data, dvComboBox* combo)
{
    if (combo == nullptr) {
        return 0;
    }
    dvRect box;
    layout->GetRect(box);
    dvListViewData rows;
    rows.group.margin.left = static_cast<uint16_t>(box.left);
    rows.group.margin.top = static_cast<uint16_t>(box.bottom);
    rows.group.width = static_cast<uint16_t>(box.Width());
    rows.group.height = static_cast<uint16_t>(2 * box.Height());
    rows.part.separatorDrawable = data->part.listSeparatorDrawable;
    rows.part.separatorColor = data->part.listSeparatorColor;
    rows.part.separatorHeight = data->part.listSeparatorHeight;
    for (const dvObjectData* child = data->firstChild; child != nullptr; child = child->next) {
        if (dvObjectData* copy = child->Clone()) {
            rows.AppendChild(copy);
        }
    }
    auto* list = new (std::nothrow) dvListView;
    if (list == nullptr) {
        return 0;
    }
    if (dvUIBuilder::Build(dynamic_cast<dvViewGroup*>(combo->GetParentWindow()), list, &rows) == 0) {
        delete list;
        return 0;
    }
    list->SetParentLayout(combo);
    combo->SetDropdownList(list);
    return 1;
}

// ---- grids ----

dvLayout* dvGridViewBuilder::Build(const dvRect& rect, dvGridViewData* data, dvGridView* grid)
{
    if (grid != nullptr && data != nullptr) {
        grid->SetGridInfo(data->part.rows, data->part.columns);
    }
    return dvFixedLayoutBuilder::NewLayoutWith(rect, data, [&](dvLayout* layout) { Build(layout, rect, data, grid); });
}

int dvGridViewBuilder::Build(dvLayout* layout, const dvRect&, dvGridViewData* data, dvGridView* grid)
{
    BuildChild(layout, RectOf(layout), data, grid);
    return 1;
}

void dvGridViewBuilder::BuildChild(dvLayout* layout, const dvRect& rect, dvGridViewData* data, dvGridView*)
{
    for (dvObjectData* child = data->firstChild; child != nullptr; child = child->next) {
        if (child->type == kDvGridItemWidget) {
            layout->AddWidget(dvWidgetBuilder::Build(rect, static_cast<dvWidgetData*>(child)));
        }
    }
}

// ---- tab views ----

dvLayout* dvTabViewBuilder::Build(const dvRect& rect, dvTabViewData* data, dvTabView* view)
{
    return view != nullptr ? dvFixedLayoutBuilder::NewLayoutWith(
                                 rect, data, [&](dvLayout* layout) { Build(layout, rect, data, view); })
                           : nullptr;
}

int dvTabViewBuilder::Build(dvLayout* layout, const dvRect&, dvTabViewData* data, dvTabView* view)
{
    return BuildChild(layout, RectOf(layout), data, view);
}

int dvTabViewBuilder::BuildChild(dvLayout* layout, const dvRect&, dvTabViewData* data, dvTabView* view)
{
    // The tab view finds its groups through its own layout: one it already has elsewhere
    // cannot take these.
    if (!PackReady() || view == nullptr || (view->GetLayout() != nullptr && view->GetLayout() != layout)) {
        return 0;
    }
    const uint16_t strip = data->part.stripHeight == dvres::kUnset ? 0 : data->part.stripHeight;
    uint16_t separatorHeight = 0;
    if (data->part.separatorDrawable != 0) {
        const dvDrawable picture = dvWidgetBuilder::DrawableAt(data->part.separatorDrawable);
        tq_tagSIZE size{0, 0};
        if (picture.images[0] != nullptr) {
            picture.images[0]->GetSize(&size);
        }
        separatorHeight = static_cast<uint16_t>(size.cy);
        dvFixedLayoutData separator;
        PlaceBelow(separator, "tabview.separator", strip, separatorHeight);
        if (auto* line = new (std::nothrow) dvImageWidgetData) {
            line->id = "separator";
            line->widget.marginLeft = 0;
            line->widget.marginTop = 0;
            for (int state = 0; state < kDvStateCount; ++state) {
                line->widget.drawable[state] = data->part.separatorDrawable;
            }
            separator.AppendChild(line);
        }
        dvUIBuilder::AddViewGroup(layout, view, &separator);
    }
    // The layout's height stands for a record whose height is unset (filling its parent).
    const int below = static_cast<int>(layout->GetHeight()) - strip - separatorHeight;
    dvFixedLayoutData content;
    PlaceBelow(content, dvTabView::kContentId, static_cast<uint16_t>(strip + separatorHeight),
               static_cast<uint16_t>(below > 0 ? below : 0));
    CopyBackground(content, *data);
    dvUIBuilder::AddViewGroup(layout, view, &content);
    // The tab items built next find the content group through the view's layout.
    view->SetLayout(layout);
    dvFixedLayoutData index;
    PlaceBelow(index, dvTabView::kIndexId, 0, strip);
    CopyBackground(index, *data);
    for (const dvObjectData* child = data->firstChild; child != nullptr; child = child->next) {
        if (dvObjectData* copy = child->Clone()) {
            index.AppendChild(copy);
        }
    }
    dvUIBuilder::AddViewGroup(layout, view, &index);
    return 1;
}
