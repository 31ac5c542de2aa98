// The popups that work on the table at the caret: insert, delete and select cells (menus
// whose item sends its table operation and closes) and split cells (rows and columns from 1
// to 7, sent with "ok"). Each sends through the main frame's engine proxy.
#pragma once

#include "ui/dvChooserPopup.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvPopupWindow.h"
#include "ui/dvTwoFieldPopup.h"

class evCompInterface;

// A menu of table operations: the item's operation is sent and the popup closes; an item
// of no operation does nothing and leaves it open.
class dvCellMenuPopup : public dvChooserPopup {
public:
    struct Operation {
        const char* item;
        void (*send)(evCompInterface& engine);
    };

    using dvChooserPopup::Create;
    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 1; }
    int OnWidgetClicked(const dvWidget& widget) override;

protected:
    // The popup of `layoutId` over `parent` offering `operations` (`count` of them); 0 without
    // its view, list or close button.
    int Create(dvViewGroup* parent, const char* layoutId, const Operation* operations, size_t count);

private:
    const Operation* operations_ = nullptr;
    size_t count_ = 0;
};

class dvInsertCells final : public dvCellMenuPopup {
public:
    static constexpr const char* kLayout = "dvInsertCells";
    int Create(dvViewGroup* parent);
};

class dvDeleteCells final : public dvCellMenuPopup {
public:
    static constexpr const char* kLayout = "dvDeleteCells";
    int Create(dvViewGroup* parent);
};

class dvSelectCells final : public dvCellMenuPopup {
public:
    static constexpr const char* kLayout = "dvSelectCells";
    int Create(dvViewGroup* parent);
};

class dvSplitCells final : public dvTwoFieldPopup {
public:
    static constexpr const char* kLayout = "dvSplitCells";
    static constexpr int kMinimum = 1;
    static constexpr int kMaximum = 7;

    ~dvSplitCells() override;

    using dvPopupWindow::Create;
    // Both fields numeric from 1 to 7, starting at 1; the engine's largest split of the
    // caret's cell asked for and kept. 0 without the view or a field.
    int Create(dvViewGroup* parent);
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnRangeOut(dvEditTextWidget* edit, E_DV_EDIT_RANGEOUT_TYPE type) override;

    // Whether `value` lies between 1 and the engine's largest split of rows (`columns` false)
    // or of columns. "ok" sends what was typed without this check.
    bool IsValidData(int value, bool columns) const;
    int MaxRows() const { return maxRows_; }
    int MaxColumns() const { return maxColumns_; }

private:
    // The engine's answer: 2 each until it says more.
    int maxRows_ = 2;
    int maxColumns_ = 2;
};
