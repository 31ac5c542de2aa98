#include "vantor/ph_CShell.h"

#include <iterator>

#include "common/component_heap.h"
#include "common/tq_string.h"
#include "framework/pl_main.h"
#include "porting/held_records.h"
#include "vantor/ph_CConfig.h"
#include "vantor/ph_CGlVarMgr.h"
#include "vantor/ph_COemApi.h"
#include "vantor/xbaApplet.h"
#include "xba/xbaHostApplet.h"

namespace {

constexpr int kUserAgentBytes = 384;
constexpr int kUserAgentId = 1;
constexpr int kBrowserKeys[] = {18, 19, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 11, 16, 14, 15, 17};
constexpr int kFirstBrowserKey = 3;

}  // namespace

ph_CShell* ph_CShell::instance()
{
    return ph_CGlVarMgr_held(&ph_CGlVarContainer::shell, [] { return new ph_CShell; });
}

ph_CShell::~ph_CShell() { common_IHeapInl_Free(userAgent_); }

const char* ph_CShell::GetUserAgent(bool reload)
{
    if (reload) {
        SetUserAgent(nullptr);
    }
    if (userAgent_ == nullptr) {
        char text[kUserAgentBytes] = {};
        if (ph_CConfig::getValue(kUserAgentId, text, sizeof text - 1)) {
            userAgent_ = StringDump(text);
        }
    }
    return userAgent_;
}

void ph_CShell::SetUserAgent(const char* text)
{
    common_IHeapInl_Free(userAgent_);
    userAgent_ = text != nullptr ? StringDump(text) : nullptr;
}

void ph_CShell::GetScreenSize(int& width, int& height) const
{
    uint16_t w = 0;
    uint16_t h = 0;
    if (const xbaHostApplet* applet = xbaHostApplet::instance()) {
        applet->GetWindowSize(w, h);
    }
    width = w;
    height = h;
}

int ph_CShell::sendEventToShell(uint32_t type, uint32_t param1, uint32_t param2)
{
    PAL_HOST_EVENT event{type, param1, param2};
    return (pl_IMain_PostEvent(&event) & 0x40000000u) != 0 ? 1 : 0;
}

int ph_CShell::sendWindowEvent(uint32_t code, uint32_t param1, uint32_t param2)
{
    uint32_t record[4] = {code, 0, param1, param2};
    const uint32_t handle = porting::HoldRecord(porting::RecordKind::WindowEvent, record);
    if (handle == 0) {
        return 0;
    }
    const int answer = sendEventToShell(4110, 0, handle);
    porting::ReleaseRecord(porting::RecordKind::WindowEvent, handle);
    return answer;
}

int ph_CShell::getBrowserKeyValue(int key, int)
{
    const int at = key - kFirstBrowserKey;
    return at >= 0 && at < static_cast<int>(std::size(kBrowserKeys)) ? kBrowserKeys[at] : 0;
}

void ph_CShell::CloseApplet(bool) { ph_CApplet::instance()->Close(); }

void ph_CShell::LockPivot(bool lock) { ph_CApplet::instance()->LockPivot(lock); }

int ph_CShell::GetDeviceLanguage() const { return ph_COemApi::instance()->GetDeviceLanguage(); }

tqResult ph_CShell::SendEmail(const char* to, const char* cc, const char* bcc, const char* subject, const char* text,
                              const char* attachment)
{
    return ph_COemApi::instance()->SendEmail(to, cc, bcc, subject, text, attachment);
}

bool ph_CShell::LaunchBrowser(const char* url) { return ph_COemApi::instance()->LaunchBrowser(url); }

bool ph_CShell::LaunchMediaPlayer(int type, const char* path)
{
    return ph_COemApi::instance()->LaunchMediaPlayer(type, path);
}

bool ph_CShell::LaunchGallery(int type, const char* path) { return ph_COemApi::instance()->LaunchGallery(type, path); }

void ph_CShell::PickImage() { ph_COemApi::instance()->PickImage(); }

void ph_CShell::CaptureCamera() { ph_COemApi::instance()->CaptureCamera(); }
