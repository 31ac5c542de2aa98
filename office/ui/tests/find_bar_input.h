// What the find tests do to a find or replace bar as a user would: type into its fields and
// press its buttons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "ui/dvEditTextWidget.h"
#include "ui/dvViewGroup.h"
#include "ui/dvWidget.h"

namespace find_bar_input {

inline void Type(dvEditTextWidget* edit, const char* text)
{
    ASSERT_NE(edit, nullptr);
    // The keypad types into the focused field.
    edit->SetFocus(1);
    for (const char* c = text; *c != 0; ++c) {
        edit->InsertChar(static_cast<uint8_t>(*c));
    }
}

// A widget of the bar's "content", or of the popup's view.
inline dvWidget* Widget(dvViewGroup* group, const char* id)
{
    dvViewGroup* content = group->FindViewGroupById("content");
    return (content != nullptr ? content : group)->FindWidgetById(id);
}

inline void Click(dvViewGroup* group, const char* id)
{
    dvWidget* widget = Widget(group, id);
    ASSERT_NE(widget, nullptr) << id;
    widget->OnClick();
}

}  // namespace find_bar_input
