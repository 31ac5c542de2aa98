// The file search bar docked over the file manager's list: a keyword typed, the file
// operator's search below the navigator's folder run behind a progress box, and the results
// form opened on what it found.
#pragma once

#include "common/tqVoidList.h"
#include "common/tqcCString.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvFileOperator.h"
#include "ui/dvViewUnit.h"

class dvForm;
class dvMsgBox;
class dvSearchResult;

class dvSearch final : public dvViewUnit,
                       public dvIDismissEventListener,
                       public dvIFileOperatorEventListener,
                       public dvIEditEventListener {
public:
    static constexpr const char* kLayout = "dvSearch";
    static constexpr int kSearchEditMode = 2048;
    static constexpr int kMaxKeywordLength = 1024;

    dvSearch() = default;
    ~dvSearch() override;

    // Closes the results form when it is open, and leaves a search still running.
    void Destroy() override;
    using dvViewUnit::Create;
    // The bar from its layout in the owner's view, its edit focused; 1, or 0 when the bar
    // could not be built.
    int Create(dvForm* owner);
    // The edit's text becomes the keyword and is searched for, the edit emptied; nothing for
    // an empty edit. A start the operator refuses keeps the text and is told.
    int StartSearch();
    // The progress box over the owner and the search started; 1 when it started.
    int SearchFiles(const char* keyword);
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    // The progress box's cancel stops the search.
    int OnPopupNegative(const dvWidget& button) override;
    int OnPopupPositive(const dvWidget&) override { return 0; }
    int OnFileOperateFinished(int operation, int result, tqVoidList* list) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;
    // The edit takes no more characters once its keyword would not go whole to the operator.
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 0; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 0; }

    // The results ordered by file name, equal names by their folders.
    static void SortSearchList(tqVoidList* list);
    static int qsortFileNameCmp(const void* a, const void* b);

    const char* GetKeyword() const { return keyword_; }
    dvEditTextWidget* GetEdit() const { return edit_; }
    dvMsgBox* GetProgressBox() const { return progress_; }
    dvSearchResult* GetResultForm() const { return result_; }

private:
    // The edit's text in the locale's character set; false when there is none or it would not
    // go whole to the operator.
    bool TypedKeyword(tqcCString& keyword) const;

    dvForm* owner_ = nullptr;
    dvEditTextWidget* edit_ = nullptr;
    char keyword_[kMaxKeywordLength + 1] = {};
    dvMsgBox* progress_ = nullptr;
    dvSearchResult* result_ = nullptr;
    bool searching_ = false;
};
