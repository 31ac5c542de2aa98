#include "common/pl_shell.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "common/pl_results.h"
#include "kwd/app/application.h"
#include "porting/held_records.h"
#include "xba/xbaHostShell.h"

namespace {

xbaHostShell::Maker g_shellMaker = nullptr;
const pl_IShell_FontHooks* g_fontHooks = nullptr;

const char* RendererDefaultFontPath()
{
    const char* path = g_fontHooks != nullptr ? g_fontHooks->defaultFontPath() : nullptr;
    return path != nullptr ? path : "";
}

// `text` into `buffer` cut to `size` bytes with its terminator; false when it has no room.
bool CopyText(const char* text, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0) {
        return false;
    }
    std::snprintf(buffer, size, "%s", text);
    return true;
}

struct FontRow {
    const char* face;
    const char* file;
    uint8_t value;
    int32_t size;
};

constexpr const char* kFontFolder = "file://C:\\WINDOWS\\Fonts";
constexpr FontRow kFonts[] = {
    {"gulim", "gulim.ttc", 32, 0},
    {"HYChina", "HYChina.ttf", 64, -1},
    {"MSYH", "MSYH.ttf", 64, -1},
    {"HZMEIMEI", "FZMHJW.TTF", 64, -1},
};

// The shell's system-font paths, asked once of the text renderer.
std::vector<std::string>& SystemFonts()
{
    static std::vector<std::string> fonts;
    return fonts;
}

constexpr int32_t kMostSystemFonts = 10;
constexpr size_t kFontPathBytes = 1025;

// Every system font, whatever the first caller asks for: the list is kept for all callers.
bool LoadSystemFont()
{
    std::vector<std::string>& fonts = SystemFonts();
    if (!fonts.empty()) {
        return true;
    }
    int32_t count = kMostSystemFonts;
    std::vector<std::vector<char>> buffers(static_cast<size_t>(count), std::vector<char>(kFontPathBytes, '\0'));
    std::vector<char*> paths;
    for (std::vector<char>& buffer : buffers) {
        paths.push_back(buffer.data());
    }
    if (pl_IShell_GetFontPath(&count, paths.data()) != pl::kOk) {
        return false;
    }
    for (int32_t i = 0; i < std::min(count, static_cast<int32_t>(paths.size())); ++i) {
        buffers[static_cast<size_t>(i)].back() = '\0';
        fonts.emplace_back(paths[static_cast<size_t>(i)]);
    }
    return !fonts.empty();
}

int32_t ScreenSide(bool width)
{
    int w = 0;
    int h = 0;
    if (const xbaHostShell* shell = xbaHostShell::instance()) {
        shell->GetScreenSize(w, h);
    }
    return width ? w : h;
}

// `call` on the host shell when there is one; success either way, as the requests promise.
template <class Call>
tqResult OnShell(Call call)
{
    if (xbaHostShell* shell = xbaHostShell::instance()) {
        call(*shell);
    }
    return pl::kOk;
}

}  // namespace

xbaHostShell* xbaHostShell::instance() { return g_shellMaker != nullptr ? g_shellMaker() : nullptr; }

void xbaHostShell::setMaker(Maker maker) { g_shellMaker = maker; }

