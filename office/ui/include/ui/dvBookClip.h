// The book-clip screen: the reading positions the engine keeps for the open document, listed
// by name, each applied by a tap or deleted after a question, and a field that saves the
// current position under a name, proposing the next number of the default name.
#pragma once

#include <cstdint>
#include <vector>

#include "painter/bookclip_file.h"
#include "ui/dvForm.h"
#include "ui/dvListView.h"
#include "ui/dvRowDeleteQuestion.h"

class dvEditTextWidget;
class dvMsgBox;

// A request of the proxy's book-clip operations, with the clip's place in the engine's order.
struct _tagEVBOOKCLIP {
    _tagFENNIKBOOKCLIP clip;
    int32_t engineIndex;
};

class dvBookClip final : public dvForm, public dvIListEventListener, public dvIDismissEventListener {
public:
    static constexpr const char* kLayout = "dvBookClip";
    static constexpr const char* kItemLayout = "dvBookClip_ListItem";
    // The clip file every request names.
    static constexpr const char* kClipFile = "./kdwbookclip.dat";
    static constexpr unsigned long kToastMilliseconds = 3000;
    // The results of an added clip.
    enum : int { kAdded = 0, kNoMemory = 1, kDuplicate = 2, kOverwrite = 3, kOverflow = 4 };

    dvBookClip() = default;
    ~dvBookClip() override;

    // Frees the records and closes the delete question, then the form's own end.
    void Destroy() override;
    using dvForm::Create;
    // The form from its layout with the clips listed; 0 when the form could not be made or
    // the layout lacks the name field.
    int Create(dvViewGroup* parent);
    // The clips listed again in their order, and the next default name proposed.
    void LoadBookClip();
    // The clip at that place in the list applied; the form closes.
    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    // The form's buttons first; "bookclip_add" adds, "bookclip_delete" asks first.
    int OnWidgetClicked(const dvWidget& widget) override;
    // The delete question's yes deletes the clip of the row whose button asked.
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    // The name field's text without leading or trailing blanks, in `buffer` (its units,
    // `capacity` counting the terminator); its length.
    int GetBookClipName(uint16_t* buffer, int capacity) const;
    // The typed name saved at the current position; the result told by a toast.
    int AddBookClip();
    // The clip at `position` of the list applied or deleted; 0 past the engine's clips.
    int ApplyBookClip(int position);
    int RemoveBookClip(int position);
    // The records read from the engine again, ordered by their names' bytes.
    void SortBookClip();
    // The name field proposes the default name numbered one past the largest number taken.
    void UpdateEditTextString();

    int GetRecordCount() const { return static_cast<int>(records_.size()); }
    const _tagEVBOOKCLIP* GetRecord(int position) const;
    dvMsgBox* GetDeleteBox() const { return deleteQuestion_.GetBox(); }

private:
    // The engine's clip count for the clip file; 0 without the proxy.
    int EngineCount();
    // `request_` names the clip at `position` (by the engine's index); false past the clips.
    bool NameRequest(int position);
    void AddListItems();

    dvListView* list_ = nullptr;
    dvEditTextWidget* edit_ = nullptr;
    std::vector<_tagEVBOOKCLIP> records_;
    _tagEVBOOKCLIP request_{};
    dvRowDeleteQuestion deleteQuestion_;
};
