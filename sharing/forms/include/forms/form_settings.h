#pragma once

#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/ui/controls/list_view.h"

namespace Vexel {

class Web2MobileContentManager;

enum SettingsUserEvent : Kwd::RequestId {
    USER_EVENT_OPEN_CONTENT_BOX = 9910,
    USER_EVENT_OPEN_FRIENDS = 9914,
    USER_EVENT_OPEN_ABOUT = 9918,
    USER_EVENT_OPEN_APP_INFORMATION = 9919,
    USER_EVENT_OPEN_PROFILE = 9920,
    USER_EVENT_OPEN_FACEBOOK = 9921,
    USER_EVENT_OPEN_DEBUG_LOG = 9922,
};

// The settings list: about, application information, profile and privacy, the
// notification switch and its explanation, the Facebook account (and the debug log in
// debug mode), under the tab footer.
class FormSettings : public FormCommon,
                     public Kwd::Ui::IActionEventListener,
                     public Kwd::Ui::Controls::IListViewItemProvider,
                     public Kwd::Ui::Controls::IListViewItemEventListener,
                     public IVexelLayout {
public:
    static constexpr int kNotificationRow = 3;

    explicit FormSettings(Web2MobileContentManager* manager);
    Kwd::result OnInitializing() override;
    Kwd::result _Set_LinkedControls() override { return Kwd::E_SUCCESS; }
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int) override
    {
        delete item;
        return true;
    }
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& list, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    Kwd::Ui::Controls::ListView* List() const { return list_; }
    // The notification rows' text as the state of the push service gives it.
    static Kwd::Base::String NotificationTextId();

private:
    void UpdateBadges();
    void Rebuild();

    Web2MobileContentManager* manager_;
    Kwd::Ui::Controls::ListView* list_ = nullptr;  // the form's control
};

}  // namespace Vexel
