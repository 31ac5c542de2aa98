#include "forms/web2mobile.h"
#include "kwd/base/date_time.h"
#include "kwd/system/system_time.h"
#include "kwd/telephony/sim_info.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;

namespace {

// The registry key of the platform account's last launch; empty without an account.
String LastLaunchKey()
{
    String loginId;
    Web2Mobile::GetTarvineAccountLoginId(loginId);
    return loginId.IsEmpty() ? String() : loginId + String(L":LASTLOGINDATE");
}

}  // namespace

result Web2Mobile::IsFirstLaunching(bool& out)
{
    out = false;
    const String key = LastLaunchKey();
    Kwd::App::AppRegistry* registry = GetAppRegistry();
    if (key.IsEmpty() || !registry) {
        return Kwd::E_INVALID_STATE;
    }
    String last;
    if (IsFailed(registry->Get(key, last))) {
        last = L"-";
        registry->Add(key, last);
        registry->Save();
    }
    out = last.IsEmpty() || last == String(L"-");
    return E_SUCCESS;
}

result Web2Mobile::SetOnceLaunched()
{
    const String key = LastLaunchKey();
    Kwd::App::AppRegistry* registry = GetAppRegistry();
    if (key.IsEmpty() || !registry) {
        return Kwd::E_INVALID_STATE;
    }
    Kwd::Base::DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::Locales::WALL_TIME, now);
    const String stamp = now.ToString();
    result r = registry->Set(key, stamp);
    if (r == Kwd::E_KEY_NOT_FOUND) {
        r = registry->Add(key, stamp);
    }
    return IsFailed(r) ? r : registry->Save();
}

void Web2Mobile::GetDevicePhoneNumber(String& out)
{
    out.Clear();
    Kwd::Telephony::SimInfo sim;
    if (!IsFailed(sim.Construct())) {
        out = sim.GetPhoneNumber();
    }
}

}  // namespace Vexel
