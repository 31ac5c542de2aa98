#pragma once

#include <vector>

#include "content/web2mobile_content.h"
#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/ui/control.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/label.h"
#include "forms/list_taps.h"
#include "kwd/ui/controls/list_view.h"

namespace Vexel {

class Web2MobileContentManager;

enum ContentSelectMode : int {
    SELECT_MODE_DELETE = 1,
    SELECT_MODE_SHARE = 2,
};

// Type 5: a multi-selection list of the contents with a select-all button and a count bar;
// the selection is deleted (mode 1) or shared with the selected buddies (mode 2).
class FormContentSelect : public FormCommon,
                          public Kwd::Ui::IActionEventListener,
                          public ListTaps,
                          public IVexelLayout {
public:
    static constexpr int kActionSelectAll = 202;
    static constexpr int kCheckElement = 150;

    // `reset` starts a new selection in `mode`, returning to `previousForm`.
    FormContentSelect(Web2MobileContentManager* manager, int previousForm, int mode, bool reset);
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;

    void OnCategoryChanged(bool force, bool redrawButton);
    // Selects every content of the category, or none when all are selected already.
    void OnHandleSelectAll();
    // Toggles the item at `index`, as a tap on it does.
    void Toggle(int index);
    void UpdateButtonStatus(bool redraw);
    void RedrawSelectBar();
    Kwd::Base::String SelectBarText() const { return bar_ ? bar_->GetText() : Kwd::Base::String(); }

    static void ClearSelectedBuddies();
    static void AddSelectedBuddies(const wchar_t* userId);
    static const std::vector<Web2MobileContent::ID>& SelectedContents();
    static const std::vector<Kwd::Base::String>& SelectedBuddies();

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;

protected:
    void OnItemTapped(int index) override { Toggle(index); }

private:
    void Leave();

    Web2MobileContentManager* manager_;
    Kwd::Ui::Controls::Button* selectAll_ = nullptr;  // the form's control
    Kwd::Ui::Controls::Label* bar_ = nullptr;         // the form's control
    Kwd::Ui::Controls::ListView* list_ = nullptr;     // the form's control
    int savedCategory_ = -1;
};

}  // namespace Vexel
