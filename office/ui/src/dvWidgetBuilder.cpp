#include "ui/dvWidgetBuilder.h"

#include <new>

#include "ui/dvButtonWidget.h"
#include "ui/dvComboBox.h"
#include "ui/dvCommon.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvGridView.h"
#include "ui/dvImageWidget.h"
#include "ui/dvImgManager.h"
#include "ui/dvLayout.h"
#include "ui/dvListView.h"
#include "ui/dvResManager.h"
#include "ui/dvResReader.h"
#include "ui/dvScrollView.h"
#include "ui/dvTabView.h"
#include "ui/dvViewGroupBuilders.h"

dvDrawable dvWidgetBuilder::DrawableAt(uint32_t offset)
{
    dvDrawable drawable;
    dvResManager* resources = dvResManager::instance();
    dvImgManager* images = dvImgManager::instance();
    if (resources != nullptr && images != nullptr && offset != 0) {
        images->LoadDrawable(resources->GetDrawableDataByOffset(offset), &drawable);
    }
    return drawable;
}

namespace {

const uint16_t* TextAt(uint32_t offset)
{
    dvResManager* resources = dvResManager::instance();
    dvStringData* string = resources != nullptr && offset != 0 ? resources->GetStringDataByOffset(offset) : nullptr;
    return string != nullptr ? string->text : nullptr;
}

template <class Widget, class Data, class Configure>
dvWidget* Create(dvWidgetData* data, Configure configure)
{
    auto* widget = new (std::nothrow) Widget;
    if (widget != nullptr) {
        configure(widget, static_cast<Data*>(data));
    }
    return widget;
}

}  // namespace

dvWidget* dvWidgetBuilder::Build(const dvRect& parentRect, dvWidgetData* data, dvViewGroup* group)
{
    if (data == nullptr) {
        return nullptr;
    }
    dvWidget* widget = nullptr;
    switch (data->type) {
        case kDvTextWidget: widget = CreateTextWidget(data); break;
        case kDvButtonWidget: widget = CreateButtonWidget(data); break;
        case kDvToggleButtonWidget: widget = CreateToggleButtonWidget(data); break;
        case kDvRadioButtonWidget: widget = CreateRadioButtonWidget(data); break;
        case kDvCheckBoxWidget: widget = CreateCheckBoxWidget(data); break;
        case kDvImageWidget: widget = CreateImageWidget(data); break;
        case kDvAniImageWidget: widget = CreateAniImageWidget(data); break;
        case kDvTabItemWidget: widget = CreateTabItemWidget(data); break;
        case kDvGridItemWidget: widget = CreateGridItemWidget(data); break;
        case kDvEditTextWidget: widget = CreateEditTextWidget(data); break;
        default: return nullptr;
    }
    if (widget == nullptr) {
        return nullptr;
    }
    widget->SetType(data->type);
    widget->UpdateLayout(parentRect);
    SetChildLayoutData(widget, data);
    // A tab item's content goes into the tab view that holds the strip being built.
    if (data->type == kDvTabItemWidget && group != nullptr) {
        dvUIBuilder::BuildTabItem(dynamic_cast<dvTabView*>(group->GetParentWindow()),
                                  static_cast<dvTabItemWidget*>(widget),
                                  static_cast<dvTabItemWidgetData*>(data)->part.tabContentLayout);
    }
    return widget;
}

dvWidget* dvWidgetBuilder::CreateTextWidget(dvWidgetData* data)
{
    return Create<dvTextWidget, dvTextWidgetData>(data, BuildTextWidget);
}
dvWidget* dvWidgetBuilder::CreateButtonWidget(dvWidgetData* data)
{
    return Create<dvButtonWidget, dvButtonWidgetData>(data, BuildButtonWidget);
}
dvWidget* dvWidgetBuilder::CreateToggleButtonWidget(dvWidgetData* data)
{
    return Create<dvToggleButtonWidget, dvToggleButtonWidgetData>(data, BuildToggleButtonWidget);
}
dvWidget* dvWidgetBuilder::CreateRadioButtonWidget(dvWidgetData* data)
{
    return Create<dvRadioButtonWidget, dvRadioButtonWidgetData>(data, BuildRadioButtonWidget);
}
dvWidget* dvWidgetBuilder::CreateCheckBoxWidget(dvWidgetData* data)
{
    return Create<dvCheckBoxWidget, dvCheckBoxWidgetData>(data, BuildCheckBoxWidget);
}
dvWidget* dvWidgetBuilder::CreateImageWidget(dvWidgetData* data)
{
    return Create<dvImageWidget, dvImageWidgetData>(data, BuildImageWidget);
}
dvWidget* dvWidgetBuilder::CreateAniImageWidget(dvWidgetData* data)
{
    return Create<dvAniImageWidget, dvAniImageWidgetData>(data, BuildAniImageWidget);
}
dvWidget* dvWidgetBuilder::CreateTabItemWidget(dvWidgetData* data)
{
    return Create<dvTabItemWidget, dvTabItemWidgetData>(data, BuildTabItemWidget);
}
dvWidget* dvWidgetBuilder::CreateGridItemWidget(dvWidgetData* data)
{
    return Create<dvGridItemWidget, dvGridItemWidgetData>(data, BuildGridItemWidget);
}

