#include "fonts/font_data.h"

#include <fstream>
#include <cstdint>
#include <string>
#include <vector>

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

// File contents by path, so a file serving two roles is read once.
std::vector<std::pair<std::string, std::vector<uint8_t>>>& store()
{
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    return files;
}

bool loaded = false;

FennikEmbeddedFont Read(const std::string& path)
{
    for (auto& [name, bytes] : store()) {
        if (name == path) {
            return {bytes.data(), static_cast<int32_t>(bytes.size())};
        }
    }
    // Read in one piece: a font file is some hundreds of kilobytes, and a character at a
    // time through a stream iterator took a fifth of a document's opening.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size <= 0 || size > INT32_MAX) {
        return {nullptr, 0};
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return {nullptr, 0};
    }
    store().emplace_back(path, std::move(bytes));
    auto& kept = store().back().second;
    return {kept.data(), static_cast<int32_t>(kept.size())};
}

std::vector<std::string>& platformFiles()
{
    static std::vector<std::string> files;
    return files;
}

}  // namespace

void LoadEmbeddedFontData()
{
    if (loaded) {
        return;
    }
    store().reserve(std::size(kRoles));  // entries never move once read
    for (const Role& role : kRoles) {
        const std::string& folder = role.generated ? folders().generated : folders().debian;
        *role.slot = Read(folder + "/" + role.file);
    }
    loaded = true;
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
    store().clear();
    loaded = false;
}

}  // namespace fonts_testing
