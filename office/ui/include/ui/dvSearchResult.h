// The file search's results: one row per file found (its icon, name and folder); a tapped row
// opens the document from its folder, the navigator left where the search started.
#pragma once

#include "common/tqVoidList.h"
#include "common/tqWString.h"
#include "ui/dvForm.h"
#include "ui/dvListView.h"

class dvSearchResult final : public dvForm, public dvIListEventListener {
public:
    static constexpr const char* kLayout = "dvSearchResult";
    static constexpr const char* kItemLayout = "dvSearchResult_ListItem";

    dvSearchResult() = default;
    ~dvSearchResult() override;

    // Frees the copied results, then the form's own end.
    void Destroy() override;
    using dvForm::Create;
    // The form from its layout, titled with the keyword, listing a copy of every result; 1,
    // or 0 when the form or a copy could not be made.
    int Create(dvViewGroup* parent, const char* keyword, tqVoidList* results);
    // One row per result; 0 when the list is missing or a row could not be added.
    int ListUpSearched(tqVoidList* results);
    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }

    // "CONTEXT_SEARCH 'keyword'", the bar's progress box and this form's title.
    static void SearchTitle(tqWString& title, const char* keyword);

private:
    dvListView* list_ = nullptr;
    tqVoidList results_;  // _tagDVA_SEARCHRESULT, component heap
};
