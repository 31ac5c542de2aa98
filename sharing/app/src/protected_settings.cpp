#include "app/protected_settings.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "kwd/log.h"
#include "kwd/security/protected_storage.h"

namespace Vexel {

using Kwd::result;
using Kwd::Base::String;

namespace {

bool NamesCredential(std::string key)
{
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"token", "key", "secret", "pass", "pwd", "auth", "sig", "session", "credential"}) {
        if (key.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

result ProtectedSettings::StoreProtected(const String& name, const String& value)
{
    Kwd::Security::ProtectedStorage storage;
    result r = storage.Construct();
    return IsFailed(r) ? r : storage.SetValue(name, value);
}

result ProtectedSettings::FetchProtected(const String& name, String& value)
{
    Kwd::Security::ProtectedStorage storage;
    result r = storage.Construct();
    return IsFailed(r) ? r : storage.GetValue(name, value);
}

String ProtectedSettings::Read(Kwd::App::AppRegistry& registry, const wchar_t* name, SecretTest isSecret)
{
    const String key(name);
    String clear;
    if (IsFailed(registry.Get(key, clear))) {
        String kept;
        return IsFailed(FetchProtected(key, kept)) ? String() : kept;
    }
    if (isSecret(clear)) {
        MoveToProtected(registry, name, clear);
    } else {
        // The plain value replaces a secret kept before; a stale one must not outlive it.
        Kwd::Security::ProtectedStorage storage;
        if (!IsFailed(storage.Construct())) {
            storage.RemoveValue(key);
        }
    }
    return clear;
}

void ProtectedSettings::MoveToProtected(Kwd::App::AppRegistry& registry, const wchar_t* name, const String& clear)
{
    // The registry copy is the only one until the protected one is read back equal: a refused
    // or lost store, or a cut anywhere, leaves it where it was.
    const String key(name);
    String kept;
    result r = StoreProtected(key, clear);
    if (!IsFailed(r)) {
        r = FetchProtected(key, kept);
    }
    if (IsFailed(r) || kept != clear) {
        AppLogException("The setting %ls stays in the registry until protected storage takes it (%s).", name,
                        IsFailed(r) ? Kwd::GetErrorMessage(r) : "read back unequal");
        return;
    }
    registry.Remove(key);
    if (r = registry.Save(); IsFailed(r)) {
        AppLogException("The registry could not drop the setting %ls now (%s): it is saved again at exit.", name,
                        Kwd::GetErrorMessage(r));
    }
}

bool IsAnySecret(const String& value) { return !value.IsEmpty(); }

bool UrlCarriesCredential(const String& url)
{
    const std::string text = url.ToUtf8();
    const std::size_t scheme = text.find("://");
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t hostEnd = std::min(text.find_first_of("/?#", hostStart), text.size());
    if (text.find('@', hostStart) < hostEnd) {
        return true;
    }
    const std::size_t query = text.find('?', hostStart);
    if (query == std::string::npos) {
        return false;
    }
    const std::string parameters = text.substr(query + 1, text.find('#', query) - query - 1);
    std::size_t start = 0;
    while (start <= parameters.size()) {
        const std::size_t end = std::min(parameters.find('&', start), parameters.size());
        const std::string parameter = parameters.substr(start, end - start);
        if (NamesCredential(parameter.substr(0, parameter.find('=')))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

}  // namespace Vexel
