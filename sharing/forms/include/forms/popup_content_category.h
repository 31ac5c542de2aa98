#pragma once

#include "forms/list_taps.h"
#include "kwd/base/string.h"
#include "kwd/ui/control.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/popup.h"

namespace Vexel {

class Web2MobileContentManager;

// The name of content category 0 (all) to 6, in the user's language.
Kwd::Base::String CategoryName(int category);

// The category chooser of the content box and the selection form: one row per category,
// "name (count)"; a tap makes it the manager's current category and rebuilds the form on
// screen.
class PopupContentCategory : public Kwd::Ui::Controls::Popup, public Kwd::Ui::IActionEventListener, public ListTaps {
public:
    static constexpr int kActionCancel = 201;

    explicit PopupContentCategory(Web2MobileContentManager* manager);
    ~PopupContentCategory() override;
    void Show();
    // Redraws the rows (their counts) in place.
    void Refresh();
    // Row `index`: "name (count)", at most 60 characters.
    Kwd::Base::String RowText(int index) const;
    // Makes category `index` current, as a tap on its row does.
    void Choose(int index);

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

protected:
    void OnItemTapped(int index) override { Choose(index); }

private:
    void ShowActiveForm();

    Web2MobileContentManager* manager_;            // not owned
    Kwd::Ui::Controls::ListView* list_ = nullptr;  // the popup's control
};

}  // namespace Vexel
