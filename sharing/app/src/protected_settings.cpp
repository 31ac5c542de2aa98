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

result StoreProtected(const String& name, const String& value)
{
    Kwd::Security::ProtectedStorage storage;
    result r = storage.Construct();
    return IsFailed(r) ? r : storage.SetValue(name, value);
}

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

String ProtectedSettings::Read(Kwd::App::AppRegistry& registry, const wchar_t* name, SecretTest isSecret)
{
    const String key(name);
    String clear;
    if (!IsFailed(registry.Get(key, clear))) {
        if (!isSecret(clear)) {
            // The plain value replaces a secret kept before; a stale one must not outlive it.
            Kwd::Security::ProtectedStorage storage;
            if (!IsFailed(storage.Construct())) {
                storage.RemoveValue(key);
            }
            return clear;
        }
        // Stored first, removed after: a cut between the two leaves the value in both places,
        // and the next start moves it again.
        if (result r = StoreProtected(key, clear); IsFailed(r)) {
            AppLogException("The setting %ls could not be kept protected (%s): it serves this run only.", name,
                            Kwd::GetErrorMessage(r));
            std::erase_if(pending_, [&](const auto& entry) { return entry.first == key; });
            pending_.emplace_back(key, clear);
        }
        registry.Remove(key);
        if (result r = registry.Save(); IsFailed(r)) {
            AppLogException("The registry could not drop the setting %ls now (%s): it is saved again at exit.", name,
                            Kwd::GetErrorMessage(r));
        }
        return clear;
    }
    for (const auto& [pendingName, value] : pending_) {
        if (pendingName == key) {
            return value;
        }
    }
    String kept;
    Kwd::Security::ProtectedStorage storage;
    if (IsFailed(storage.Construct()) || IsFailed(storage.GetValue(key, kept))) {
        return String();
    }
    return kept;
}

bool ProtectedSettings::KeepPending()
{
    std::erase_if(pending_, [](const auto& entry) { return !IsFailed(StoreProtected(entry.first, entry.second)); });
    return pending_.empty();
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
