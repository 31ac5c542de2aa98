#include "ui/dvSearchResult.h"

#include <cstring>
#include <new>

#include "common/component_heap.h"
#include "ui/dvFileInfo.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileUtils.h"
#include "ui/dvImageWidget.h"
#include "ui/dvTextWidget.h"
#include "ui_strings.h"

namespace {

constexpr int kShownCodePage = 70;

void ShowResultText(dvWidget* row, const char* id, const tqWString& text)
{
    if (auto* widget = dynamic_cast<dvTextWidget*>(row->FindWidgetById(id))) {
        widget->SetText(text.GetWStr());
    }
}

}  // namespace

dvSearchResult::~dvSearchResult() { dvSearchResult::Destroy(); }

void dvSearchResult::Destroy()
{
    dvFileUtils::ClearAllocatedListItems(results_);
    list_ = nullptr;
    dvForm::Destroy();
}

void dvSearchResult::SearchTitle(tqWString& title, const char* keyword)
{
    title = ui_strings::Get("CONTEXT_SEARCH");
    tqWString quoted;
    dvFileUtils::StringToWString(quoted, (tqcCString(" '") + keyword) + "'", kShownCodePage);
    title += quoted;
}

int dvSearchResult::Create(dvViewGroup* parent, const char* keyword, tqVoidList* results)
{
    if (keyword == nullptr || results == nullptr || dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    for (const tqVoidList::Item* at = results->ItemAt(0); at != nullptr; at = at->next) {
        auto* copy = static_cast<_tagDVA_SEARCHRESULT*>(common_IHeapInl_Alloc(sizeof(_tagDVA_SEARCHRESULT)));
        if (copy == nullptr || results_.AddTail(copy) == 0) {
            common_IHeapInl_Free(copy);
            return 0;
        }
        std::memcpy(copy, at->data, sizeof(_tagDVA_SEARCHRESULT));
    }
    list_ = dynamic_cast<dvListView*>(GetContent());
    if (list_ != nullptr) {
        list_->SetListEventListener(this);
    }
    if (dvViewGroup* bar = GetTitleBar()) {
        tqWString title;
        SearchTitle(title, keyword);
        ui_strings::Show(bar, "search_result_title", title.GetWStr());
    }
    ListUpSearched(&results_);
    return 1;
}

int dvSearchResult::ListUpSearched(tqVoidList* results)
{
    if (list_ == nullptr || results == nullptr) {
        return 0;
    }
    int whole = 1;
    for (const tqVoidList::Item* at = results->ItemAt(0); at != nullptr; at = at->next) {
        const auto& result = *static_cast<const _tagDVA_SEARCHRESULT*>(at->data);
        char name[kDvaNameLength];
        char folder[kDvaPathLength];
        // The list takes the item, and deletes it when no row can be built for it.
        dvWidget* row = list_->AddItem(new (std::nothrow) dvListItem, kItemLayout);
        if (row == nullptr) {
            whole = 0;
            break;
        }
        if (dvFileUtils::SplitFileNameAndPath(result.path, name, sizeof(name), folder, sizeof(folder)) == 0) {
            continue;
        }
        dvFileUtils::SetIcon(result.info.attribute, dynamic_cast<dvImageWidget*>(row->FindWidgetById("icon")), 0);
        tqWString text;
        dvFileUtils::StringToWString(text, name, kShownCodePage);
        ShowResultText(row, "filename", text);
        dvFileUtils::ResourceConvertPath(text, folder);
        ShowResultText(row, "fullpath", text);
    }
    list_->UpdateWindow();
    return whole;
}

int dvSearchResult::OnListItemSelected(const dvListItem& item)
{
    auto* result = static_cast<_tagDVA_SEARCHRESULT*>(results_.ElementAt(static_cast<int>(item.GetIndex())));
    dvFileNavigator* navigator = dvFileNavigator::instance();
    char name[kDvaNameLength];
    char folder[kDvaPathLength];
    if (result == nullptr || navigator == nullptr ||
        dvFileUtils::SplitFileNameAndPath(result->path, name, sizeof(name), folder, sizeof(folder)) == 0) {
        return 0;
    }
    if (navigator->NavigateToAbsoluteFolder(folder) == 1) {
        navigator->OpenFile(result->info);
        navigator->NavigateBack(1);
    }
    return 0;
}
