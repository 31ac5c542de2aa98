#pragma once

#include "kwd/base/string.h"
#include "kwd/ui/control.h"
#include "forms/list_taps.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/controls/popup.h"

namespace Vexel {

class Web2MobileContentDetailViewer;

// The popup in which the user picks how to share a content: buddies of the app, a message,
// an e-mail or Facebook (the list's items 0 to 3, element ids 101 to 104).
class PopupShare : public Kwd::Ui::Controls::Popup, public Kwd::Ui::IActionEventListener, public ListTaps {
public:
    static constexpr int kActionCancel = 201;
    static constexpr int kItemCount = 4;

    PopupShare(Web2MobileContentDetailViewer* viewer, const Kwd::Base::String& contentId);
    ~PopupShare() override;
    void Show();
    // Runs the route of item `index` as a tap on it does.
    void Choose(int index);

    int GetItemCount() override { return kItemCount; }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

protected:
    void OnItemTapped(int index) override { Choose(index); }

private:
    Web2MobileContentDetailViewer* viewer_;  // not owned
    Kwd::Base::String contentId_;
};

}  // namespace Vexel
