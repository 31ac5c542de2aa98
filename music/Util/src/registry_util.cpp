#include "music/util/registry_util.h"

#include "kwd/app/app_registry.h"
#include "kwd/app/application.h"

namespace Util {

namespace {

Kwd::App::AppRegistry* Registry()
{
    Kwd::App::Application* application = Kwd::App::Application::GetInstance();
    return application != nullptr ? application->GetAppRegistry() : nullptr;
}

bool IsMissing(Kwd::result r) { return r == Kwd::E_KEY_NOT_FOUND || r == Kwd::E_OBJ_NOT_FOUND; }

template <typename Value>
Value Get(const Kwd::Base::String& key, const Value& defaultValue)
{
    Kwd::App::AppRegistry* registry = Registry();
    Value value = defaultValue;
    if (registry == nullptr) {
        return value;
    }
    Kwd::result r = registry->Get(key, value);
    if (IsMissing(r)) {
        registry->Add(key, defaultValue);
        registry->Save();
        return defaultValue;
    }
    return IsFailed(r) ? defaultValue : value;
}

template <typename Value>
bool Set(const Kwd::Base::String& key, const Value& value)
{
    Kwd::App::AppRegistry* registry = Registry();
    if (registry == nullptr) {
        return false;
    }
    Value held{};
    Kwd::result r = registry->Get(key, held);
    if (IsMissing(r)) {
        r = registry->Add(key, value);
    } else if (!IsFailed(r)) {
        r = registry->Set(key, value);
    }
    return !IsFailed(r) && !IsFailed(registry->Save());
}

}  // namespace

int GetRegValue(const Kwd::Base::String& key, int defaultValue) { return Get(key, defaultValue); }
double GetRegValue(const Kwd::Base::String& key, double defaultValue) { return Get(key, defaultValue); }
Kwd::Base::String GetRegValue(const Kwd::Base::String& key, const Kwd::Base::String& defaultValue)
{
    return Get(key, defaultValue);
}
bool SetRegValue(const Kwd::Base::String& key, int value) { return Set(key, value); }
bool SetRegValue(const Kwd::Base::String& key, double value) { return Set(key, value); }
bool SetRegValue(const Kwd::Base::String& key, const Kwd::Base::String& value) { return Set(key, value); }

}  // namespace Util
