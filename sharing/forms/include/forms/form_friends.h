#pragma once

#include <memory>

#include "app/user_info.h"
#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/list_view.h"

namespace Vexel {

enum FriendsUserEvent : Kwd::RequestId {
    USER_EVENT_OPEN_SETTINGS = 9917,
};

// The friends tab: the user's buddies grouped by index letter (new buddies on top), header
// buttons to the recommendations and the inbox, and a context action deleting a buddy.
class FormFriends : public FormCommon,
                    public Kwd::Ui::IActionEventListener,
                    public IVexelLayout,
                    public Kwd::Ui::Controls::IGroupedListViewItemEventListener,
                    public Kwd::Ui::Controls::IGroupedListViewItemProvider {
public:
    static constexpr int kContextDelete = 29697;

    FormFriends();
    Kwd::result OnInitializing() override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;

    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int) override
    {
        delete item;
        return true;
    }
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int) override
    {
        delete item;
        return true;
    }
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView& list, int groupIndex,
                                                  int itemIndex, int elementId,
                                                  Kwd::Ui::Controls::ListContextItemStatus status) override;
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                           Kwd::Ui::Controls::ListItemStatus) override
    {}
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}

    const FriendsGroup_t& Groups() const { return groups_; }
    // The fast-scroll index: the Hangul initials first under the Korean locale, then the
    // Latin letters (with "G" where "J" would stand, as the index always had it) and "#".
    static void GetFastScrollIndexList(Kwd::Base::String& out, bool korean);
    Kwd::Base::String StateText() const;

private:
    void LoadBuddyDataList();
    void OnHandleRefreshScreen();
    void OnHandleProgressing();
    void ShowStateMsg(bool show, const Kwd::Base::String& textId);
    void UpdateBadges();

    FriendsGroup_t groups_;
    std::unique_ptr<Kwd::Graphics::Bitmap> defaultPhoto_;
    Kwd::Ui::Controls::ListContextItem context_;
    Kwd::Ui::Controls::GroupedListView* list_ = nullptr;  // the form's control
    Kwd::Ui::Controls::Label* state_ = nullptr;           // the form's control
};

}  // namespace Vexel
