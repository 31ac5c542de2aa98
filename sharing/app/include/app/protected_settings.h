#pragma once

#include "kwd/app/app_registry.h"
#include "kwd/base/string.h"

namespace Vexel {

// Installation settings whose values may be secrets. A secret lives in the platform's
// protected storage under the setting's own name; one found in the registry in the clear
// (an older installation's, or a new one provisioned there) is moved there and only then
// removed from the registry. A value that is no secret stays a plain registry value and
// drops any protected one it replaces.
class ProtectedSettings {
public:
    using SecretTest = bool (*)(const Kwd::Base::String& value);

    virtual ~ProtectedSettings() = default;

    // The setting's value: the registry's when it holds one (moved first when `isSecret`
    // says so), else the protected one, else empty. The registry copy goes only once the
    // protected storage holds the value and reads it back equal; a move it refuses leaves
    // the value in the registry, in the clear, for the next read or start to move again.
    Kwd::Base::String Read(Kwd::App::AppRegistry& registry, const wchar_t* name, SecretTest isSecret);

protected:
    // The platform's protected storage; tests stand in one that refuses or loses a value.
    virtual Kwd::result StoreProtected(const Kwd::Base::String& name, const Kwd::Base::String& value);
    virtual Kwd::result FetchProtected(const Kwd::Base::String& name, Kwd::Base::String& value);

private:
    void MoveToProtected(Kwd::App::AppRegistry& registry, const wchar_t* name, const Kwd::Base::String& clear);
};

// Every value but the empty one.
bool IsAnySecret(const Kwd::Base::String& value);
// An address carrying a credential: a user (and password) before its host, or a query
// parameter whose name says it holds a token, key, secret, password, signature or session.
bool UrlCarriesCredential(const Kwd::Base::String& url);

}  // namespace Vexel
