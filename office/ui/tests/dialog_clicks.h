// Clicks and choices in a dialog's widgets, as their listeners hear them: what the dialog
// tests of every editor share.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ui/dvListView.h"
#include "ui/dvViewGroup.h"
#include "ui/dvWidget.h"

namespace dialog_clicks {

// The widget `id` of the view's group `group`, or null.
inline dvWidget* InGroup(dvViewGroup* view, const char* group, const char* id)
{
    dvViewGroup* found = view != nullptr ? view->FindViewGroupById(group) : nullptr;
    return found != nullptr ? found->FindWidgetById(id) : nullptr;
}

// A click on the widget `id` of the view's group `group`; a missing widget fails the test.
inline void Click(dvViewGroup* view, const char* group, const char* id)
{
    dvWidget* widget = InGroup(view, group, id);
    ASSERT_NE(widget, nullptr) << id;
    widget->OnClick();
}

// The list's item of `id` (or, with no id, at `index`) chosen; none such fails the test.
inline void Choose(dvListView* list, const char* id, unsigned long index = 0)
{
    ASSERT_NE(list, nullptr) << (id != nullptr ? id : std::to_string(index));
    for (unsigned long k = 0; k < list->GetItemNum(); ++k) {
        dvWidget* item = list->GetItem(k);
        if ((id != nullptr && item->IsID(id)) || (id == nullptr && k == index)) {
            list->OnWidgetClicked(*item);
            return;
        }
    }
    ADD_FAILURE() << "no item " << (id != nullptr ? id : std::to_string(index));
}

}  // namespace dialog_clicks
