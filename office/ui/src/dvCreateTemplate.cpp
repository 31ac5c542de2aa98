#include "ui/dvCreateTemplate.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/component_heap.h"
#include "common/tqWString.h"
#include "common/tqcCString.h"
#include "file_platform.h"
#include "ui/dvFileManager.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileUtils.h"
#include "ui/dvImageWidget.h"
#include "ui/dvMsgBox.h"
#include "ui/dvTextWidget.h"
#include "ui_strings.h"

namespace {

constexpr int kTemplateCodePage = 70;

dvFileNavigator* TemplateNavigator() { return dvFileNavigator::instance(); }

}  // namespace

dvCreateTemplate::~dvCreateTemplate() { dvCreateTemplate::Destroy(); }

void dvCreateTemplate::Destroy()
{
    copying_ = false;
    if (dvFileOperator* operator_ = dvFileOperator::instance()) {
        operator_->Abandon(this);
    }
    dvMsgBox::Dismiss(progress_);
    if (inTemplates_) {
        inTemplates_ = false;
        if (dvFileNavigator* navigator = TemplateNavigator()) {
            navigator->NavigateBack(1);
            navigator->RefreshList();
        }
    }
    dvFileUtils::ClearAllocatedListItems(entries_);
    list_ = nullptr;
    dvForm::Destroy();
}

int dvCreateTemplate::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    list_ = dynamic_cast<dvListView*>(GetContent());
    if (list_ == nullptr) {
        return 1;
    }
    dvFileNavigator* navigator = TemplateNavigator();
    inTemplates_ = navigator != nullptr && navigator->NavigateToAbsoluteFolder(kTemplateFolder) == 1;
    if (inTemplates_) {
        ShowTeplateFiles();
    }
    list_->SetListEventListener(this);
    return 1;
}

void dvCreateTemplate::FetchEntries()
{
    dvFileUtils::ClearAllocatedListItems(entries_);
    if (dvFileNavigator* navigator = TemplateNavigator()) {
        navigator->GetFileList(entries_, 1);
    }
}

int dvCreateTemplate::ShowTeplateFiles()
{
    FetchEntries();
    return entries_.GetCount() > 0 ? SetListTemplateItems() : 0;
}

int dvCreateTemplate::SetListTemplateItems()
{
    if (list_ == nullptr) {
        return 0;
    }
    int whole = 1;
    for (const tqVoidList::Item* at = entries_.ItemAt(0); at != nullptr; at = at->next) {
        const auto& entry = *static_cast<const _tagDVA_FILEINFO*>(at->data);
        if (IsDvaFolder(entry) || IsDvaUpEntry(entry)) {
            continue;
        }
        dvWidget* row = list_->AddItem(new (std::nothrow) dvListItem, kItemLayout);
        if (row == nullptr) {
            whole = 0;
            break;
        }
        row->SetID(entry.name);
        dvFileUtils::SetIcon(entry.attribute, dynamic_cast<dvImageWidget*>(row->FindWidgetById("icon")), 0);
        if (auto* name = dynamic_cast<dvTextWidget*>(row->FindWidgetById("name"))) {
            tqWString shown;
            dvFileUtils::StringToWString(shown, entry.name, kTemplateCodePage);
            name->SetText(shown.GetWStr());
        }
        SetThumnailImage(dynamic_cast<dvImageWidget*>(row->FindWidgetById("thumbnail")), entry.name);
    }
    list_->UpdateWindow();
    return whole;
}

int dvCreateTemplate::ChageToDrawableId(const char* name, tqcCString& out)
{
    out.Empty();
    const char* dot = name != nullptr ? std::strchr(name, '.') : nullptr;
    if (dot == nullptr) {
        return 0;
    }
    const tqcCString before(name, static_cast<int>(dot - name));
    char id[kDvaNameLength * 2];
    std::snprintf(id, sizeof(id), "thumbnail_%s_%s", dot + 1, before.GetBuffer());
    for (const char* c = id; *c != '\0'; ++c) {
        if (*c != ' ') {
            out.Append(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        }
    }
    return 1;
}

void dvCreateTemplate::SetThumnailImage(dvImageWidget* widget, const char* name)
{
    tqcCString id;
    if (ChageToDrawableId(name, id) != 0) {
        dvFileUtils::SetImageByName(id, widget);
    }
}

int dvCreateTemplate::OnListItemSelected(const dvListItem& item)
{
    const dvWidget* row = item.GetWidget();
    const _tagDVA_FILEINFO* entry = nullptr;
    for (const tqVoidList::Item* at = entries_.ItemAt(0); at != nullptr && row != nullptr; at = at->next) {
        const auto* candidate = static_cast<const _tagDVA_FILEINFO*>(at->data);
        if (!IsDvaFolder(*candidate) && row->IsID(candidate->name)) {
            entry = candidate;
            break;
        }
    }
    dvFileOperator* operator_ = dvFileOperator::instance();
    efIFileManager* files = ui_files::Manager();
    if (entry == nullptr || operator_ == nullptr || files == nullptr || copying_) {
        return 0;
    }
    chosen_ = *entry;
    // A copy left from an earlier start is replaced: the template is what opens.
    if (!ui_files::Exists(kCopyFolder)) {
        files->MkDir(kCopyFolder);
    }
    char copy[kDvaPathLength];
    if (dvFileUtils::ConcatFileNameAndPath(copy, sizeof(copy), chosen_.name, kCopyFolder) != 0 &&
        ui_files::Exists(copy)) {
        files->Remove(copy);
    }
    char source[kDvaPathLength];
    if (dvFileUtils::ConcatFileNameAndPath(source, sizeof(source), chosen_.name, kTemplateFolder) == 0) {
        return 0;
    }
    _tagDVA_COPYITEM copyItem{source, nullptr, chosen_, 0};
    tqVoidList items;
    if (items.AddTail(&copyItem) == 0) {
        return 0;
    }
    dvMsgBox::Dismiss(progress_);
    progress_ = dvMsgBox::open(this, "dvCommonProgressMsgBox", 0);
    if (progress_ != nullptr) {
        ui_strings::Show(progress_->GetView(), "title", ui_strings::Get("PROGRESS_LOADING"));
    }
    // The operator copies the list and its item: this one holds only what is on the stack.
    copying_ =
        operator_->StartCommand(dvFileOperator::kOperateCopy, const_cast<char*>(kCopyFolder), &items, this, this) == 1;
    if (!copying_) {
        dvMsgBox::Dismiss(progress_);
        return 0;
    }
    if (inTemplates_ && TemplateNavigator()->NavigateBack(1) == 1) {
        inTemplates_ = false;
    }
    return 1;
}

int dvCreateTemplate::OnFileOperateFinished(int operation, int result, tqVoidList*)
{
    if (operation != dvFileOperator::kOperateCopy) {
        return 0;
    }
    copying_ = false;
    dvMsgBox::Dismiss(progress_);
    if (result != dvFileOperator::kResultSuccess) {
        // No copy to open: the user is told rather than left at the list.
        ui_strings::ToastOf(dvFileManager::ScreenOutcomeText(operation, result), 1);
        return 1;
    }
    dvFileNavigator* navigator = TemplateNavigator();
    if (navigator == nullptr) {
        return 1;
    }
    if (!inTemplates_) {
        inTemplates_ = navigator->NavigateToAbsoluteFolder(kTemplateFolder) == 1;
    }
    navigator->CreateTemplate(chosen_);
    return 1;
}
