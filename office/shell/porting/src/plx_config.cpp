// The configuration answers of the extended porting API.
#include <cstring>

#include "common/pl_results.h"
#include "common/plx.h"

namespace {

// The device language until the shell adapter keeps it.
int g_language = 1;

const char* const kHeaders[] = {
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, multipart/mixed, "
    "multipart/related, */*",
    "utf-8,utf-16,us-ascii,iso8859-1,euc-kr",
    "en; q=1.0, en, *; q=0.5, en",
    "gzip, deflate",
    nullptr,
    "clientid",
};

}  // namespace

extern "C" {

int plx_IConfig_GetCurrentLanguage() { return g_language; }

void plx_IConfig_SetCurrentLanguage(int language) { g_language = language; }

void plx_IConfig_SetAnnunciator() {}

tqResult plx_IConfig_GetCustomHTTPHeader(int kind, char* buffer)
{
    if (buffer == nullptr || kind < 0 || kind >= static_cast<int>(std::size(kHeaders))) {
        return pl::kFailed;
    }
    if (kHeaders[kind] != nullptr) {
        std::strcpy(buffer, kHeaders[kind]);
    }
    return pl::kOk;
}

tqResult plx_IConfig_GetProxyInfo(void*) { return pl::kFailed; }

tqResult plx_IConfig_GetProxyAuthInfo(void*) { return pl::kFailed; }

int plx_IConfig_GetLingerTime() { return 120; }

int plx_IConfig_GetAvailableMemorySize() { return 0x2800000; }

}  // extern "C"
