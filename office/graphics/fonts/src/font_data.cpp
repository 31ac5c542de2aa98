#include "fonts/font_data.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "font_file_region.h"
#include "fonts/font_seams.h"

FennikEmbeddedFont pFontBuf;
FennikEmbeddedFont pEF_Symbol;
FennikEmbeddedFont pEF_Winding;
FennikEmbeddedFont pEF_ThinASCII;
FennikEmbeddedFont arrEFPool[8];
FennikEmbeddedFont arrEFTPool[3];

namespace {

const char* const kDebianFonts = "/usr/share/fonts/truetype";

struct Folders {
    std::string debian = kDebianFonts;
    std::string generated = VORN_FONT_BUILD_FOLDER;
};
Folders& folders()
{
    static Folders f;
    return f;
}

struct Role {
    FennikEmbeddedFont* slot;
    bool generated;
    const char* file;
};

const Role kRoles[] = {
    {&pFontBuf, false, "nanum/NanumGothic.ttf"},
    {&pEF_Symbol, true, "HYSymbol.ttf"},
    {&pEF_Winding, true, "HYWingding.ttf"},
    {&pEF_ThinASCII, false, "dejavu/DejaVuSans-ExtraLight.ttf"},
    {&arrEFPool[0], false, "liberation2/LiberationSerif-Regular.ttf"},
    {&arrEFPool[1], false, "liberation2/LiberationSans-Regular.ttf"},
    {&arrEFPool[2], false, "dejavu/DejaVuSans.ttf"},
    {&arrEFPool[3], false, "liberation2/LiberationMono-Regular.ttf"},
    {&arrEFPool[4], false, "dejavu/DejaVuSans.ttf"},
    {&arrEFPool[5], false, "nanum/NanumGothic.ttf"},
    {&arrEFPool[6], false, "nanum/NanumGothic.ttf"},
    {&arrEFPool[7], false, "nanum/NanumMyeongjo.ttf"},
    {&arrEFTPool[0], false, "liberation2/LiberationSerif-Bold.ttf"},
    {&arrEFTPool[1], false, "liberation2/LiberationSerif-Italic.ttf"},
    {&arrEFTPool[2], false, "liberation2/LiberationSerif-BoldItalic.ttf"},
};

// Every role's file, each read once however many roles it serves, on the first request for
// one of them: a start that shows no text of a family reads none of its megabytes.
struct FontFile {
    std::string path;
    FontFileRegion region;
    bool read = false;
};

struct Files {
    std::vector<FontFile> files;
    std::size_t fileOfRole[std::size(kRoles)] = {};
    bool listed = false;  // the paths taken from the folders since the last forgetting
};
Files& files()
{
    static Files f;
    return f;
}

void ListFiles()
{
    Files& f = files();
    if (f.listed) {
        return;
    }
    for (std::size_t i = 0; i < std::size(kRoles); ++i) {
        const Role& role = kRoles[i];
        const std::string path = (role.generated ? folders().generated : folders().debian) + "/" + role.file;
        auto same =
            std::find_if(f.files.begin(), f.files.end(), [&](const FontFile& file) { return file.path == path; });
        f.fileOfRole[i] = static_cast<std::size_t>(same - f.files.begin());
        if (same == f.files.end()) {
            f.files.push_back({path, FontFileRegion(), false});
        }
    }
    f.listed = true;
}

void ReadFile(std::size_t index)
{
    Files& f = files();
    FontFile& file = f.files[index];
    if (file.read) {
        return;
    }
    file.region = FontFileRegion({file.path});
    const std::span<const uint8_t> bytes = file.region.Bytes(0);
    for (std::size_t i = 0; i < std::size(kRoles); ++i) {
        if (f.fileOfRole[i] == index) {
            *kRoles[i].slot = {bytes.data(), static_cast<int32_t>(bytes.size())};
        }
    }
    // Refused memory leaves the file's roles empty for now only: the next request reads again.
    file.read = !file.region.Refused();
}

std::vector<std::string>& platformFiles()
{
    static std::vector<std::string> files;
    return files;
}

}  // namespace

const FennikEmbeddedFont& EmbeddedFont(const FennikEmbeddedFont& role)
{
    ListFiles();
    for (std::size_t i = 0; i < std::size(kRoles); ++i) {
        if (kRoles[i].slot == &role) {
            ReadFile(files().fileOfRole[i]);
            break;
        }
    }
    return role;
}

void LoadEmbeddedFontData()
{
    ListFiles();
    for (std::size_t i = 0; i < files().files.size(); ++i) {
        ReadFile(i);
    }
}

int TqGetSystemFontEntries(FennikSystemFont* entries, int capacity)
{
    int n = 0;
    for (const std::string& path : platformFiles()) {
        if (n == capacity) {
            break;
        }
        entries[n++] = {0, path.c_str(), 0};
    }
    return n;
}

namespace fonts_testing {

void SetPlatformFontFiles(const std::vector<std::string>& paths) { platformFiles() = paths; }

void SetFontFolders(const std::string& debianFolder, const std::string& generatedFolder)
{
    folders().debian = debianFolder.empty() ? kDebianFonts : debianFolder;
    folders().generated = generatedFolder.empty() ? VORN_FONT_BUILD_FOLDER : generatedFolder;
}

void ForgetEmbeddedFontData()
{
    for (const Role& role : kRoles) {
        *role.slot = {nullptr, 0};
    }
    files() = Files();
}

}  // namespace fonts_testing
