#pragma once

#include <utility>
#include <vector>

#include "kwd/app/app_registry.h"
#include "kwd/base/string.h"

namespace Vexel {

// Installation settings whose values may be secrets. A secret lives in the platform's
// protected storage under the setting's own name; one found in the registry in the clear
// (an older installation's, or a new one provisioned there) is moved there once and removed
// from the registry, so the registry and the logs never keep it. A value that is no secret
// stays a plain registry value and drops any protected one it replaces.
class ProtectedSettings {
public:
    using SecretTest = bool (*)(const Kwd::Base::String& value);

    // The setting's value: the registry's when it holds one (moved first when `isSecret`
    // says so), else the protected one, else empty. When the protected storage refuses the
    // move the value serves this run from memory, waits for `KeepPending`, and still leaves
    // the registry.
    Kwd::Base::String Read(Kwd::App::AppRegistry& registry, const wchar_t* name, SecretTest isSecret);
    // Stores the values the protected storage refused earlier; true when none waits any more.
    bool KeepPending();

private:
    std::vector<std::pair<Kwd::Base::String, Kwd::Base::String>> pending_;
};

// Every value but the empty one.
bool IsAnySecret(const Kwd::Base::String& value);
// An address carrying a credential: a user (and password) before its host, or a query
// parameter whose name says it holds a token, key, secret, password, signature or session.
bool UrlCarriesCredential(const Kwd::Base::String& url);

}  // namespace Vexel
