#include "fonts/host_faces.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <iterator>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "font_file_region.h"
#include "font_width_tables.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A hostile file's thousands of names are measured again rather than kept.
constexpr size_t kKeptFamilies = 4096;
// The files read for drawing: each manager opens a few, and a file read is kept.
constexpr size_t kKeptFiles = 64;

static_assert(sizeof(HostFaceMatch::widths) / sizeof(int16_t) == kTableColumns);

// fontconfig's configuration, loaded once and kept for the process: what it holds is linked
// by offsets LeakSanitizer cannot follow, so that load alone is hidden from the leak check.
bool HostFontsReady()
{
    static const bool ready = [] {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler blind;
#endif
        return FcInit() == FcTrue;
    }();
    return ready;
}

// The face's advance of c in 1/kHostRowUnitsPerEm em, unhinted; 0 without a glyph.
int16_t Advance(FT_Face face, uint32_t c)
{
    if (FT_Get_Char_Index(face, c) == 0 || FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
        return 0;
    }
    return static_cast<int16_t>(
        std::lround(static_cast<double>(face->glyph->metrics.horiAdvance) * kHostRowUnitsPerEm / face->units_per_EM));
}

// The row of the face in the file and whether the face is italic by design, or false when it
// does not open as a scalable face.
bool MeasureRow(const HostFace& host, int16_t (&row)[kTableColumns], bool& slanted)
{
    bool measured = false;
    ReadHostFace(host, [&](FT_Face face) {
        slanted = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
            return;
        }
        row[0] = Advance(face, ' ');
        for (uint32_t c = 33; c <= 127; ++c) {
            row[c - 32] = Advance(face, c);
        }
        row[96] = Advance(face, 0x5343);
        row[97] = Advance(face, 0xAC00);
        measured = row['a' - 32] > 0;
    });
    return measured;
}

}  // namespace

HostFace HostFaceOf(const std::string& family, bool bold, bool italic)
{
    HostFace host;
    if (family.empty() || !HostFontsReady()) {
        return host;
    }
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return host;
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result); match != nullptr) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
            host.file = reinterpret_cast<const char*>(path);
        }
        if (FcPatternGetInteger(match, FC_INDEX, 0, &host.index) != FcResultMatch) {
            host.index = 0;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return host;
}

bool ReadHostFace(const HostFace& host, const std::function<void(FT_Face)>& read)
{
    FT_Library library = nullptr;
    if (host.file.empty() || FT_Init_FreeType(&library) != 0) {
        return false;
    }
    bool opened = false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, host.file.c_str(), host.index, &face) == 0) {
        opened = FT_IS_SCALABLE(face) && face->units_per_EM != 0;
        if (opened) {
            read(face);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return opened;
}

const HostFaceMatch* HostFaceMatchOf(const std::string& family, bool bold, bool italic)
{
    static std::mutex lock;
    // Nodes of a map stay where they are: the matches handed out outlive later insertions.
    static std::map<std::tuple<std::string, bool, bool>, std::pair<bool, HostFaceMatch>> known;
    const std::lock_guard<std::mutex> hold(lock);
    const auto key = std::make_tuple(family, bold, italic);
    if (const auto found = known.find(key); found != known.end()) {
        return found->second.first ? &found->second.second : nullptr;
    }
    if (known.size() >= kKeptFamilies) {
        return nullptr;
    }
    HostFaceMatch match;
    match.face = HostFaceOf(family, bold, italic);
    const bool measured = MeasureRow(match.face, match.widths, match.slanted);
    const auto kept = known.emplace(key, std::make_pair(measured, std::move(match))).first;
    return measured ? &kept->second.second : nullptr;
}

bool HostFaceFitsRow(const HostFaceMatch& match, const int16_t* row)
{
    // Liberation Serif's "W" is 1.77/200 em off Times New Roman's row, the widest of the
    // metric-compatible faces; a face of another design is some 60/200 em off somewhere.
    constexpr int32_t kRoundingUnits = 25;
    constexpr int32_t kRowUnitsPerEm = 200;
    // The space and characters 33 to 127: the columns every Latin face has.
    constexpr int kLatinColumns = 96;
    static_assert(kHostRowUnitsPerEm % kRowUnitsPerEm == 0);
    for (int column = 0; column < kLatinColumns; ++column) {
        const int32_t hosted = match.widths[column];
        if (hosted > 0 && std::abs(hosted - row[column] * (kHostRowUnitsPerEm / kRowUnitsPerEm)) > kRoundingUnits) {
            return false;
        }
    }
    return true;
}

std::span<const uint8_t> HostFaceBytes(const HostFaceMatch& match)
{
    static std::mutex lock;
    static std::map<std::string, FontFileRegion> read;
    const std::lock_guard<std::mutex> hold(lock);
    if (const auto found = read.find(match.face.file); found != read.end()) {
        return found->second.Bytes(0);
    }
    FontFileRegion region({match.face.file});
    if (region.Refused() || read.size() >= kKeptFiles) {
        return {};
    }
    return read.emplace(match.face.file, std::move(region)).first->second.Bytes(0);
}
