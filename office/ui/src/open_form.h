// A screen made, built and shown in one step, or dropped whole when it cannot be built: a
// menu item or button whose screen fails does nothing rather than leave half a form.
#pragma once

#include <new>
#include <utility>

namespace ui_forms {

// The shown form, or null.
template <class Form, class... Arguments>
Form* OpenShown(Arguments&&... arguments)
{
    auto* form = new (std::nothrow) Form;
    if (form == nullptr) {
        return nullptr;
    }
    if (form->Create(std::forward<Arguments>(arguments)...) != 1) {
        delete form;
        return nullptr;
    }
    form->ShowWindow(1, 1);
    return form;
}

}  // namespace ui_forms
