#pragma once

#include "kwd/ui/controls/list_view.h"

namespace Vexel {

// What the app's lists share: items the list deletes itself, no context items or sweeps, and
// a tap on a row handed to OnItemTapped.
class ListTaps : public Kwd::Ui::Controls::IListViewItemProvider, public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    bool DeleteItem(int, Kwd::Ui::Controls::ListItemBase*, int) override { return false; }
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                    Kwd::Ui::Controls::ListItemStatus) override
    {
        OnItemTapped(index);
    }
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

protected:
    virtual void OnItemTapped(int index) = 0;
};

}  // namespace Vexel
