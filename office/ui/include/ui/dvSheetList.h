// The screens that manage whole sheets: the sheet editor's sheet list (a tap shows a sheet, a
// row's handle drags the sheet to another place, a long touch offers renaming and deleting,
// the lock protects or unprotects), the viewer's read-only sheet picker, and the rename
// popup. Sheet names come from the engine in UTF-8, a 94-byte buffer each.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ui/dvChooserPopup.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvForm.h"
#include "ui/dvListView.h"
#include "ui/dvPopupWindow.h"

class dvMsgBox;
class dvSheetRename;
class evCompInterface;

namespace dvSheetNames {

// The engine's buffer of one sheet name.
constexpr size_t kNameBytes = 94;

// The visible sheets' names in UTF-16, in the workbook's order; empty without an engine.
std::vector<std::u16string> Load(evCompInterface* engine);
// Whether the engine reports the sheet at `index` protected.
bool IsProtected(evCompInterface* engine, int index);
// The sheet at `index` shown (the engine counts from 1).
void Show(evCompInterface* engine, unsigned long index);

}  // namespace dvSheetNames

class dvSheetList : public dvForm,
                    public dvIListEventListener,
                    public dvIDragEventListener,
                    public dvIDismissEventListener {
public:
    static constexpr const char* kLayout = "dvSheetList";
    static constexpr const char* kItemLayout = "dvSheetList_ListItem";
    static constexpr const char* kContextMenu = "dvSheetList_Context";
    // SheetEdit's kinds.
    enum : int { kDeleteSheet = 2, kRenameSheet = 3, kMoveSheet = 4 };
    // The command the list posts itself to protect the sheet a move has just shown.
    static constexpr auto kProtectShownSheet = static_cast<E_DV_COMMAND>(40);

    dvSheetList() = default;
    ~dvSheetList() override;

    using dvForm::Create;
    int Create(dvViewGroup* parent);
    void Destroy() override;

    // The rows made again from the engine's sheets: name, lock and drag handle.
    void LoadSheetList();
    // The engine moved to another sheet: a protection waiting for that move follows (as soon
    // as the engine takes requests again) and the progress box closes.
    void OnSetPage();
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
    // The sheet at `index` protected or unprotected: at once when it is the current sheet,
    // otherwise after moving to it, with the progress box shown meanwhile.
    void ProtectIndexPage(int index);
    // The engine's answer to the oldest sheet edit the list sent (1 done): a rename shows its
    // name in its row only once the engine took it.
    void OnSheetEdited(int result);

    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem& item, const dvTouchEventInfo& info) override;
    int OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnDrag(const dvWidget&, const dvTouchEventInfo&) override { return 1; }
    int OnDrop(const dvWidget& dragged, const dvWidget* target, const dvTouchEventInfo& info) override;
    int OnMenuClicked(const dvWidget& item) override;
    int OnPopupPositive(const dvWidget& button) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    dvListView* GetList() const { return list_; }
    int GetSheetCount() const { return sheetCount_; }
    // The row of the last long touch (-1 none), and the progress box while a protection waits.
    int GetContextIndex() const { return contextIndex_; }
    dvMsgBox* GetProgressBox() const { return progressBox_; }

private:
    evCompInterface* Engine() const;
    dvWidget* RowTitle(unsigned long index) const;
    // Each row's lock carries its row's (and so its sheet's) place as its user data.
    void NumberLocks();
    void CloseProgress();
    // A sheet edit sent to the engine, remembered until its answer.
    void SendEdit(int kind, const char* name, uint16_t index, uint16_t count, uint16_t to,
                  std::vector<uint16_t> title = {});

    // A sheet edit the engine has not answered yet: its kind, and for a rename the row and the
    // name (terminated) it gets once done.
    struct SentEdit {
        int kind;
        unsigned long row;
        std::vector<uint16_t> title;
    };
    std::deque<SentEdit> sent_;
    dvListView* list_ = nullptr;
    int sheetCount_ = 0;
    int contextIndex_ = -1;
    uint8_t renamePending_ = 0;
    dvMsgBox* progressBox_ = nullptr;
    dvMsgBox* deleteBox_ = nullptr;
    dvSheetRename* rename_ = nullptr;
};

// The viewer's sheet picker: a tap shows that sheet.
class dvSheetList_Popup : public dvChooserPopup {
public:
    static constexpr const char* kLayout = "dvSheetList_Popup";
    static constexpr const char* kItemLayout = "dvSheetList_Popup_Item";

    using dvChooserPopup::Create;
    // The sheets' names listed; 0 without the popup's list or close button.
    int Create(dvViewGroup* parent);
    int OnListItemSelected(const dvListItem& item) override;
    int GetSheetCount() const { return sheetCount_; }

private:
    int sheetCount_ = 0;
};

// A sheet's new name: "positive" is enabled only while the field holds one a sheet can take
// (none of : \\ / ? * [ ]), and answers with the field itself as its user data.
class dvSheetRename : public dvPopupWindow, public dvIEditEventListener {
public:
    static constexpr const char* kLayout = "dvSheetRename";

    dvSheetRename() = default;
    ~dvSheetRename() override;
    void Destroy() override;

    using dvPopupWindow::Create;
    // 0 without the popup or its field.
    int Create(dvViewGroup* parent);
    // The field filled with `text` (null is ignored).
    void SetText(const uint16_t* text);
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 1; }
    int OnWidgetClicked(const dvWidget& widget) override;
    dvEditTextWidget* GetField() const { return field_; }

private:
    bool HoldsAName() const;
    void EnablePositive();

    dvEditTextWidget* field_ = nullptr;
};
