// A button showing a chosen value that opens a drop-down list right below itself; choosing a
// row closes the list and gives the shown value the row's background colour.
#pragma once

#include "ui/dvListView.h"
#include "ui/dvViewGroup.h"

class dvTextWidget;

class dvComboBox : public dvViewGroup, public dvIListEventListener {
public:
    // Open while the drop-down list shows; any other value is closed.
    enum E_COMBOBOX_STATUS : int { kClosed = 0, kOpen = 1 };
    static constexpr const char* kButtonId = "combo";
    static constexpr const char* kContentId = "combo.content";
    static constexpr const char* kDropdownId = "combo.dropdown";

    dvComboBox() = default;
    ~dvComboBox() override;

    // Deletes the drop-down list, then the group's own parts.
    void Destroy() override;
    // Every widget of the layout clicks through this combo box.
    void OnLayoutCreated(const dvLayout& layout) override;
    // Opens the list unless the group itself took the click.
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }

    int Create(dvViewGroup* parent, tq_tagRECT* rect, unsigned int style)
    {
        return dvViewGroup::Create(parent, rect, style);
    }
    // Owns the list from here on and hears its choices.
    void SetDropdownList(dvListView* list);
    dvListView* GetDropdownList() const { return list_; }
    // The text widget "combo.content" inside the button "combo"; null when either is missing
    // or the content is no text widget.
    dvTextWidget* GetContentWidget() const;
    // Shows the list with focus for kOpen, hides it otherwise; nothing without a list.
    void SetStatus(int status);

private:
    dvListView* list_ = nullptr;
};
