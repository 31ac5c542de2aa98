#include "ui/dvFileManager.h"

#include <new>

#include "ui/dvListView.h"
#include "ui/dvMyFiles.h"

dvFileManager::~dvFileManager() { dvFileManager::Destroy(); }

void dvFileManager::Destroy()
{
    if (listening_) {
        if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
            navigator->RemoveListener(this);
        }
        listening_ = false;
    }
    delete myFiles_;
    myFiles_ = nullptr;
    searchButton_ = nullptr;
    dvForm::Destroy();
}

int dvFileManager::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
        navigator->Prepare();
        navigator->AddListener(this);
        listening_ = true;
    }
    if (auto* list = dynamic_cast<dvListView*>(GetContent())) {
        myFiles_ = new (std::nothrow) dvMyFiles(this, list);
        if (myFiles_ != nullptr) {
            myFiles_->ShowMyFiles();
        }
    }
    dvViewGroup* bar = GetTitleBar();
    if (bar == nullptr) {
        return 0;
    }
    searchButton_ = bar->FindWidgetById("btn_search");
    if (searchButton_ != nullptr) {
        searchButton_->SetOnClickListener(this);
    }
    return 1;
}

const char* dvFileManager::OnOpenMenu()
{
    dvFileNavigator* navigator = dvFileNavigator::instance();
    return navigator != nullptr && navigator->GetEntryCount() > 0 ? "dvFileManagerMenu" : "dvFileManagerMenu_Empty";
}

int dvFileManager::OnMenuClicked(const dvWidget&)
{
    // The options menu's screens (new document, manage, import, export, sort order, settings)
    // and the recent list's clearing are not part of this build.
    return 0;
}

int dvFileManager::OnWidgetClicked(const dvWidget& widget)
{
    if (dvForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    // The search bar that "btn_search" docks is not part of this build.
    return widget.IsID("btn_search") ? 1 : 0;
}

void dvFileManager::OnFileListChanged()
{
    if (myFiles_ != nullptr) {
        myFiles_->RefreshList();
    }
}

void dvFileManager::OnViewGroupDismiss(const dvViewGroup&)
{
    if (myFiles_ != nullptr) {
        myFiles_->ShowMyFiles();
    }
}

int dvFileManager::CreateFolder() { return myFiles_ != nullptr ? myFiles_->CreateFolder() : 0; }