dvWidget* dvWidgetBuilder::CreateEditTextWidget(dvWidgetData* data)
{
    return Create<dvEditTextWidget, dvEditTextWidgetData>(data, BuildEditTextWidget);
}

void dvWidgetBuilder::BuildWidget(dvWidget* widget, dvWidgetData* data)
{
    const dvWidgetData::Fields& f = data->widget;
    widget->SetID(data->id);
    widget->SetMargin(f.marginLeft, f.marginTop, f.marginRight, f.marginBottom);
    widget->SetWidth(f.width);
    widget->SetHeight(f.height);
    widget->SetAlign(f.horizontalAlign, f.verticalAlign);
    widget->SetVisible(f.visible);
    widget->SetEnable(f.enabled);
    SetDrawData(widget, data);
}

void dvWidgetBuilder::BuildTextWidget(dvTextWidget* widget, dvTextWidgetData* data)
{
    const dvTextPart& t = data->text;
    if (const uint16_t* text = TextAt(t.text)) {
        widget->SetText(text);
    }
    SetTextAttributes(widget, t);
    BuildWidget(widget, data);
}

void dvWidgetBuilder::SetTextAttributes(dvTextWidget* widget, const dvTextPart& t)
{
    widget->SetTextAlign(t.textHorizontalAlign, t.textVerticalAlign);
    widget->SetTextSize(t.textSize);
    widget->SetTextPadding(t.textPadding.left, t.textPadding.top, t.textPadding.right, t.textPadding.bottom);
    widget->SetTextWidth(t.textWidth);
    widget->SetTextHeight(t.textHeight);
    widget->SetTextBold(t.bold);
    widget->SetTextItalic(t.italic);
    widget->SetTextWrap(t.wrap);
    for (int state = 0; state < kDvStateCount; ++state) {
        widget->SetTextColor(state, t.textColor[state]);
    }
}

void dvWidgetBuilder::BuildEditTextWidget(dvEditTextWidget* widget, dvEditTextWidgetData* data)
{
    const dvEditPart& e = data->part;
    widget->SetMaxLength(e.maxLength);
    widget->SetMaxLine(e.maxLines);
    widget->SetHelpTextColor(e.helpTextColor);
    if (const uint16_t* help = TextAt(e.helpText)) {
        widget->SetHelpText(help);
    }
    BuildTextWidget(widget, data);
    if (widget->GetText() != nullptr) {
        widget->SetEditText(widget->GetText());
        widget->SetText(nullptr);
    }
}

void dvWidgetBuilder::BuildButtonWidget(dvButtonWidget* widget, dvButtonWidgetData* data)
{
    BuildTextWidget(widget, data);
}

void dvWidgetBuilder::BuildToggleButtonWidget(dvToggleButtonWidget* widget, dvToggleButtonWidgetData* data)
{
    SetToggleAttributes(widget, data->part);
    BuildButtonWidget(widget, data);
}

void dvWidgetBuilder::SetToggleAttributes(dvToggleButtonWidget* widget, const dvTogglePart& t)
{
    widget->SetTogglePadding(t.togglePadding.left, t.togglePadding.top, t.togglePadding.right, t.togglePadding.bottom);
    widget->SetToggleWidth(t.toggleWidth);
    widget->SetToggleHeight(t.toggleHeight);
    for (int state = 0; state < kDvStateCount; ++state) {
        widget->SetToggleDrawRes(state, DrawableAt(t.toggleDrawable[state]));
    }
    widget->SetToggleMarkerRes(DrawableAt(t.markerDrawable));
    widget->SetToggleSelectedRes(DrawableAt(t.selectedDrawable));
}

void dvWidgetBuilder::BuildRadioButtonWidget(dvRadioButtonWidget* widget, dvRadioButtonWidgetData* data)
{
    widget->SetRadioGroupID(data->radioGroupId);
    BuildToggleButtonWidget(widget, data);
}

