// The configured paths of the host back end, relative to the working directory.
#include <optional>
#include <string>

#include "common/porting.h"
#include "porting/host_seams.h"

namespace {

// Each path is a copy of the caller's: the caller's string may be gone (a session's working
// folder, freed with it) long before the engine last asks for the path.
std::optional<std::string> g_tempPath;
std::optional<std::string> g_clipboardDirectory;

void Configure(std::optional<std::string>& setting, const char* path)
{
    if (path != nullptr) {
        setting = path;
    } else {
        setting.reset();
    }
}

const char* ConfiguredOr(const std::optional<std::string>& setting, const char* fallback)
{
    return setting ? setting->c_str() : fallback;
}

}  // namespace

void porting::SetTempPath(const char* path) { Configure(g_tempPath, path); }
void porting::SetClipboardDirectory(const char* path) { Configure(g_clipboardDirectory, path); }

extern "C" {

const char* BGetTempPath() { return ConfiguredOr(g_tempPath, "./"); }
const char* BGetBookmarkPath() { return "./kdwinfo.dat"; }
const char* BGetBookclipPath() { return "kdwbookclip.dat"; }
const char* BGetBookclipTempPath() { return "kdwbookcliptemp.dat"; }
const char* BGetClipboardDirectory() { return ConfiguredOr(g_clipboardDirectory, "./.clipboard"); }
const char* BGetPDFFontFilePath() { return "./langpack_cjk.dat"; }

// Fonts come from files that the font manager finds; no built-in data, no password.
const char* BGetFontFilePath() { return nullptr; }
const char* BGetFontFilePath2() { return nullptr; }
const char* BGetFontFilePath3() { return nullptr; }
const char* BGetDefaultPDFFontFilePath() { return nullptr; }
char* BGetDocPassword() { return nullptr; }
char* BGetFontDataAddress() { return nullptr; }
int BGetFontDataSize() { return 0; }
char* BGetCMapDataAddress() { return nullptr; }
int BGetCMapDataSize() { return 0; }
int BReadNandData(void*, int, int) { return 0; }
const char* BGetBlankImagePath() { return nullptr; }
void* BGetScreenBuffer() { return nullptr; }
int OEM_GetDeviceInfoEx(int, void*, int) { return 0; }

void BGetSystemFont(char* name)
{
    if (name != nullptr) {
        name[0] = '\0';
    }
}

// The UI's resource texts come with the screens; until then there are none.
int BGetResString(int, uint16_t*, int) { return 0; }

}  // extern "C"
