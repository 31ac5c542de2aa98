#pragma once

#include "kwd/ui/controls/custom_list.h"

// A listener of a list whose rows hold elements: a tap on a row's element is a tap on the
// row (the platform tells only the element).
class RowTapListener : public Kwd::Ui::Controls::ICustomItemEventListener {
public:
    using ICustomItemEventListener::OnItemStateChanged;
    void OnItemStateChanged(const Kwd::Ui::Control& source, int index, int itemId, int,
                            Kwd::Ui::ItemStatus status) override
    {
        OnItemStateChanged(source, index, itemId, status);
    }
};