extern "C" {

tqResult pl_IShell_CloseApplet()
{
    if (Kwd::App::Application* application = Kwd::App::Application::GetInstance()) {
        application->Terminate();
    }
    return pl::kOk;
}

tqResult pl_IShell_PostEvent(long, const uint32_t* event)
{
    if (event == nullptr) {
        return pl::kFailed;
    }
    const auto* text = static_cast<const char*>(porting::HeldRecord(porting::RecordKind::Text, event[3]));
    switch (event[0]) {
        case 4099: return pl_IShell_CloseApplet();
        case 28939: return pl_IShell_SendEmail(nullptr, nullptr, nullptr, nullptr, nullptr, text);
        case 28942: return pl_IShell_LockPivot(static_cast<uint8_t>(event[2] & 0xFF));
        case 0x300004: return pl_IShell_LaunchBrowser(text);
        case 0x300005: return pl_IShell_LaunchMediaPlayer(static_cast<int32_t>(event[2]), text);
        case 0x300006: return pl_IShell_LaunchGallery(static_cast<int32_t>(event[2]), text);
        default: return pl::kFailed;
    }
}

tqResult pl_IShell_SendEmail(const char* to, const char* cc, const char* bcc, const char* subject, const char* body,
                             const char* url)
{
    xbaHostShell* shell = xbaHostShell::instance();
    return shell != nullptr ? shell->SendEmail(to, cc, bcc, subject, body, url) : pl::kFailed;
}

tqResult pl_IShell_LaunchBrowser(const char* url)
{
    return OnShell([&](xbaHostShell& shell) { shell.LaunchBrowser(url); });
}

tqResult pl_IShell_LaunchMediaPlayer(int32_t kind, const char* path)
{
    return OnShell([&](xbaHostShell& shell) { shell.LaunchMediaPlayer(kind, path); });
}

tqResult pl_IShell_LaunchGallery(int32_t kind, const char* path)
{
    return OnShell([&](xbaHostShell& shell) { shell.LaunchGallery(kind, path); });
}

tqResult pl_IShell_CaptureCamera()
{
    return OnShell([](xbaHostShell& shell) { shell.CaptureCamera(); });
}

tqResult pl_IShell_PickImage()
{
    return OnShell([](xbaHostShell& shell) { shell.PickImage(); });
}

tqResult pl_IShell_LockPivot(uint8_t lock)
{
    return OnShell([&](xbaHostShell& shell) { shell.LockPivot(lock != 0); });
}

tqResult pl_IShell_GetUserAgent(char* buffer, size_t size)
{
    xbaHostShell* shell = xbaHostShell::instance();
    const char* text = shell != nullptr ? shell->GetUserAgent(false) : nullptr;
    if (!CopyText(text != nullptr ? text : "", buffer, size)) {
        return pl::kFailed;
    }
    return text != nullptr ? pl::kOk : pl::kFailed;
}

int32_t pl_IShell_GetLCDWidth() { return ScreenSide(true); }

int32_t pl_IShell_GetLCDHeight() { return ScreenSide(false); }

int32_t pl_IShell_GetAnnunciatorHeight()
{
    const xbaHostShell* shell = xbaHostShell::instance();
    return shell != nullptr ? shell->GetAnnunciatorHeight() : 0;
}

tqResult pl_IShell_GetFontCount(int32_t* count)
{
    if (count != nullptr) {
        *count = static_cast<int32_t>(std::size(kFonts));
    }
    return pl::kOk;
}

tqResult pl_IShell_GetDefaultFontFace(char* buffer, size_t size)
{
    return CopyText(kFonts[0].face, buffer, size) ? pl::kOk : pl::kFailed;
}

void pl_IShell_SetFontHooks(const pl_IShell_FontHooks* hooks) { g_fontHooks = hooks; }

tqResult pl_IShell_GetDefaultFontPath(char* buffer, size_t size)
{
    const char* path = RendererDefaultFontPath();
    return CopyText(path, buffer, size) && path[0] != '\0' ? pl::kOk : pl::kFailed;
}

const char* pl_IShell_GetDefaultFontPathString() { return RendererDefaultFontPath(); }

tqResult pl_IShell_GetFontPath(int32_t* count, char** paths)
{
    if (count == nullptr || paths == nullptr || g_fontHooks == nullptr) {
        return pl::kFailed;
    }
    return g_fontHooks->fontPaths(count, paths) != 0 ? pl::kOk : pl::kFailed;
}

int32_t pl_IShell_GetFontPathRef(int32_t* count, const char** paths)
{
    if (count == nullptr || paths == nullptr || *count <= 0 || !LoadSystemFont()) {
        return 0;
    }
    const std::vector<std::string>& fonts = SystemFonts();
    const int32_t given = std::min(*count, static_cast<int32_t>(fonts.size()));
    for (int32_t i = 0; i < given; ++i) {
        paths[i] = fonts[static_cast<size_t>(i)].c_str();
    }
    *count = given;
    return 1;
}

tqResult pl_IShell_GetFontInfo(int32_t index, PAL_FONT_INFO* info)
{
    if (index <= 0 || info == nullptr) {
        return pl::kFailed;
    }
    if (index > static_cast<int32_t>(std::size(kFonts))) {
        return pl::kOk;
    }
    const FontRow& row = kFonts[index - 1];
    CopyText(row.face, info->face, sizeof info->face);
    CopyText(row.file, info->file, sizeof info->file);
    CopyText(kFontFolder, info->folder, sizeof info->folder);
    info->value = row.value;
    info->size = row.size;
    return pl::kOk;
}

tqResult pl_IShell_GetDeviceInfoValue(int32_t, int32_t* out, int32_t value)
{
    if (out != nullptr) {
        *out = value;
    }
    return pl::kOk;
}

tqResult pl_IShell_GetClientID(char*) { return pl::kFailed; }

tqResult pl_IShell_VoiceCall(const char*) { return pl::kFailed; }

tqResult pl_IShell_GetPhoneNumber(char*) { return pl::kFailed; }

tqResult pl_IShell_PeekPlatformEvent(uint32_t*) { return pl::kNoPlatformEvent; }

}  // extern "C"
