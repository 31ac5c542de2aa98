#include "shell/gostra_view_param.h"

#include <memory>

#include "engine/gostra_log.h"
#include "kwd/base/numbers.h"

using Kwd::Base::String;

namespace {

result Logged(result r)
{
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

}  // namespace

GostraViewParam::GostraViewParam() { map_.Construct(16, 0.75f); }

result GostraViewParam::AddParam(GostraViewParamKey key, const String& value)
{
    if (map_.SetValue(key, value) == E_SUCCESS) {
        return E_SUCCESS;
    }
    return map_.Add(key, value);
}

result GostraViewParam::AddParam(GostraViewParamKey key, int value)
{
    String text;
    text.Append(value);
    return Logged(AddParam(key, text));
}

result GostraViewParam::AddParam(GostraViewParamKey key, bool value)
{
    return Logged(AddParam(key, Kwd::Base::Boolean::ToString(value)));
}

result GostraViewParam::AddParam(GostraViewParamKey key, double value)
{
    String text;
    text.Append(value);
    return Logged(AddParam(key, text));
}

void GostraViewParam::WipeParam(GostraViewParamKey key)
{
    String value;
    if (IsFailed(map_.GetValue(key, value))) {
        return;
    }
    // Assigning a text of the same length reuses the stored text's buffer: it is overwritten,
    // not freed with the secret in it.
    String blank;
    for (int i = 0; i < value.GetLength(); ++i) {
        blank.Append(L'\0');
    }
    GostraWipeText(value);
    map_.SetValue(key, blank);
    map_.Remove(key);
}

void GostraWipeText(String& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        text.SetCharAt(L'\0', i);
    }
    text.Clear();
}

result GostraViewParam::GetParam(GostraViewParamKey key, String& value) const { return map_.GetValue(key, value); }

result GostraViewParam::GetParam(GostraViewParamKey key, int& value) const
{
    String text;
    result r = map_.GetValue(key, text);
    int parsed = 0;
    if (!IsFailed(r)) {
        r = Kwd::Base::Integer::Parse(text, parsed);
    }
    if (!IsFailed(r)) {
        value = parsed;
    }
    return Logged(r);
}

result GostraViewParam::GetParam(GostraViewParamKey key, double& value) const
{
    String text;
    result r = map_.GetValue(key, text);
    double parsed = 0;
    if (!IsFailed(r)) {
        r = Kwd::Base::Double::Parse(text, parsed);
    }
    if (!IsFailed(r)) {
        value = parsed;
    }
    return Logged(r);
}

result GostraViewParam::GetParam(GostraViewParamKey key, bool& value) const
{
    String text;
    result r = map_.GetValue(key, text);
    if (IsFailed(r)) {
        return Logged(r);
    }
    bool parsed = false;
    Kwd::Base::Boolean::Parse(text, parsed);
    value = parsed;
    return E_SUCCESS;
}

bool GostraViewParam::HasParam(GostraViewParamKey key) const
{
    bool present = false;
    return !IsFailed(map_.ContainsKey(key, present)) && present;
}

result GostraViewParam::RemoveParam(GostraViewParamKey key) { return map_.Remove(key); }

void GostraViewParam::RemoveAllParam() { map_.RemoveAll(); }

result GostraViewParam::Clone(const GostraViewParam& other)
{
    if (&other == this) {
        return E_SUCCESS;
    }
    map_.RemoveAll();
    map_.Construct(static_cast<int>(other.map_.GetCount() / 0.75f) + 1, 0.75f);
    std::unique_ptr<Kwd::Base::Collection::ArrayListT<GostraViewParamKey>> keys(other.map_.GetKeysN());
    for (int i = 0; i < keys->GetCount(); ++i) {
        GostraViewParamKey key{};
        String value;
        keys->GetAt(i, key);
        other.map_.GetValue(key, value);
        result r = map_.Add(key, value);
        if (IsFailed(r)) {
            return Logged(r);
        }
    }
    return E_SUCCESS;
}