void dvWidgetBuilder::BuildCheckBoxWidget(dvCheckBoxWidget* widget, dvCheckBoxWidgetData* data)
{
    BuildToggleButtonWidget(widget, data);
}

void dvWidgetBuilder::BuildImageWidget(dvImageWidget* widget, dvImageWidgetData* data) { BuildWidget(widget, data); }

void dvWidgetBuilder::BuildAniImageWidget(dvAniImageWidget* widget, dvAniImageWidgetData* data)
{
    widget->SetInterval(data->frameInterval);
    dvResManager* resources = dvResManager::instance();
    // A chain that loops back (the pack says nothing against it) ends after as many frames as
    // the pack has drawables.
    const int most = resources != nullptr ? resources->Drawables().Count() : 0;
    uint32_t offset = data->widget.drawable[kDvStateNormal];
    for (int frames = 0; offset != 0 && frames < most; ++frames) {
        dvDrawableData* record = resources->GetDrawableDataByOffset(offset);
        if (record == nullptr) {
            break;
        }
        widget->AddFrame(DrawableAt(offset));
        offset = record->nextDrawable;
    }
    BuildImageWidget(widget, data);
    widget->Start();
}

void dvWidgetBuilder::BuildTabItemWidget(dvTabItemWidget* widget, dvTabItemWidgetData* data)
{
    const dvTabItemPart& t = data->part;
    SetTabIconAttributes(widget, t);
    BuildButtonWidget(widget, data);
    dvResManager* resources = dvResManager::instance();
    if (dvViewGroupData* content =
            resources != nullptr ? resources->FindLayoutDataByOffset(t.tabContentLayout) : nullptr) {
        widget->SetTabContentID(content->id);
    }
}

void dvWidgetBuilder::SetTabIconAttributes(dvTabItemWidget* widget, const dvTabItemPart& t)
{
    widget->SetTabIconPadding(t.iconPadding.left, t.iconPadding.top, t.iconPadding.right, t.iconPadding.bottom);
    widget->SetTabIconWidth(t.iconWidth);
    widget->SetTabIconHeight(t.iconHeight);
    for (int state = 0; state < kDvStateCount; ++state) {
        widget->SetTabIconDrawRes(state, DrawableAt(t.iconDrawable[state]));
    }
}

void dvWidgetBuilder::BuildGridItemWidget(dvGridItemWidget* widget, dvGridItemWidgetData* data)
{
    const dvBox& p = data->part.itemPadding;
    widget->SetItemPosition(data->part.itemPosition);
    widget->SetItemPadding(p.left, p.top, p.right, p.bottom);
    BuildWidget(widget, data);
}

void dvWidgetBuilder::SetDrawData(dvWidget* widget, dvWidgetData* data)
{
    for (int state = 0; state < kDvStateCount; ++state) {
        widget->SetBGColor(state, data->widget.backgroundColor[state]);
        widget->SetDrawRes(state, DrawableAt(data->widget.drawable[state]));
    }
}

void dvWidgetBuilder::SetChildLayoutData(dvWidget* widget, dvWidgetData* data)
{
    dvUIBuilder::BuildByOffset(widget, data->widget.childLayout);
}

int dvUIBuilder::BuildByID(dvWidget* widget, const char* id)
{
    dvResManager* resources = dvResManager::instance();
    return resources != nullptr ? Build(widget, resources->GetLayoutDataByID(id)) : 0;
}

int dvUIBuilder::BuildByOffset(dvWidget* widget, uint32_t offset)
{
    dvResManager* resources = dvResManager::instance();
    return resources != nullptr ? Build(widget, resources->GetLayoutDataByOffset(offset)) : 0;
}

int dvUIBuilder::Build(dvWidget* widget, dvViewGroupData* data)
{
    if (widget == nullptr || data == nullptr) {
        return 0;
    }
    dvRect rect;
    widget->GetRect(rect);
    dvLayout* layout = MakeLayout(rect, data);
    if (layout == nullptr) {
        return 0;
    }
    widget->SetChildLayout(layout);
    return 1;
}

dvViewGroup* dvUIBuilder::CreateViewGroup(uint16_t type)
{
    switch (type) {
        case kDvFixedLayout: return new (std::nothrow) dvViewGroup;
        case kDvScrollView: return new (std::nothrow) dvScrollView;
        case kDvListView: return new (std::nothrow) dvListView;
        case kDvComboBox: return new (std::nothrow) dvComboBox;
        case kDvTabView: return new (std::nothrow) dvTabView;
        case kDvGridView: return new (std::nothrow) dvGridView;
        default: return nullptr;
    }
}

