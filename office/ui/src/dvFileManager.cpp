#include "ui/dvFileManager.h"

#include "dvFileTarget.h"
#include "open_form.h"

#include <initializer_list>
#include <new>

#include "ui/dvListView.h"
#include "ui/dvMsgBox.h"
#include "ui/dvMyFiles.h"
#include "ui/dvRecentFileManager.h"
#include "ui/dvSettings.h"
#include "ui_strings.h"

dvFileManager::~dvFileManager() { dvFileManager::Destroy(); }

void dvFileManager::Destroy()
{
    if (listening_) {
        if (dvFileNavigator* navigator = dvFileNavigator::instance()) {
            navigator->RemoveListener(this);
        }
        listening_ = false;
    }
    if (clearHistory_ != nullptr) {
        dvMsgBox* box = clearHistory_;
        ForgetClearHistoryBox();
        box->Close();
    }
    delete myFiles_;
    myFiles_ = nullptr;
    searchButton_ = nullptr;
    dvForm::Destroy();
}

int dvFileManager::Create(dvViewGroup* parent)
{
    // Before any file is listed: a replacement a power cut stopped is put right first.
    dvFileTarget::Recover();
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

int dvFileManager::OnMenuClicked(const dvWidget& item)
{
    if (item.IsID("setting")) {
        // Its switch of the extensions shows in the list once it goes.
        if (dvSettings* settings = ui_forms::OpenShown<dvSettings>(this)) {
            settings->SetOnDismissListener(this);
        }
        return 1;
    }
    // The other items' screens (new document, manage, import, export, sort order) are not
    // part of this build: the user is told so.
    if (!item.IsID("clear_recent_files")) {
        for (const char* id : {"new_file", "manage_files", "sort_by", "import", "export"}) {
            if (item.IsID(id)) {
                ui_strings::ToastNotAvailable();
                return 1;
            }
        }
        return 0;
    }
    if (clearHistory_ == nullptr && dvRecentFileManager::GetRecentFileCount() > 0) {
        clearHistory_ = dvMsgBox::open(this, "dvDeleteConfirmMsgBox", 0);
        if (clearHistory_ != nullptr) {
            clearHistory_->SetPopupEventListener(this);
            clearHistory_->SetOnDismissListener(this);
        }
    }
    return 1;
}

bool dvFileManager::IsClearHistoryAnswer(const dvWidget& button) const
{
    return clearHistory_ != nullptr &&
           (clearHistory_->GetPositiveButton() == &button || clearHistory_->GetNegativeButton() == &button);
}

void dvFileManager::ForgetClearHistoryBox()
{
    clearHistory_->SetPopupEventListener(nullptr);
    clearHistory_->SetOnDismissListener(nullptr);
    clearHistory_ = nullptr;
}

int dvFileManager::OnPopupPositive(const dvWidget& button)
{
    if (!IsClearHistoryAnswer(button)) {
        return 0;
    }
    // The recent-files list that would be listed again is not part of this build.
    dvRecentFileManager::ClearRecentFiles();
    ForgetClearHistoryBox();
    return 1;
}

int dvFileManager::OnPopupNegative(const dvWidget& button)
{
    if (!IsClearHistoryAnswer(button)) {
        return 0;
    }
    ForgetClearHistoryBox();
    return 1;
}

int dvFileManager::OnWidgetClicked(const dvWidget& widget)
{
    if (dvForm::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    // The search bar that "btn_search" docks is not part of this build: the user is told so.
    if (!widget.IsID("btn_search")) {
        return 0;
    }
    ui_strings::ToastNotAvailable();
    return 1;
}

void dvFileManager::OnFileListChanged()
{
    if (myFiles_ != nullptr) {
        myFiles_->RefreshList();
    }
}

void dvFileManager::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == clearHistory_) {
        ForgetClearHistoryBox();
        return;
    }
    if (myFiles_ != nullptr) {
        myFiles_->ShowMyFiles();
    }
}

int dvFileManager::CreateFolder() { return myFiles_ != nullptr ? myFiles_->CreateFolder() : 0; }
