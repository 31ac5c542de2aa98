#pragma once

#include <memory>

#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/ui/control.h"
#include "forms/list_taps.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/list_view.h"

namespace Vexel {

class Web2MobileContentManager;
class PopupContentCategory;

enum ContentBoxUserEvent : Kwd::RequestId {
    USER_EVENT_SHOW_CONTENT = 9912,
    USER_EVENT_CONTENTS_STORED = 9982,
};

// The my-content tab (type 2): the contents of the manager's current category, newest
// first; a tap opens the content's viewer.
class FormContentBox : public FormCommon, public Kwd::Ui::IActionEventListener, public ListTaps, public IVexelLayout {
public:
    explicit FormContentBox(Web2MobileContentManager* manager);
    ~FormContentBox() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;

    // Rebuilds the list for the manager's current category (unless it is shown already).
    void OnCategoryChanged(bool force);
    void UpdateBadges();
    // Opens the viewer of the item at `index`, as a tap on it does.
    void OpenItem(int index);
    int ShownCategory() const { return shownCategory_; }
    // The two no-content labels: shown (false) or hidden and emptied (true).
    void DrawNoContents(bool hide);
    Kwd::Ui::Controls::Label* GetNoContentTitle() const { return noContentTitle_; }
    Kwd::Ui::Controls::Label* GetNoContentDescription() const { return noContentDescription_; }
    Kwd::Ui::Controls::ListView* GetList() const { return list_; }
    // The category chooser (made on first use, kept until the form ends).
    void ShowCategoryPopup();
    PopupContentCategory* GetCategoryPopup() const { return categoryPopup_.get(); }

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;

protected:
    void OnItemTapped(int index) override { OpenItem(index); }

private:
    Web2MobileContentManager* manager_;
    Kwd::Ui::Controls::ListView* list_ = nullptr;               // the form's control
    Kwd::Ui::Controls::Label* noContentTitle_ = nullptr;        // the form's control
    Kwd::Ui::Controls::Label* noContentDescription_ = nullptr;  // the form's control
    int shownCategory_ = -1;
    std::unique_ptr<PopupContentCategory> categoryPopup_;
};

}  // namespace Vexel
