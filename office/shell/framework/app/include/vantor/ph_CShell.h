// The porting layer's view of the shell: the user agent, the screen's size, host events
// posted into the middleware, the browser key values, and the close of the applet.
#pragma once

#include <cstdint>

#include "xba/xbaHostShell.h"
#include "xba/xbaObject.h"

class ph_CShell : public xbaObject, public xbaHostShell {
public:
    static ph_CShell* instance();
    ~ph_CShell() override;

    // The cached text, else configuration id 1 copied and cached (null when it has none); the
    // reload flag drops the cached one first.
    const char* GetUserAgent(bool reload) override;
    void SetUserAgent(const char* text);
    // The applet form's size (0 x 0 without one).
    void GetScreenSize(int& width, int& height) const override;
    void SetScreenState(int) {}
    void SetScreenRect(int, int, int, int) {}
    void ShowAnnunciator(bool) {}
    void SetScrOrientation(int) {}
    void Activate() {}
    void Show() {}
    bool IsAnnunciatorVisible() const { return annunciatorVisible_ != 0; }
    int GetDefaultAnnunciatorHeight() const { return 0; }
    int GetAnnunciatorHeight() const override { return 0; }
    int GetScrOrientation() const { return 0; }
    // A host event posted into the middleware: 1 when its answer has bit 30 set.
    int sendEventToShell(uint32_t type, uint32_t param1, uint32_t param2);
    // A complete pal event (code, 0, param1, param2) posted as host event 4110: the record is
    // held while the post runs and travels by its handle. 0 when it could not be held.
    int sendWindowEvent(uint32_t code, uint32_t param1, uint32_t param2);
    // Platform key codes 3 to 22 as browser key values; 0 for any other.
    static int getBrowserKeyValue(int key, int ignored = 0);
    // The applet form's Close: the platform application ends.
    void CloseApplet(bool);
    void LockPivot(bool lock) override;
    void SetDeviceLanguage(int) {}
    int GetDeviceLanguage() const;
    // The launches of the OEM services.
    tqResult SendEmail(const char* to, const char* cc, const char* bcc, const char* subject, const char* text,
                       const char* attachment) override;
    bool LaunchBrowser(const char* url) override;
    bool LaunchMediaPlayer(int type, const char* path) override;
    bool LaunchGallery(int type, const char* path) override;
    void PickImage() override;
    void CaptureCamera() override;
    // Nothing reaches the shell through these.
    void postWindowEvent(uint32_t, uint32_t, uint32_t) {}
    void postPlatformEvent(uint32_t, uint32_t, uint32_t) {}

private:
    ph_CShell() = default;
    char* userAgent_ = nullptr;
    uint8_t annunciatorVisible_ = 0;
};
