#include "ui/mfEditChar.h"

#include "framework/proxy_pal.h"

void mf_Common_TimeTrace(const char* label)
{
    static uint32_t previous = 0;
    uint32_t now = 0;
    proxy_pal_ITime_MilliTime(&now);
    proxy_pal_ITrace_OutputStringEx("%s Time: %u Gap[ + %u]\r\n", label != nullptr ? label : "", now, now - previous);
    previous = now;
}
