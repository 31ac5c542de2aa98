// What the porting API asks of the host shell (the porting layer's view of the shell, which
// lives with the applet form): its user agent, the screen's size, the launches of other
// applications and the pivot lock. The form installs the function that makes the shell on
// first use; without one the porting API answers failure.
#pragma once

#include <cstdint>

class xbaHostShell {
public:
    using Maker = xbaHostShell* (*)();
    // The shell, made on first use by the installed maker; null without one.
    static xbaHostShell* instance();
    static void setMaker(Maker maker);

    // The cached text, else the configuration's (null when it has none).
    virtual const char* GetUserAgent(bool reload) = 0;
    virtual void GetScreenSize(int& width, int& height) const = 0;
    virtual int GetAnnunciatorHeight() const = 0;
    virtual uint32_t SendEmail(const char* to, const char* cc, const char* bcc, const char* subject, const char* text,
                               const char* attachment) = 0;
    virtual bool LaunchBrowser(const char* url) = 0;
    virtual bool LaunchMediaPlayer(int type, const char* path) = 0;
    virtual bool LaunchGallery(int type, const char* path) = 0;
    virtual void PickImage() = 0;
    virtual void CaptureCamera() = 0;
    virtual void LockPivot(bool lock) = 0;

protected:
    ~xbaHostShell() = default;
};
