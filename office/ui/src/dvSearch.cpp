#include "ui/dvSearch.h"

#include <cstring>
#include <new>

#include "common/tqWString.h"
#include "common/tqcCString.h"
#include "middleware.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvFileUtils.h"
#include "ui/dvForm.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvIME.h"
#include "ui/dvMsgBox.h"
#include "ui/dvSearchResult.h"
#include "ui_strings.h"

namespace {

constexpr int kKeywordCodePage = 70;
constexpr const char* kEditId = "edittext_search";
constexpr const char* kDeleteId = "textfield_textdelete";
constexpr const char* kSearchId = "input_search";

const char* NameOf(const _tagDVA_SEARCHRESULT& result)
{
    const char* slash = std::strrchr(result.path, '/');
    return slash != nullptr ? slash + 1 : result.path;
}

// The folder part's length, up to and with its last "/".
size_t FolderLength(const _tagDVA_SEARCHRESULT& result) { return static_cast<size_t>(NameOf(result) - result.path); }

}  // namespace

dvSearch::~dvSearch() { dvSearch::Destroy(); }

void dvSearch::Destroy()
{
    searching_ = false;
    if (dvFileOperator* operator_ = dvFileOperator::instance()) {
        operator_->Abandon(this);
    }
    dvMsgBox::Dismiss(progress_);
    if (result_ != nullptr) {
        dvSearchResult* form = result_;
        result_ = nullptr;
        form->SetOnDismissListener(nullptr);
        form->Close();
    }
    edit_ = nullptr;
    owner_ = nullptr;
    dvViewUnit::Destroy();
}

int dvSearch::Create(dvForm* owner)
{
    if (owner == nullptr || dvViewUnit::Create(owner->GetView(), kLayout, 1, 0) != 1) {
        return 0;
    }
    owner_ = owner;
    SetOutsideTouchable(1);
    edit_ = dynamic_cast<dvEditTextWidget*>(FindWidgetById(kEditId));
    if (edit_ != nullptr) {
        edit_->SetEditMode(kSearchEditMode);
        edit_->SetOnEditEventListener(this);
    }
    for (const char* id : {kDeleteId, kSearchId}) {
        if (dvWidget* button = FindWidgetById(id)) {
            button->SetOnClickListener(this);
        }
    }
    dvIME::PostFocusRequest(edit_);
    return 1;
}

bool dvSearch::TypedKeyword(tqcCString& keyword) const
{
    keyword.Empty();
    const int length = edit_ != nullptr ? edit_->GetEditTextLen() : 0;
    if (length == 0 || length > kMaxKeywordLength) {
        return false;
    }
    uint16_t typed[kMaxKeywordLength + 1] = {};
    edit_->GetEditText(typed);
    dvFileUtils::WStringToString(keyword, typed, kKeywordCodePage);
    return !keyword.IsEmpty() && static_cast<size_t>(keyword.GetLength()) < dvFileOperator::kSearchTextBytes;
}

int dvSearch::StartSearch()
{
    if (edit_ == nullptr || edit_->GetEditTextLen() == 0) {
        return 0;
    }
    tqcCString keyword;
    if (!TypedKeyword(keyword) || SearchFiles(keyword.GetBuffer()) == 0) {
        // The text stays for another try once the operator is free.
        ui_strings::ToastOf("ERROR_UNKNOWN", 1);
        return 0;
    }
    // Kept for the results form; a refused start leaves the running search's keyword.
    std::memcpy(keyword_, keyword.GetBuffer(), static_cast<size_t>(keyword.GetLength()) + 1);
    const uint16_t none = 0;
    edit_->SetEditText(&none);
    return 1;
}

int dvSearch::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (edit == nullptr || edit != edit_) {
        return 0;
    }
    tqcCString keyword;
    edit_->TakeMoreWhileFitting(edit_->GetEditTextLen() == 0 || TypedKeyword(keyword),
                                static_cast<uint32_t>(kMaxKeywordLength));
    return 1;
}

