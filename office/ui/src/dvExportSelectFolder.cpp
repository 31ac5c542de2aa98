#include "ui/dvExportSelectFolder.h"

#include <initializer_list>

#include "ui/dvFileUtils.h"

dvExportSelectFolder::dvExportSelectFolder()
    : panes_{dvFolderPane(dvFileUtils::INTERNAL_ROOT_PATH), dvFolderPane(dvFileUtils::EXTERNAL_ROOT_PATH)}
{}

dvExportSelectFolder::~dvExportSelectFolder() { dvExportSelectFolder::Destroy(); }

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
        panes_[tab].SetList(tabs->GetTabList(static_cast<unsigned>(tab)), this);
    }
    tabs->SetTabEventListener(this);
    return ListenToButtons() ? 1 : 0;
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