int dvUIBuilder::BuildByID(dvViewGroup* parent, dvViewGroup* group, const char* id)
{
    dvResManager* resources = dvResManager::instance();
    return resources != nullptr ? Build(parent, group, resources->GetLayoutDataByID(id)) : 0;
}

int dvUIBuilder::BuildByOffset(dvViewGroup* parent, dvViewGroup* group, uint32_t offset)
{
    dvResManager* resources = dvResManager::instance();
    return resources != nullptr ? Build(parent, group, resources->GetLayoutDataByOffset(offset)) : 0;
}

int dvUIBuilder::Build(dvViewGroup* parent, dvViewGroup* group, dvViewGroupData* data)
{
    if (group == nullptr || data == nullptr) {
        return 0;
    }
    dvRect area;
    if (parent != nullptr) {
        parent->GetClientRect(&area);
    } else {
        dvCommon::GetLCDRect(area);
    }
    if (group->Create(parent, &area, data->IsTransparent() ? dvViewGroup::kTransparentStyle : 0) != 1) {
        return 0;
    }
    dvLayout* layout = MakeLayout(area, data, group);
    if (layout == nullptr) {
        return 0;
    }
    if (data->group.includeLayout != 0) {
        BuildByOffset(parent, layout, data->group.includeLayout);
    }
    dvRect box;
    layout->GetRect(box);
    group->MoveWindow(box, 0);
    group->SetCanvasSize(box.right - box.left + 1, box.bottom - box.top + 1);
    layout->SetBasePosition();
    group->SetLayout(layout);
    group->RequestLayout(1);
    return 1;
}

dvLayout* dvUIBuilder::MakeLayout(const dvRect& rect, dvViewGroupData* data, dvViewGroup* group)
{
    if (data == nullptr) {
        return nullptr;
    }
    switch (data->type) {
        case kDvFixedLayout:
        case kDvScrollView: return dvFixedLayoutBuilder::Build(rect, data, group);
        case kDvListView:
            return dvListViewBuilder::Build(rect, static_cast<dvListViewData*>(data), dynamic_cast<dvListView*>(group));
        case kDvComboBox:
            return dvComboBoxBuilder::Build(rect, static_cast<dvComboBoxData*>(data), dynamic_cast<dvComboBox*>(group));
        case kDvTabView:
            return dvTabViewBuilder::Build(rect, static_cast<dvTabViewData*>(data), dynamic_cast<dvTabView*>(group));
        case kDvGridView:
            return dvGridViewBuilder::Build(rect, static_cast<dvGridViewData*>(data), dynamic_cast<dvGridView*>(group));
        default: return nullptr;
    }
}

int dvUIBuilder::BuildByID(dvViewGroup* parent, dvLayout* layout, const char* id)
{
    dvResManager* resources = dvResManager::instance();
    return resources != nullptr ? Build(parent, layout, resources->GetLayoutDataByID(id)) : 0;
}

int dvUIBuilder::BuildByOffset(dvViewGroup* parent, dvLayout* layout, uint32_t offset)
{
    dvResManager* resources = dvResManager::instance();
    return resources != nullptr ? Build(parent, layout, resources->GetLayoutDataByOffset(offset)) : 0;
}

int dvUIBuilder::Build(dvViewGroup* parent, dvLayout* layout, dvViewGroupData* data)
{
    if (layout == nullptr || data == nullptr) {
        return 0;
    }
    dvRect rect;
    layout->GetRect(rect);
    return BuildLayout(layout, rect, data, parent);
}

int dvUIBuilder::BuildLayout(dvLayout* layout, const dvRect& rect, dvViewGroupData* data, dvViewGroup* group)
{
    switch (data->type) {
        case kDvFixedLayout:
        case kDvScrollView: return dvFixedLayoutBuilder::Build(layout, rect, data, group);
        case kDvListView:
            return dvListViewBuilder::Build(layout, rect, static_cast<dvListViewData*>(data),
                                            dynamic_cast<dvListView*>(group));
        case kDvComboBox:
            return dvComboBoxBuilder::Build(layout, rect, static_cast<dvComboBoxData*>(data),
                                            dynamic_cast<dvComboBox*>(group));
        case kDvTabView:
            return dvTabViewBuilder::Build(layout, rect, static_cast<dvTabViewData*>(data),
                                           dynamic_cast<dvTabView*>(group));
        case kDvGridView:
            return dvGridViewBuilder::Build(layout, rect, static_cast<dvGridViewData*>(data),
                                            dynamic_cast<dvGridView*>(group));
        default: return 0;
    }
}

