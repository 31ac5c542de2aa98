// What the porting API asks of the host shell (the porting layer's view of the shell, which
// lives with the applet form): its user agent and the screen's size. The form installs the
// function that makes the shell on first use; without one the porting API answers failure.
#pragma once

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

protected:
    ~xbaHostShell() = default;
};
