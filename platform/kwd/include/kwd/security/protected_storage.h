#pragma once

#include "kwd/base/string.h"

namespace Kwd::Security {

// The app's secrets (passwords, keys): named entries kept by the device in one file outside
// every app's folders, readable by its owner only (0600), each app seeing its own entries.
// Every change reaches storage before the call returns; values are never logged.
class ProtectedStorage : public Base::Object {
public:
    // E_INVALID_STATE when constructed before or when no device is open.
    result Construct();
    // E_KEY_NOT_FOUND for a name without an entry.
    result GetValue(const Base::String& name, Base::String& value) const;
    // Adds or replaces. E_INVALID_ARG for a name that is empty, has blanks at its ends or one of
    // = [ ] ; # or a line break; a failed write (E_STORAGE_FULL, ...) leaves the storage as it
    // was.
    result SetValue(const Base::String& name, const Base::String& value);
    // E_KEY_NOT_FOUND for a name without an entry.
    result RemoveValue(const Base::String& name);

private:
    bool constructed_ = false;
};

}  // namespace Kwd::Security