dvViewGroup* dvUIBuilder::AddViewGroup(dvLayout* layout, dvViewGroup* parent, dvViewGroupData* data)
{
    dvViewGroup* group = CreateViewGroup(data->type);
    if (group == nullptr) {
        return nullptr;
    }
    if (Build(parent, group, data) == 0) {
        delete group;
        return nullptr;
    }
    group->SetParentLayout(parent);
    layout->AddViewGroup(group);
    return group;
}

int dvUIBuilder::BuildTabItem(dvTabView* view, dvTabItemWidget* item, unsigned long offset)
{
    dvResManager* resources = dvResManager::instance();
    dvViewGroupData* data =
        resources != nullptr && offset != 0 ? resources->GetLayoutDataByOffset(static_cast<uint32_t>(offset)) : nullptr;
    dvViewGroup* content = view != nullptr ? view->GetTabContent() : nullptr;
    if (data == nullptr || content == nullptr || item == nullptr || content->GetLayout() == nullptr) {
        return 0;
    }
    // An empty layout of the same kind first fills the content group, so that the real one is
    // made in the client area of a window that exists.
    dvViewGroupData* blank = dvResReader::CreateViewGroupData(data->type);
    if (blank == nullptr) {
        return 0;
    }
    if (data->type == kDvListView) {
        static_cast<dvListViewData*>(blank)->part.bottomOverScroll =
            static_cast<dvListViewData*>(data)->part.bottomOverScroll;
    }
    dvViewGroup* tab = AddViewGroup(content->GetLayout(), content, blank);
    delete blank;
    if (tab == nullptr) {
        return 0;
    }
    tq_tagRECT client{};
    tab->GetClientRect(&client);
    dvRect area;
    static_cast<tq_tagRECT&>(area) = client;
    dvLayout* layout = MakeLayout(area, data, tab);
    if (layout != nullptr) {
        tab->SetLayout(layout);
    }
    return 1;
}

dvLayout* dvListViewBuilder::Build(const dvRect& rect, dvListViewData* data, dvListView* list)
{
    return dvFixedLayoutBuilder::NewLayoutWith(rect, data, [&](dvLayout* layout) {
        dvRect inside;
        layout->GetRect(inside);
        Build(layout, inside, data, list);
    });
}

int dvListViewBuilder::Build(dvLayout* layout, const dvRect& rect, dvListViewData* data, dvListView* list)
{
    BuildChild(layout, rect, data);
    if (list != nullptr) {
        const uint32_t below = data->group.margin.bottom;
        list->SetOverScrollMargin(0, below == dvres::kUnset ? 0 : static_cast<int32_t>(below));
    }
    return 1;
}

dvWidget* dvListViewBuilder::BuildOneItem(dvLayout* layout, const dvRect& rect, const char* id)
{
    dvResManager* resources = dvResManager::instance();
    dvViewGroupData* data = resources != nullptr ? resources->GetLayoutDataByID(id) : nullptr;
    if (layout == nullptr || data == nullptr || data->type != kDvListView) {
        return nullptr;
    }
    dvWidget* before = layout->GetLastWidget();
    BuildChild(layout, rect, static_cast<dvListViewData*>(data));
    return before != nullptr ? before->GetNextWidget() : layout->GetFirstWidget();
}

void dvListViewBuilder::BuildChild(dvLayout* layout, const dvRect& rect, dvListViewData* data)
{
    int y = 0;
    if (const dvWidget* last = layout->GetLastWidget()) {
        dvRect bottom;
        last->GetRect(bottom);
        y = bottom.bottom + 1;
    }
    dvImageWidgetData separator;
    separator.id = "listview.separator";
    separator.widget.height = data->part.separatorHeight;
    for (int state = 0; state < kDvStateCount; ++state) {
        separator.widget.backgroundColor[state] = data->part.separatorColor;
        separator.widget.drawable[state] = data->part.separatorDrawable;
    }
    for (dvObjectData* child = data->firstChild; child != nullptr; child = child->next) {
        if (!dvObjectData::isWidgetData(child->type)) {
            continue;
        }
        auto* rowData = static_cast<dvWidgetData*>(child);
        rowData->widget.marginTop = static_cast<uint32_t>(y);
        dvWidget* row = dvWidgetBuilder::Build(rect, rowData);
        if (row == nullptr) {
            continue;
        }
        row->SetFocusable(1);
        layout->AddWidget(row);
        y += row->GetHeight();
        if (data->part.separatorHeight != 0) {
            separator.widget.marginTop = static_cast<uint32_t>(y);
            if (dvWidget* line = dvWidgetBuilder::Build(rect, &separator)) {
                layout->AddWidget(line);
                y += line->GetHeight();
            }
        }
    }
}
