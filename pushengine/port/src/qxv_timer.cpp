#include "yx/port/qxv_timer.h"

#include <climits>

#include "kwd/system/info.h"
#include "yx/base/hash.h"
#include "yx/base/logger.h"
#include "yx/port/conversions.h"

namespace {

YxLogger* portLog() { return YxLogger::getLogger("util.qxv"); }

bool isSlowModel()
{
    Kwd::Base::String model;
    if (IsFailed(Kwd::System::SystemInfo::GetValue(Kwd::Base::String("ModelName"), model)))
        return false;
    return qxv_wcsicmp(kwdStringToYxString(model).c_str(), u"QR-M1150") == 0;
}

}  // namespace

YxTimer* YxTimer::newTimer()
{
    auto* timer = new YxQXVTimer;
    if (timer && yx::failed(timer->initialize())) {
        timer->release();
        return nullptr;
    }
    return timer;
}

YxQXVTimer::YxQXVTimer() : minimumInterval_(isSlowModel() ? kSlowModelInterval : kMinimumInterval) {}

YxQXVTimer::~YxQXVTimer() { timer_.Cancel(); }

YxResult YxQXVTimer::initialize()
{
    const Kwd::result r = timer_.Construct(*this, true);
    if (YxLogger* log = portLog())
        log->trace("Kwd::Base::Runtime::Timer::Construct(*this, true) returns %d", static_cast<int32_t>(r));
    return kwdResultToYxResult(r);
}

YxResult YxQXVTimer::startTimer(unsigned long milliseconds)
{
    const unsigned long wait = milliseconds < minimumInterval_ ? minimumInterval_ : milliseconds;
    const int platformWait = wait > INT_MAX ? INT_MAX : static_cast<int>(wait);
    const Kwd::result r = timer_.Start(platformWait);
    if (YxLogger* log = portLog())
        log->trace("Kwd::Base::Runtime::Timer::Start(%d) returns %d", platformWait, static_cast<int32_t>(r));
    return kwdResultToYxResult(r);
}

void YxQXVTimer::cancelTimer()
{
    const Kwd::result r = timer_.Cancel();
    if (YxLogger* log = portLog())
        log->trace("Kwd::Base::Runtime::Timer::Cancel() returns %d", static_cast<int32_t>(r));
}

void YxQXVTimer::OnTimerExpired(Kwd::Base::Runtime::Timer&)
{
    if (YxLogger* log = portLog())
        log->trace("Kwd::Base::Runtime::ITimerEventListener::OnTimerExpired()");
    onTimer();
}