int dvSearch::SearchFiles(const char* keyword)
{
    dvFileOperator* operator_ = dvFileOperator::instance();
    if (keyword == nullptr || operator_ == nullptr || owner_ == nullptr || searching_) {
        return 0;
    }
    dvMsgBox::Dismiss(progress_);
    tqWString title;
    dvSearchResult::SearchTitle(title, keyword);
    progress_ = dvMsgBox::OpenProgress(owner_, this, this, title.GetWStr());
    searching_ =
        operator_->StartCommand(dvFileOperator::kOperateSearch, const_cast<char*>(keyword), nullptr, this, owner_) == 1;
    if (!searching_) {
        dvMsgBox::Dismiss(progress_);
    }
    return searching_ ? 1 : 0;
}

int dvSearch::OnWidgetClicked(const dvWidget& widget)
{
    if (dvViewUnit::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (widget.IsID(kDeleteId)) {
        if (edit_ != nullptr) {
            const uint16_t none = 0;
            edit_->SetEditText(&none);
        }
        return 1;
    }
    if (widget.IsID(kSearchId)) {
        StartSearch();
        return 1;
    }
    return 0;
}

int dvSearch::OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info)
{
    // Only the area outside the bar reports its touches here: the bar goes with its text.
    if (edit_ != nullptr) {
        const uint16_t none = 0;
        edit_->SetEditText(&none);
    }
    dvIME::PostHideIfShown();
    return dvViewUnit::OnWidgetTouchDown(widget, info);
}

int dvSearch::OnPopupNegative(const dvWidget& button)
{
    if (progress_ == nullptr || progress_->GetNegativeButton() != &button) {
        return 0;
    }
    if (dvFileOperator* operator_ = dvFileOperator::instance()) {
        operator_->CancelCommand();
    }
    return 1;
}

int dvSearch::OnFileOperateFinished(int operation, int result, tqVoidList* list)
{
    if (operation != dvFileOperator::kOperateSearch) {
        return 0;
    }
    searching_ = false;
    dvMsgBox::Dismiss(progress_);
    // A cancelled or failed search shows nothing: only a finished one has its list whole.
    if (result != dvFileOperator::kResultSuccess || list == nullptr || owner_ == nullptr) {
        return 1;
    }
    SortSearchList(list);
    result_ = dvOpenCreated(new (std::nothrow) dvSearchResult, owner_, keyword_, list);
    if (result_ != nullptr) {
        result_->SetOnDismissListener(this);
    }
    return 1;
}

void dvSearch::OnViewGroupDismiss(const dvViewGroup& group)
{
    if (&group == progress_) {
        progress_ = nullptr;
    } else if (&group == result_) {
        result_ = nullptr;
        Close();
    }
}

void dvSearch::SortSearchList(tqVoidList* list)
{
    if (list == nullptr) {
        return;
    }
    const int count = list->GetCount();
    auto** records =
        count > 0 ? static_cast<void**>(common_IHeapInl_Alloc(count * static_cast<int>(sizeof(void*)))) : nullptr;
    if (records == nullptr) {
        return;  // left in the order found
    }
    int n = 0;
    for (const tqVoidList::Item* at = list->ItemAt(0); at != nullptr; at = at->next) {
        records[n++] = at->data;
    }
    efIMiddleware* table = ui_middleware::Table();
    if (n > 1 && table != nullptr) {
        table->Qsort(records, static_cast<size_t>(n), sizeof(void*), qsortFileNameCmp);
    }
    // The sorted records go back into the list's own items in order: nothing is allocated,
    // so nothing can be refused and none lost.
    int i = 0;
    for (tqVoidList::Item* at = list->ItemAt(0); at != nullptr; at = at->next) {
        at->data = records[i++];
    }
    common_IHeapInl_Free(records);
}

int dvSearch::qsortFileNameCmp(const void* a, const void* b)
{
    const auto& left = **static_cast<const _tagDVA_SEARCHRESULT* const*>(a);
    const auto& right = **static_cast<const _tagDVA_SEARCHRESULT* const*>(b);
    const int byName = dvFileUtils::qsortStr(NameOf(left), NameOf(right));
    if (byName != 0) {
        return byName;
    }
    const tqcCString leftFolder(left.path, static_cast<int>(FolderLength(left)));
    const tqcCString rightFolder(right.path, static_cast<int>(FolderLength(right)));
    return dvFileUtils::qsortStr(leftFolder, rightFolder);
}
