// The porting API's shell: requests to the platform window, and the host shell's values.
#pragma once

#include <cstddef>
#include <cstdint>

using tqResult = uint32_t;

namespace pl {
// Answered by `pl_IShell_PeekPlatformEvent`: no event is waiting.
constexpr uint32_t kNoPlatformEvent = 0x80360108u;
}  // namespace pl

// A font of the platform, as `pl_IShell_GetFontInfo` describes it.
struct PAL_FONT_INFO {
    char face[50];
    char file[50];
    char folder[256];
    uint8_t value;
    int32_t size;
};

extern "C" {
// A shell request by the event's code (the four words of a pal window event): 4099 closes the
// applet; 28939 composes a mail to the text of the second parameter; 28942 locks the pivot
// by the first parameter's low byte; 0x300004 opens the second parameter's address in the
// browser; 0x300005 plays and 0x300006 shows the second parameter's path of the first
// parameter's kind. The texts travel as handles of held records (porting/held_records.h).
// Any other code answers 0x80300000.
tqResult pl_IShell_PostEvent(long target, const uint32_t* event);
// Asks the platform application to end after the present callback.
tqResult pl_IShell_CloseApplet();

// The host shell's user agent, cut to `size` bytes with its terminator; 0x80300000 when the
// shell has none (the buffer then holds an empty text).
tqResult pl_IShell_GetUserAgent(char* buffer, size_t size);
// The screen's width and height as the host shell reports them (0 without one).
int32_t pl_IShell_GetLCDWidth();
int32_t pl_IShell_GetLCDHeight();
int32_t pl_IShell_GetAnnunciatorHeight();
// Writes 4.
tqResult pl_IShell_GetFontCount(int32_t* count);
// "gulim", cut to `size` bytes.
tqResult pl_IShell_GetDefaultFontFace(char* buffer, size_t size);
// What the font-path calls ask the text renderer, which installs them while it lives (null
// removes them).
struct pl_IShell_FontHooks {
    const char* (*defaultFontPath)();
    int (*fontPaths)(int32_t* count, char** paths);
};
void pl_IShell_SetFontHooks(const pl_IShell_FontHooks* hooks);
// The text renderer's font paths: failure (and an empty text) while there is no renderer or it
// has none.
tqResult pl_IShell_GetDefaultFontPath(char* buffer, size_t size);
const char* pl_IShell_GetDefaultFontPathString();
tqResult pl_IShell_GetFontPath(int32_t* count, char** paths);
// The shell's system fonts: loaded once (10 paths asked of `pl_IShell_GetFontPath`, whatever
// the first caller's count), then at most *count of their paths pointed to in `paths`, the
// shell's own copies, and *count replaced by how many; 1, or 0 when loading fails.
int32_t pl_IShell_GetFontPathRef(int32_t* count, const char** paths);
// Fonts 1 to 4 of the platform's table; above 4 the record stays as it was. 0x80300000 for
// an index of 0 or less or a null record.
tqResult pl_IShell_GetFontInfo(int32_t index, PAL_FONT_INFO* info);
// Writes `value` to `out`.
tqResult pl_IShell_GetDeviceInfoValue(int32_t kind, int32_t* out, int32_t value);
// The host shell's launches: the mail composer's answer (0x80300000 without a host shell);
// the others answer success.
tqResult pl_IShell_SendEmail(const char* to, const char* cc, const char* bcc, const char* subject, const char* body,
                             const char* url);
tqResult pl_IShell_LaunchBrowser(const char* url);
tqResult pl_IShell_LaunchMediaPlayer(int32_t kind, const char* path);
tqResult pl_IShell_LaunchGallery(int32_t kind, const char* path);
tqResult pl_IShell_CaptureCamera();
tqResult pl_IShell_PickImage();
tqResult pl_IShell_LockPivot(uint8_t lock);
// The platform gives none of these: 0x80300000.
tqResult pl_IShell_GetClientID(char* buffer);
tqResult pl_IShell_VoiceCall(const char* number);
tqResult pl_IShell_GetPhoneNumber(char* buffer);
// 0x80360108: the platform queues no events for the middleware to peek at.
tqResult pl_IShell_PeekPlatformEvent(uint32_t* event);
}
