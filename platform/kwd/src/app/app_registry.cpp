#include "kwd/app/app_registry.h"

#include <fstream>
#include <iterator>

#include "host/escaped_text.h"
#include "io/atomic_file.h"
#include "io/ini_document.h"
#include "kwd/base/numbers.h"
#include "value_text.h"

namespace Kwd::App {

namespace {

// Each value is stored as its type letter, ":" and its text, escaped as the device's files
// are: "i:5", "d:2.5", "s:two\nlines".
const char* const kSection = "AppRegistry";

}  // namespace

AppRegistry::AppRegistry() : values_(std::make_unique<Io::IniDocument>()) { values_->AddSection(kSection); }

AppRegistry::~AppRegistry() = default;

result AppRegistry::Load(const std::string& hostPath)
{
    hostPath_ = hostPath;
    std::ifstream file(hostPath);
    if (!file) {
        return E_SUCCESS;
    }
    Io::IniDocument loaded;
    if (!loaded.Parse(std::string(std::istreambuf_iterator<char>(file), {}))) {
        return Kwd::E_INVALID_FORMAT;
    }
    loaded.AddSection(kSection);
    *values_ = std::move(loaded);
    return E_SUCCESS;
}

result AppRegistry::Put(const Base::String& key, char type, const std::string& text, bool adding)
{
    if (!Io::IniDocument::FitsName(key.ToUtf8())) {
        return Kwd::E_INVALID_ARG;
    }
    std::optional<std::string> existing = values_->Value(kSection, key.ToUtf8());
    if (adding && existing) {
        return Kwd::E_OBJ_ALREADY_EXIST;
    }
    if (!adding && !existing) {
        return Kwd::E_KEY_NOT_FOUND;
    }
    if (!adding && (*existing)[0] != type) {
        return Kwd::E_INVALID_ARG;
    }
    values_->SetValue(kSection, key.ToUtf8(), std::string(1, type) + ":" + Internal::EscapeLineText(text));
    return E_SUCCESS;
}

result AppRegistry::Take(const Base::String& key, char type, std::string& text) const
{
    std::optional<std::string> stored = values_->Value(kSection, key.ToUtf8());
    if (!stored) {
        return Kwd::E_KEY_NOT_FOUND;
    }
    if (stored->size() < 2 || (*stored)[0] != type || (*stored)[1] != ':') {
        return Kwd::E_INVALID_ARG;
    }
    text = Internal::UnescapeLineText(stored->substr(2));
    return E_SUCCESS;
}

result AppRegistry::Add(const Base::String& key, int value) { return Put(key, 'i', std::to_string(value), true); }
result AppRegistry::Add(const Base::String& key, double value) { return Put(key, 'd', ExactText(value), true); }
result AppRegistry::Add(const Base::String& key, const Base::String& value)
{
    return Put(key, 's', value.ToUtf8(), true);
}
result AppRegistry::Set(const Base::String& key, int value) { return Put(key, 'i', std::to_string(value), false); }
result AppRegistry::Set(const Base::String& key, double value) { return Put(key, 'd', ExactText(value), false); }
result AppRegistry::Set(const Base::String& key, const Base::String& value)
{
    return Put(key, 's', value.ToUtf8(), false);
}

result AppRegistry::Get(const Base::String& key, int& value) const
{
    std::string text;
    result r = Take(key, 'i', text);
    return IsFailed(r) ? r : Base::Integer::Parse(Base::String(text.c_str()), value);
}

result AppRegistry::Get(const Base::String& key, double& value) const
{
    std::string text;
    result r = Take(key, 'd', text);
    return IsFailed(r) ? r : Base::Double::Parse(Base::String(text.c_str()), value);
}

result AppRegistry::Get(const Base::String& key, Base::String& value) const
{
    std::string text;
    result r = Take(key, 's', text);
    if (!IsFailed(r)) {
        value = Base::String(text.c_str());
    }
    return r;
}

result AppRegistry::Remove(const Base::String& key)
{
    return values_->RemoveValue(kSection, key.ToUtf8()) ? E_SUCCESS : Kwd::E_KEY_NOT_FOUND;
}

result AppRegistry::Save()
{
    if (hostPath_.empty()) {
        return Kwd::E_INVALID_STATE;
    }
    return Io::ReplaceFileAtomically(hostPath_, values_->Serialize());
}

}  // namespace Kwd::App
