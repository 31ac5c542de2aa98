#include "ui/dvExportSelectFolder.h"

#include <cstring>
#include <new>

#include "ui/dvFileUtils.h"

namespace {

// A tab's content is its list, or holds it.
dvListView* TabListOf(dvViewGroup* tab)
{
    if (auto* list = dynamic_cast<dvListView*>(tab)) {
        return list;
    }
    for (dvViewGroup* child = tab != nullptr ? tab->GetFirstViewGroup() : nullptr; child != nullptr;
         child = child->GetNextViewGroup()) {
        if (auto* list = dynamic_cast<dvListView*>(child)) {
            return list;
        }
    }
    return nullptr;
}

}  // namespace

dvExportSelectFolder::dvExportSelectFolder()
    : panes_{dvFolderPane(dvFileUtils::INTERNAL_ROOT_PATH), dvFolderPane(dvFileUtils::EXTERNAL_ROOT_PATH)}
{}

dvExportSelectFolder::~dvExportSelectFolder() { dvExportSelectFolder::Destroy(); }

dvExportSelectFolder* dvExportSelectFolder::open(dvViewGroup* parent, dvIFolderSelectedEventListener* listener)
{
    auto* chooser = new (std::nothrow) dvExportSelectFolder;
    if (chooser == nullptr) {
        return nullptr;
    }
    chooser->SetFolderSelectedListener(listener);
    if (chooser->Create(parent) != 1) {
        delete chooser;
        return nullptr;
    }
    chooser->ShowWindow(1, 1);
    return chooser;
}

int dvExportSelectFolder::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    auto* tabs = dynamic_cast<dvTabView*>(GetContent());
    if (tabs == nullptr) {
        return 0;
    }
    for (int tab : {kInternalTab, kExternalTab}) {
        panes_[tab].SetList(TabListOf(tabs->GetTab(static_cast<unsigned>(tab))), this);
    }
    tabs->SetTabEventListener(this);
    return ListenToFolderButtons(*this, this) ? 1 : 0;
}

void dvExportSelectFolder::Destroy()
{
    for (dvFolderPane& pane : panes_) {
        if (pane.GetList() != nullptr) {
            pane.SetList(nullptr, nullptr);
        }
        pane.Clear();
    }
    if (auto* tabs = dynamic_cast<dvTabView*>(GetContent())) {
        tabs->SetTabEventListener(nullptr);
    }
    dvForm::Destroy();
}

int dvExportSelectFolder::SetListItems()
{
    chosen_[0] = '\0';
    return current_->SetListItems();
}

int dvExportSelectFolder::OnTabChanged(const dvWidget& tab)
{
    if (tab.IsID("tabitem_internal")) {
        current_ = &panes_[kInternalTab];
    } else if (tab.IsID("tabitem_external")) {
        current_ = &panes_[kExternalTab];
    } else {
        return 0;
    }
    if (current_->GetFolderCount() == 0) {
        SetListItems();
    }
    return 1;
}

int dvExportSelectFolder::OnListItemSelected(const dvListItem& item)
{
    chosen_[0] = '\0';
    return current_->Select(item.GetIndex());
}

int dvExportSelectFolder::OnWidgetClicked(const dvWidget& widget)
{
    if (widget.IsID("bottom_select_button")) {
        if (const char* current = current_->GetCurrentPath()) {
            std::strcpy(chosen_, current);
            if (listener_ != nullptr) {
                listener_->OnFolderSelected(chosen_);
            }
        }
        Close();
        return 1;
    }
    if (widget.IsID("bottom_back_button")) {
        Close();
        return 1;
    }
    return dvForm::OnWidgetClicked(widget);
}
