#include "ui/dvFileManager.h"

#include "dvFileTarget.h"

#include <initializer_list>
#include <new>

#include "ui/dvCreate.h"
#include "ui/dvExportFiles.h"
#include "ui/dvImportFiles.h"
#include "ui/dvLayout.h"
#include "ui/dvListView.h"
#include "ui/dvManageFiles.h"
#include "ui/dvMsgBox.h"
#include "ui/dvMyFiles.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvRecentFileManager.h"
#include "ui/dvRecentFiles.h"
#include "ui/dvSearch.h"
#include "ui/dvSettings.h"
#include "ui/dvSortByPopup.h"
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
    delete recentFiles_;
    recentFiles_ = nullptr;
    if (docked_ != nullptr) {
        docked_->SetOnDismissListener(nullptr);
        docked_ = nullptr;
    }
    delete search_;
    search_ = nullptr;
    // The screens close themselves; they are only told nothing more.
    for (dvViewGroup* screen :
         {static_cast<dvViewGroup*>(manage_), static_cast<dvViewGroup*>(import_), static_cast<dvViewGroup*>(export_)}) {
        if (screen != nullptr) {
            screen->SetOnDismissListener(nullptr);
        }
    }
    manage_ = nullptr;
    import_ = nullptr;
    export_ = nullptr;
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
    if (item.IsID("new_file")) {
        dvOpenCreated(new (std::nothrow) dvCreate, this);
        return 1;
    }
    if (item.IsID("sort_by")) {
        dvSortByPopup::open(this);
        return 1;
    }
    if (item.IsID("manage_files")) {
        Hold(manage_, OpenScreen<dvManageFiles>());
        return 1;
    }
    if (item.IsID("import")) {
        Hold(import_, OpenScreen<dvImportFiles>());
        return 1;
    }
    if (item.IsID("export")) {
        Hold(export_, OpenScreen<dvExportFiles>());
        return 1;
    }
    if (item.IsID("setting")) {
        // Its switch of the extensions shows in the list once it goes.
        OpenScreen<dvSettings>();
        return 1;
    }
    if (!item.IsID("clear_recent_files")) {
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
    dvRecentFileManager::ClearRecentFiles();
    if (recentFiles_ != nullptr) {
        recentFiles_->ClearHistory();
    }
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
    if (!widget.IsID("btn_search")) {
        return 0;
    }
    if (search_ == nullptr) {
        search_ = new (std::nothrow) dvSearch;
        if (search_ != nullptr && search_->Create(this) != 1) {
            delete search_;
            search_ = nullptr;
        }
    }
    if (search_ != nullptr) {
        search_->ShowWindow(1, 0);
        OnAdjustLayout(kDocAdjustFind, search_);
    }
    return 1;
}

int dvFileManager::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    if (dvForm::OnCommand(command, value) != 0) {
        return 1;
    }
    if (command != kCommandSearchKey || search_ == nullptr) {
        return 0;
    }
    search_->StartSearch();
    return 1;
}

void dvFileManager::OnAdjustLayout(E_DOC_ADJUST_REASON reason, dvViewUnit* unit)
{
    dvViewGroup* content = GetContent();
    if (content == nullptr || content->GetLayout() == nullptr) {
        return;
    }
    dvRect area{};
    int top = 0;
    if (dvViewGroup* bar = GetTitleBar()) {
        bar->GetRect(area);
        top = area.bottom - area.top + 1;
    }
    if (reason == kDocAdjustFind && unit != nullptr) {
        unit->GetRect(area);
        top += area.bottom - area.top + 1;
    }
    content->GetLayout()->SetPlacementTop(static_cast<uint32_t>(top));
    RequestLayout(1);
    UpdateWindow();
    adjustReason_ = reason;
    docked_ = reason == kDocAdjustFind ? unit : nullptr;
    if (docked_ != nullptr) {
        docked_->SetOnDismissListener(this);
    }
}

void dvFileManager::Pivot()
{
    dvForm::Pivot();
    if (docked_ != nullptr) {
        OnAdjustLayout(adjustReason_, docked_);
    }
}

void dvFileManager::OnFileListChanged()
{
    if (myFiles_ != nullptr) {
        myFiles_->RefreshList();
    }
}

template <class Screen>
Screen* dvFileManager::OpenScreen()
{
    Screen* screen = dvOpenCreated(new (std::nothrow) Screen, this);
    if (screen != nullptr) {
        screen->SetOnDismissListener(this);
    }
    return screen;
}

template <class Screen>
void dvFileManager::Hold(Screen*& slot, Screen* opened)
{
    // One of each at a time: a second press while one is open keeps the first.
    if (slot == nullptr) {
        slot = opened;
    } else if (opened != nullptr) {
        opened->SetOnDismissListener(nullptr);
        opened->Close();
    }
}

bool dvFileManager::ForgetScreen(const dvViewGroup& group)
{
    int operation = 0, status = 0;
    if (&group == manage_) {
        manage_->GetManageFilesResult(operation, status);
        manage_ = nullptr;
    } else if (&group == import_) {
        import_->GetImportResult(operation, status);
        import_ = nullptr;
    } else if (&group == export_) {
        export_->GetExportResult(operation, status);
        export_ = nullptr;
    } else {
        return false;
    }
    ui_strings::ToastOf(ScreenOutcomeText(operation, status), 1);
    return true;
}

const char* dvFileManager::ScreenOutcomeText(int operation, int status)
{
    static constexpr ui_strings::OutcomeTexts kScreenOutcomes[] = {
        {dvFileOperator::kOperateDelete, {"DELETE_COMPLETED", "DELETE_FAILED", "DELETE_CANCELED"}},
        {dvFileOperator::kOperateMove, {"MOVE_COMPLETED", "MOVE_FAILED", "MOVE_CANCELED"}},
        {dvFileOperator::kOperateCopy, {"COPY_COMPLETED", "COPY_FAILED", "COPY_CANCELED"}},
        {dvFileOperator::kOperateImport, {"IMPORT_COMPLETED", "IMPORT_FAILED", "IMPORT_CANCELED"}},
        {dvFileOperator::kOperateExport, {"EXPORT_COMPLETED", "EXPORT_FAILED", "EXPORT_CANCELED"}},
    };
    // The screens record the operator's result as their status.
    return ui_strings::OutcomeText(kScreenOutcomes, operation, status);
}

void dvFileManager::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == clearHistory_) {
        ForgetClearHistoryBox();
        return;
    }
    if (&group == search_ || &group == docked_) {
        if (&group == search_) {
            search_ = nullptr;
        }
        docked_ = nullptr;
        OnAdjustLayout(kDocAdjustNone, nullptr);
        return;
    }
    ForgetScreen(group);
    if (myFiles_ != nullptr) {
        myFiles_->ShowMyFiles();
    }
}

int dvFileManager::CreateFolder() { return myFiles_ != nullptr ? myFiles_->CreateFolder() : 0; }
