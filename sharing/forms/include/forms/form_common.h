#pragma once

#include "kwd/base/collection/interfaces.h"
#include "kwd/result.h"
#include "kwd/ui/controls/form.h"

namespace Vexel {

// A form's own: rebuild what it shows.
enum FormUserEvent : Kwd::RequestId {
    USER_EVENT_REFRESH_SCREEN = 9680,
};

// The base of the app's forms: the form on screen hears the managers' user events, which
// the application hands it on a later turn of the UI thread.
class FormCommon : public Kwd::Ui::Controls::Form {
public:
    // `args` is the form's (null: none).
    virtual void OnUserEventReceivedN(Kwd::RequestId /*id*/, Kwd::Base::Collection::IList* args)
    {
        if (args) {
            args->RemoveAll(true);
            delete args;
        }
    }
    virtual Kwd::result ResizeForm() { return Kwd::E_SUCCESS; }
    virtual Kwd::result OnResolutionChanged() { return Kwd::E_SUCCESS; }
};

}  // namespace Vexel
