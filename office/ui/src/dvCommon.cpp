#include "ui/dvCommon.h"

#include "result_words.h"

#include "framework/palCShell.h"
#include "middleware.h"

namespace {

int DeviceValue(EPAL_DeviceInfoType type)
{
    tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
    auto* middleware =
        framework != nullptr ? static_cast<efIMiddleware*>(framework->GetMiddlewareFunctions()) : nullptr;
    PAL_DEVICE_INFO info{};
    if (middleware == nullptr || ui_result::Failed(middleware->GetInfo(type, &info))) {
        return 0;
    }
    return info.value;
}

}  // namespace

void dvCommon::GetLCDRect(tq_tagRECT& rect)
{
    rect = {0, 0, DeviceValue(kDeviceInfoLcdWidth) - 1, DeviceValue(kDeviceInfoLcdHeight) - 1};
}

int dvCommon::GetScreenStatus()
{
    tq_tagRECT lcd;
    GetLCDRect(lcd);
    return lcd.right - lcd.left > lcd.bottom - lcd.top ? 1 : 0;
}
