// The font manager's state and faces: loading, names, width families, family faces, face
// choice per character, glyph loads, units and style switches.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include <ft2build.h>
#include FT_OUTLINE_H
#include FT_MODULE_H

#include "common/porting.h"
#include "ebase/tq_paths.h"
#include "ebase/tq_math.h"
#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "fennik_ftsystem.h"
#include "font_names.h"
#include "font_units.h"
#include "fonts/fennik_font.h"
#include "fonts/font_data.h"
#include "fonts/host_faces.h"

FT_Library gTTF_library = nullptr;

namespace {

constexpr FT_Fixed kOne = 0x10000;
constexpr FT_Fixed kShear = 0x4000;

// The display names of the eight registered families, Latin locale and Korean locale.
const char* const kFamilyNames[8] = {"Times New Roman", "Arial", "Tahoma", "Courier New",
                                     "Verdana",         "Gulim", "Dotum",  "Batang"};
const char* const kKoreanFamilyNames[3] = {"\xEA\xB5\xB4\xEB\xA6\xBC", "\xEB\x8F\x8B\xEC\x9B\x80",
                                           "\xEB\xB0\x94\xED\x83\x95"};  // 굴림, 돋움, 바탕 in UTF-8

int gLocale = 0;

bool KoreanLocale() { return gLocale == 1; }

FT_Error NewLibrary()
{
    FT_Memory memory = FENNIK_FT_New_Memory();
    if (memory == nullptr) {
        return FT_Err_Out_Of_Memory;
    }
    FT_Error error = FT_New_Library(memory, &gTTF_library);
    if (error != 0) {
        FENNIK_FT_Done_Memory(memory);
        gTTF_library = nullptr;
        return error;
    }
    gTTF_memory = memory;
    FT_Add_Default_Modules(gTTF_library);
    return 0;
}

FT_Face NewMemoryFace(const uint8_t* data, int32_t size, int index = 0)
{
    FT_Face face = nullptr;
    if (data == nullptr || size <= 0 || FT_New_Memory_Face(gTTF_library, data, size, index, &face) != 0) {
        return nullptr;
    }
    return face;
}

}  // namespace

void* TqSysBase::operator new(size_t n) noexcept
{
    return n <= INT32_MAX ? TqFontSysMalloc(static_cast<int>(n)) : nullptr;
}

void TqSysBase::operator delete(void* block) noexcept { TqFontSysFree(block); }

FennikFont::FennikFont()
{
    void* cache = TqFontSysMalloc(sizeof(Font_MEMIDHash));
    glyphCache = cache != nullptr ? new (cache) Font_MEMIDHash : nullptr;
    if (glyphCache != nullptr && !glyphCache->valid()) {
        glyphCache->~Font_MEMIDHash();
        TqFontSysFree(glyphCache);
        glyphCache = nullptr;
    }
    charmapIndex = static_cast<uint8_t*>(TqFontSysMalloc(kMaxFaces));
    if (charmapIndex != nullptr) {
        std::memset(charmapIndex, 0, kMaxFaces);
    }
}

FennikFont::~FennikFont()
{
    ClearFamilyTransFont();
    for (FT_Face& face : faces) {
        if (face != nullptr) {
            FT_Done_Face(face);
            face = nullptr;
        }
    }
    for (FT_Face& face : familyFaces) {
        if (face != nullptr) {
            FT_Done_Face(face);
            face = nullptr;
        }
    }
    for (FT_Face& face : serifStyleFaces) {
        if (face != nullptr) {
            FT_Done_Face(face);
            face = nullptr;
        }
    }
    for (int i = 0; i < hostFaceCount; ++i) {
        FT_Done_Face(hostFaces[i]);
        hostFaces[i] = nullptr;
    }
    TqFontSysFree(charmapIndex);
    if (glyphCache != nullptr) {
        glyphCache->~Font_MEMIDHash();
        TqFontSysFree(glyphCache);
        glyphCache = nullptr;
    }
    baseFontData = nullptr;
    TqFontSysFree(nameUTF16);
}

int FennikFont::Init()
{
    if (charmapIndex == nullptr || (gTTF_library == nullptr && NewLibrary() != 0)) {
        return 0;
    }
    // The family faces wait for the first family asked for (SetEmFamilyFontIndex): their
    // files, most of the built-in megabytes, are read then.
    const FennikEmbeddedFont& base = EmbeddedFont(pFontBuf);
    if (LoadMemFontFace(base.data, base.size, &baseFaceIndex) != 0) {
        baseFontData = base.data;
        baseFontSize = base.size;
    }
    const FennikEmbeddedFont& symbol = EmbeddedFont(pEF_Symbol);
    LoadMemFontFace(symbol.data, symbol.size, &symbolFaceIndex);
    const FennikEmbeddedFont& dingbats = EmbeddedFont(pEF_Winding);
    LoadMemFontFace(dingbats.data, dingbats.size, &dingbatFaceIndex);
    builtinFaceCount = static_cast<int16_t>((baseFaceIndex != -1) + (symbolFaceIndex != -1) + (dingbatFaceIndex != -1));

    FennikSystemFont entries[kMaxFaces];
    int count = TqGetSystemFontEntries(entries, kMaxFaces);
    for (int i = 0; i < count && faceCount < kMaxFaces; ++i) {
        const FennikSystemFont& e = entries[i];
        if (e.inMemory != 0) {
            int16_t index = -1;
            LoadMemFontFace(static_cast<const uint8_t*>(e.dataOrPath), e.size, &index);
        } else {
            if (i == 0) {
                std::snprintf(fontFilePath, sizeof(fontFilePath), "%s", static_cast<const char*>(e.dataOrPath));
            }
            Append(static_cast<const char*>(e.dataOrPath));
        }
        if (faceCount == 1) {
            baseFontData = e.inMemory != 0 ? static_cast<const uint8_t*>(e.dataOrPath) : nullptr;
            baseFontSize = e.size;
        }
    }
    if (count == 0) {
        const char* address = BGetFontDataAddress();
        if (address != nullptr) {
            int16_t index = -1;
            LoadMemFontFace(reinterpret_cast<const uint8_t*>(address), BGetFontDataSize(), &index);
            if (faceCount == 1) {
                baseFontData = reinterpret_cast<const uint8_t*>(address);
                baseFontSize = BGetFontDataSize();
            }
        }
        if (const char* path = TqGetFontFilePath()) {
            std::snprintf(fontFilePath, sizeof(fontFilePath), "%s", path);
            Append(fontFilePath);
        }
        if (const char* path = TqGetFontFilePath2()) {
            Append(path);
        }
        if (const char* path = TqGetFontFilePath3()) {
            Append(path);
        }
    }
    if (faceCount == 0) {
        return 0;
    }
    LoadCharmap(faces, faceCount, charmapIndex);
    if (baseFamily == -1) {
        InitialFontTable();
    }
    SetFontSize(20, 20, false);
    return 1;
}

void FennikFont::LoadEmFamilyFont()
{
    familyFacesLoaded = true;
    for (int slot = 0; slot < kFamilySlots; ++slot) {
        const FennikEmbeddedFont& family = EmbeddedFont(arrEFPool[slot]);
        familyFaces[slot] = NewMemoryFace(family.data, family.size);
    }
    for (int i = 0; i < 3; ++i) {
        const FennikEmbeddedFont& style = EmbeddedFont(arrEFTPool[i]);
        serifStyleFaces[i] = NewMemoryFace(style.data, style.size);
    }
}

int FennikFont::LoadMemFontFace(const uint8_t* data, int32_t length, int16_t* index)
{
    *index = -1;
    if (faceCount >= kMaxFaces) {
        return 0;
    }
    FT_Face face = NewMemoryFace(data, length);
    if (face == nullptr) {
        return 0;
    }
    *index = static_cast<int16_t>(faceCount);
    faces[faceCount++] = face;
    return 1;
}

int FennikFont::Append(const char* path)
{
    if (path == nullptr || faceCount >= kMaxFaces) {
        return 0;
    }
    // FreeType closes the stream through its close function, which also frees the record.
    auto* stream = static_cast<FT_Stream>(TqFontSysMalloc(sizeof(FT_StreamRec)));
    if (stream == nullptr) {
        return 0;
    }
    std::memset(stream, 0, sizeof(FT_StreamRec));
    if (FENNIK_FT_Stream_Open(stream, path) != 0) {
        TqFontSysFree(stream);
        return 0;
    }
    stream->close = [](FT_Stream s) {
        fennik_ft_ansi_stream_close(s);
        TqFontSysFree(s);
    };
    FT_Open_Args args = {};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    FT_Face face = nullptr;
    if (FT_Open_Face(gTTF_library, &args, 0, &face) != 0) {
        return 0;
    }
    faces[faceCount++] = face;
    return 1;
}

void FennikFont::LoadCharmap(FT_Face* faceList, int count, uint8_t* out)
{
    for (int i = 0; i < count; ++i) {
        out[i] = 0;
        for (int m = 0; m < faceList[i]->num_charmaps; ++m) {
            if (faceList[i]->charmaps[m]->platform_id == 3) {
                out[i] = static_cast<uint8_t>(m);
            }
        }
    }
}

FT_Face FennikFont::FaceAt(int32_t index) const { return index >= 0 && index < faceCount ? faces[index] : nullptr; }

FT_Face FennikFont::GetCurrFace() const { return FaceAt(currentFace); }

// With only built-in faces the default index lies past them; the base face serves then.
int32_t FennikFont::DefaultFaceIndex() const
{
    if (builtinFaceCount < faceCount) {
        return builtinFaceCount;
    }
    return baseFaceIndex != -1 ? baseFaceIndex : 0;
}

template <class Visit>
void FennikFont::ForEachActiveFace(Visit visit)
{
    for (int i = 0; i < faceCount; ++i) {
        visit(faces[i]);
    }
    if (familySlot >= 0 && familyFaces[familySlot] != nullptr) {
        visit(familyFaces[familySlot]);
    }
    for (int i = 0; i < hostFaceCount; ++i) {
        visit(hostFaces[i]);
    }
}

int32_t FennikFont::HostFaceSlot(const HostFaceMatch* match)
{
    for (int i = 0; i < hostFaceCount; ++i) {
        if (hostFaceMatches[i] == match || (hostFaceMatches[i]->face.file == match->face.file &&
                                            hostFaceMatches[i]->face.index == match->face.index)) {
            return i;
        }
    }
    // A document naming more faces than the slots hold draws the rest in the fallback faces.
    if (hostFaceCount == kHostFaces || gTTF_library == nullptr) {
        return -1;
    }
    // The bytes live as long as the process, as the built-in faces' do.
    const std::span<const uint8_t> bytes = HostFaceBytes(*match);
    FT_Face face = bytes.size() <= INT32_MAX
                       ? NewMemoryFace(bytes.data(), static_cast<int32_t>(bytes.size()), match->face.index)
                       : nullptr;
    if (face == nullptr) {
        return -1;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(face);
        return -1;
    }
    // The size and slant every face in use has now.
    SizeFace(face, static_cast<FT_UInt>(std::max(pixelHeight, 1)));
    FT_Matrix shear = {kOne, italic != 0 && !match->slanted ? kShear : 0, 0, kOne};
    FT_Set_Transform(face, &shear, nullptr);
    hostFaces[hostFaceCount] = face;
    hostFaceMatches[hostFaceCount] = match;
    return hostFaceCount++;
}

// ---- names ----

int32_t FennikFont::SetFontName(const uint16_t* name, int32_t length)
{
    uint16_t previousFamily = family;
    matchedFace = -1;
    if (length > 256 || length < 0) {
        return family;
    }
    uint16_t copy[257] = {};
    if (name != nullptr && length > 0) {
        std::memcpy(copy, name, sizeof(uint16_t) * length);
    }
    const uint16_t* shortName = copy;
    int32_t shortLength = length;
    for (int32_t i = 0; i < length && copy[i] != 0; ++i) {
        if (copy[i] == '+') {
            shortName = copy + i + 1;
            shortLength = length - i - 1;
            break;
        }
    }
    if (nameUTF16 != nullptr && nameUTF16Length == length &&
        (length == 0 || std::memcmp(nameUTF16, copy, sizeof(uint16_t) * length) == 0)) {
        matchedFace = shortLength == 0 ? -1 : nameMatchedFace;
        return family;
    }
    TqFontSysFree(nameUTF16);
    nameUTF16 = static_cast<uint16_t*>(TqFontSysMalloc(static_cast<int>(sizeof(uint16_t) * (length + 1))));
    nameUTF16Length = 0;
    if (nameUTF16 != nullptr) {
        std::memcpy(nameUTF16, copy, sizeof(uint16_t) * (length + 1));
        nameUTF16Length = length;
    }
    if (shortLength > 0) {
        // 256 characters of at most two bytes each fill nameCP to its terminator.
        char converted[sizeof(nameCP)] = {};
        int n = TqWideCharToMultiByte(0, shortName, shortLength, converted, sizeof(converted));
        converted[n > 0 && n < static_cast<int>(sizeof(converted)) ? n : 0] = 0;
        if (std::strcmp(converted, nameCP) == 0) {
            matchedFace = nameMatchedFace;
            family = static_cast<uint16_t>(GetFontFlag(shortName, shortLength, true));
            return family;
        }
        std::snprintf(nameCP, sizeof(nameCP), "%s", converted);
        NoteNameKinds();
    }
    const int utf8 = FennikWideCharToUTF8(shortName, shortLength, hostName, static_cast<int>(sizeof(hostName)) - 1);
    hostName[utf8 > 0 && utf8 < static_cast<int>(sizeof(hostName)) ? utf8 : 0] = 0;
    std::fill(std::begin(hostMatchesLooked), std::end(hostMatchesLooked), false);
    hostFaceKeepsRow = -1;
    family = 0;
    ForgetNarrowLimit();
    if (shortLength == 0) {
        // The next name is taken afresh: kept, it would look like this one's and skip
        // the host match just cleared.
        nameCP[0] = 0;
        familySlot = -1;
        return 0;
    }
    currentFace = 0;
    for (int i = 0; i < faceCount; ++i) {
        if (isFamilyFontName(nameCP, faces[i]->family_name, faces[i]->style_name)) {
            currentFace = i;
            matchedFace = i;
            break;
        }
    }
    nameMatchedFace = matchedFace;
    constexpr uint16_t kNoRow = 0xFFFF;
    nameHasRow = FontFamilyOfName(shortName, shortLength,
                                  {kNoRow, GetCurrFace() != nullptr ? GetCurrFace()->family_name : nullptr}) != kNoRow;
    // A name without a row keeps the family it replaces (BATANG after Batang stays 1,
    // Centaur after Calibri 27), not the 0 just cleared.
    family = previousFamily;
    family = static_cast<uint16_t>(GetFontFlag(shortName, shortLength, true));
    return family;
}

int32_t FennikFont::GetFontFlag(const uint16_t* name, int32_t length, bool setSlot)
{
    FontFlagContext context{family, GetCurrFace() != nullptr ? GetCurrFace()->family_name : nullptr};
    int32_t result = FontFamilyOfName(name, length, context);
    if (setSlot) {
        SetEmFamilyFontIndex(result);
    }
    return result;
}

bool FennikFont::GetFontIndexByName(const uint16_t* name, const char* pattern, int n)
{
    return NameMatchesPattern(name, pattern, n);
}

void FennikFont::convertValidFontName(const char* name, char* out, int outSize)
{
    std::snprintf(out, static_cast<size_t>(outSize), "%s", name);
    if (std::strcmp(name, MsPGothicCodePage()) == 0) {
        std::snprintf(out, static_cast<size_t>(outSize), "%s", "MS PGothic");
    }
}

bool FennikFont::isValidHangulFontName(const char* name, const char* familyName)
{
    return familyName != nullptr && std::strcmp(name, kDeviceFaceCodePageName) == 0 &&
           std::strcmp(familyName, kDeviceFaceFamilyName) == 0;
}

bool FennikFont::isFamilyFontName(const char* name, const char* familyName, const char* styleName) const
{
    char valid[520];
    convertValidFontName(name, valid, sizeof(valid));
    return isValidHangulFontName(valid, familyName) || (familyName != nullptr && std::strcmp(valid, familyName) == 0) ||
           (styleName != nullptr && std::strcmp(valid, styleName) == 0);
}

bool FennikFont::NameIs(const char* const* names) const
{
    for (; *names != nullptr; ++names) {
        if (std::strcmp(nameCP, *names) == 0) {
            return true;
        }
    }
    return false;
}

void FennikFont::NoteNameKinds()
{
    static const char* const dingbats[] = {"Wingdings",   "wingdings", "Wingdings 2", "wingdings 2", "Wingdings 3",
                                           "wingdings 3", "Webdings",  "webdings",    nullptr};
    static const char* const symbols[] = {"Symbol", "symbol", nullptr};
    static const char* const wingdings23[] = {"Wingdings 2", "wingdings 2", "Wingdings 3", "wingdings 3", nullptr};
    static const char* const webdings[] = {"Webdings", "webdings", nullptr};
    nameKinds.dingbat = NameIs(dingbats);
    nameKinds.symbol = NameIs(symbols);
    nameKinds.wingdings23 = NameIs(wingdings23);
    nameKinds.webdings = NameIs(webdings);
    nameKinds.japanese = std::strcmp(nameCP, "MS PMincho") == 0 || std::strcmp(nameCP, MsPGothicCodePage()) == 0;
    namedFacesOf = -1;
}

uint32_t FennikFont::NamedFaces()
{
    if (namedFacesOf != faceCount) {
        namedFaces = 0;
        for (int i = 0; i < faceCount; ++i) {
            if (isFamilyFontName(nameCP, faces[i]->family_name, faces[i]->style_name)) {
                namedFaces |= 1u << i;
            }
        }
        namedFacesOf = faceCount;
    }
    return namedFaces;
}

bool FennikFont::IsJapaneseFont() const { return nameKinds.japanese; }

int FennikFont::GetSpecialFontFlag() const
{
    if (family == 107 || nameKinds.dingbat) {
        return 2;
    }
    return nameKinds.symbol ? 1 : 0;
}

bool FennikFont::IsWingdings23Name() const { return nameKinds.wingdings23; }

uint32_t FennikFont::GetWingdingMatchTable(uint32_t c) const { return c == 164 && IsWingdings23Name() ? 112 : c; }

uint32_t FennikFont::DingbatSubstitute(uint32_t c) const { return c == 164 ? GetWingdingMatchTable(c) : 108; }

bool FennikFont::SelectWindowsCharmap(FT_Face face, int32_t faceIndex)
{
    if (IsHostFaceIndex(faceIndex)) {
        return face->charmap != nullptr;
    }
    int index = faceIndex >= 0 && faceIndex < kMaxFaces ? charmapIndex[faceIndex] : 0;
    return index < face->num_charmaps && FT_Set_Charmap(face, face->charmaps[index]) == 0;
}

int FennikFont::IsFontFace(const uint16_t* name, int32_t length, uint32_t c)
{
    char wanted[515] = {};
    int n = length > 0 ? TqWideCharToMultiByte(0, name, length, wanted, 514) : 0;
    wanted[n > 0 && n < 515 ? n : 0] = 0;
    bool symbolMode = false;
    if (std::strcmp(wanted, "Symbol") == 0) {
        std::strcpy(wanted, "HYSymbol");
        symbolMode = true;
    } else if (std::strcmp(wanted, "Wingdings") == 0) {
        std::strcpy(wanted, "HYWingding");
        symbolMode = true;
    }
    for (int i = 0; i < faceCount; ++i) {
        FT_Face face = faces[i];
        if (wanted[0] != 0 && !isFamilyFontName(wanted, face->family_name, face->style_name)) {
            continue;
        }
        SelectWindowsCharmap(face, i);
        bool symbolMap = face->charmap != nullptr && face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
        uint32_t code = (symbolMode || symbolMap) && c >= 33 && c <= 254 ? (c | 0xF000) : c;
        if (FT_Get_Char_Index(face, code) != 0) {
            return 1;
        }
    }
    return 0;
}

// ---- width families and family faces ----

void FennikFont::SetEmFamilyFontIndex(int32_t familyNumber)
{
    familySlot = -1;
    int slot = EmbeddedSlotOfFamily(familyNumber);
    if (slot >= 0 && !familyFacesLoaded) {
        LoadEmFamilyFont();
    }
    if (slot >= 0 && familyFaces[slot] != nullptr) {
        familySlot = static_cast<int8_t>(slot);
        // The face takes the size and slant set while another face was in use.
        SizeFace(familyFaces[slot], static_cast<FT_UInt>(std::max(pixelHeight, 1)));
        FT_Matrix shear = {kOne, kShear, 0, kOne};
        FT_Set_Transform(familyFaces[slot], italic != 0 ? &shear : nullptr, nullptr);
    }
    ClearFamilyTransFont();
}

void FennikFont::ClearEmFamilyFont()
{
    ClearFamilyTransFont();
    familySlot = -1;
}

bool FennikFont::IsRegEmFamilyFont(const uint16_t* name, int32_t length)
{
    int32_t f = GetFontFlag(name, length, false);
    return (f >= 1 && f <= 6) || f == 8 || f == 100;
}

bool FennikFont::IsEmFamilyFontCode(uint32_t c) const { return CodeInFamilySet(familySlot, c); }

FT_Face FennikFont::GetFamilyFontFace()
{
    FT_Face& boldFace = serifStyleFaces[0];
    FT_Face& italicFace = serifStyleFaces[1];
    FT_Face& boldItalicFace = serifStyleFaces[2];
    if (familyStyleChosen == -1 && familySlot == 0) {
        FT_Face chosen = nullptr;
        if (bold != 0 && italic != 0 && boldItalicFace != nullptr) {
            chosen = boldItalicFace;
            familyBold = familyItalic = 1;
        } else if (bold != 0 && boldFace != nullptr) {
            chosen = boldFace;
            familyBold = 1;
            familyItalic = italic;
        } else if (italic != 0 && italicFace != nullptr) {
            chosen = italicFace;
            familyItalic = 1;
        }
        if (chosen != nullptr) {
            familyStyleChosen = 0;
            SizeFace(chosen, static_cast<FT_UInt>(std::max(pixelHeight, 1)));
            // The bold face slanted when no bold-italic face exists; turned when rotated.
            if (rotation != 0) {
                RotatebyAngle(0, 0);
            } else {
                FT_Matrix shear = {kOne, kShear, 0, kOne};
                FT_Set_Transform(chosen, chosen == boldFace && italic != 0 ? &shear : nullptr, nullptr);
            }
        }
    }
    if (familyStyleChosen == 0) {
        if (familyBold != 0) {
            return familyItalic != 0 && boldItalicFace != nullptr ? boldItalicFace : boldFace;
        }
        if (familyItalic != 0) {
            return italicFace;
        }
    }
    return familySlot >= 0 ? familyFaces[familySlot] : nullptr;
}

void FennikFont::ClearFamilyTransFont()
{
    if (familyStyleChosen == -1) {
        return;
    }
    if (familyBold != 0 && familyItalic != 0 && serifStyleFaces[2] == nullptr && serifStyleFaces[0] != nullptr) {
        FT_Set_Transform(serifStyleFaces[0], nullptr, nullptr);
    }
    familyBold = familyItalic = 0;
    familyStyleChosen = -1;
}

int FennikFont::GetFamilyFontNames(char** names) const
{
    if (names == nullptr) {
        return 0;
    }
    for (int i = 0; i < kFamilySlots; ++i) {
        GetFamilyFontName(names[i], i);
    }
    return 1;
}

void FennikFont::GetFamilyFontName(char* buffer, int index) const
{
    if (buffer == nullptr || index < 0 || index >= kFamilySlots) {
        return;
    }
    const char* name = index >= 5 && KoreanLocale() ? kKoreanFamilyNames[index - 5] : kFamilyNames[index];
    std::strcpy(buffer, name);
}

int FennikFont::GetFontList(uint16_t** list, int capacity, int* count)
{
    if (*count != 0) {
        return 0;
    }
    auto add = [&](const char* utf8) {
        if (*count >= capacity) {
            return;
        }
        auto* block = static_cast<uint16_t*>(TqMalloc(512));
        if (block == nullptr) {
            return;
        }
        std::memset(block, 0, 512);
        FennikUTF8ToWideChar(utf8, static_cast<int>(std::strlen(utf8)), block, 255);
        list[(*count)++] = block;
    };
    for (int i = 0; i < kFamilySlots; ++i) {
        char name[64];
        GetFamilyFontName(name, i);
        add(name);
    }
    for (int i = 0; i < faceCount; ++i) {
        if (i == baseFaceIndex || i == symbolFaceIndex || i == dingbatFaceIndex || faces[i]->family_name == nullptr) {
            continue;
        }
        uint16_t units[256] = {};
        const char* familyName = faces[i]->family_name;
        int n = FennikUTF8ToWideChar(familyName, static_cast<int>(std::strlen(familyName)), units, 255);
        if (!IsRegEmFamilyFont(units, n)) {
            add(familyName);
        }
    }
    return *count;
}

const uint8_t* FennikFont::getEmFontData(int type, int row, int32_t* outSize, int kind, int* outKind) const
{
    *outSize = 0;
    *outKind = 0;
    switch (type) {
        case 0: return reinterpret_cast<const uint8_t*>(fontFilePath);
        case 1: *outSize = baseFontSize; return baseFontData;
        case 2: *outSize = EmbeddedFont(pEF_ThinASCII).size; return pEF_ThinASCII.data;
        case 3:
            if (row == 0) {
                *outKind = kind;
                if (kind >= 1 && kind <= 3) {
                    *outSize = EmbeddedFont(arrEFTPool[kind - 1]).size;
                    return arrEFTPool[kind - 1].data;
                }
            }
            if (row >= 0 && row < kFamilySlots) {
                *outSize = EmbeddedFont(arrEFPool[row]).size;
                return arrEFPool[row].data;
            }
            return nullptr;
        case 4: *outSize = EmbeddedFont(pEF_Symbol).size; return pEF_Symbol.data;
        default: return nullptr;
    }
}

// ---- characters and glyphs ----

FT_Face FennikFont::GetFontFace(uint32_t c, bool /*tableCharacter*/, int32_t* index, uint16_t* colour16)
{
    if (index != nullptr) {
        *index = DefaultFaceIndex();
    }
    if (colour16 != nullptr) {
        *colour16 = static_cast<uint16_t>((colourRGB[0] >> 3) << 11 | (colourRGB[1] >> 2) << 5 | (colourRGB[2] >> 3));
    }
    loadFlags = FT_LOAD_NO_HINTING | FT_LOAD_RENDER;
    if (FT_Face host = HostFaceDrawing(c, index)) {
        lowerText = 0;
        return host;
    }
    if (IsEmFamilyFontCode(c)) {
        if (FT_Face face = GetFamilyFontFace()) {
            return face;
        }
    }
    if (faceCount == 0) {
        return nullptr;
    }
    int32_t chosen = -1;
    if (faceCount > 1) {
        int special = GetSpecialFontFlag();
        for (int i = 0; i < faceCount && chosen < 0; ++i) {
            bool named = (NamedFaces() & (1u << i)) != 0 || (special == 1 && i == symbolFaceIndex) ||
                         (special == 2 && i == dingbatFaceIndex);
            if (named && (special != 0 || FT_Get_Char_Index(faces[i], c) != 0)) {
                chosen = i;
            }
        }
        for (int i = 0; i < faceCount && chosen < 0; ++i) {
            SelectWindowsCharmap(faces[i], i);
            if (FT_Get_Char_Index(faces[i], c) != 0) {
                chosen = i;
            }
        }
    }
    if (chosen < 0) {
        chosen = DefaultFaceIndex();
    }
    if (index != nullptr) {
        *index = chosen;
    }
    const char* familyName = faces[chosen]->family_name != nullptr ? faces[chosen]->family_name : "";
    lowerText = std::strstr(familyName, "Droid Sans") != nullptr || std::strstr(familyName, "NanumMyeongjo") != nullptr;
    return faces[chosen];
}

int FennikFont::FTLoadChar(FT_Face face, uint32_t c, int32_t flags, int32_t faceIndex)
{
    uint32_t code = c;
    bool selected = IsEmFamilyFontCode(c) ? face->charmap != nullptr : SelectWindowsCharmap(face, faceIndex);
    if (selected && face->charmap != nullptr) {
        FT_Encoding encoding = face->charmap->encoding;
        int special = GetSpecialFontFlag();
        if ((special == 1 || special == 2) && (encoding == FT_ENCODING_UNICODE || encoding == FT_ENCODING_MS_SYMBOL) &&
            c >= 33 && c <= 254) {
            code = c | 0xF000;
        } else if (encoding == FT_ENCODING_WANSUNG && c > 128) {
            uint16_t unit = static_cast<uint16_t>(c);
            char bytes[4] = {};
            if (TqWideCharToMultiByte(0, &unit, 1, bytes, 3) == 2) {
                code = static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]);
            }
        }
    }
    if (FT_Get_Char_Index(face, code) == 0) {
        face->glyph->bitmap.width = 0;
        face->glyph->bitmap.rows = 0;
        return -1;
    }
    // The glyph is loaded unrendered so the style switches act on its outline first.
    bool render = (flags & FT_LOAD_RENDER) != 0;
    if (FT_Load_Char(face, code, (flags & ~FT_LOAD_RENDER) | FT_LOAD_NO_BITMAP) != 0) {
        face->glyph->bitmap.width = 0;
        face->glyph->bitmap.rows = 0;
        return 0;
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // A host face bold by design is the bold its widths were measured from.
        const bool boldByDesign = IsHostFaceIndex(faceIndex) && (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        if (bold != 0 && !boldByDesign && slot->outline.n_points > 0) {
            const FT_Pos strength = face->size->metrics.x_ppem * 192 / 100;
            FT_Outline_Embolden(&slot->outline, strength);
            // Emboldening keeps the left edge and grows the glyph rightwards by the
            // strength: the pen moves that much further, or bold ink runs into the next glyph.
            slot->metrics.horiAdvance += strength;
            slot->advance.x += strength;
        }
        if (render && outline != 0) {
            RenderHollow(slot);
            return 0;
        }
    }
    FT_Render_Mode mode = (flags & FT_LOAD_MONOCHROME) != 0 ? FT_RENDER_MODE_MONO
                                                            : static_cast<FT_Render_Mode>(FT_LOAD_TARGET_MODE(flags));
    if (render && FT_Render_Glyph(slot, mode) != 0) {
        slot->bitmap.width = 0;
        slot->bitmap.rows = 0;
    }
    return 0;
}

// ---- units, size and style ----

void FennikFont::SetCoordinateType(uint8_t type, int16_t zoomPercent, int16_t resolutionX, int16_t resolutionY)
{
    coordinateType = type;
    zoom = zoomPercent;
    dpiX = resolutionX;
    dpiY = resolutionY;
    ForgetNarrowLimit();
}

int32_t FennikFont::GetCoordinateX(int32_t v, bool toCaller) const
{
    return FontUnitConvert(coordinateType, zoom, dpiX, v, toCaller, false);
}

int32_t FennikFont::GetCoordinateY(int32_t v, bool toCaller) const
{
    return FontUnitConvert(coordinateType, zoom, dpiY, v, toCaller, true);
}

void FennikFont::SetFontSize(int32_t /*scaledSize*/, int32_t newSize, bool /*scaled*/)
{
    size = newSize;
    pixelHeight = pixelWidth = GetCoordinateY(size, false);
    ClearRotation();
    ForgetNarrowLimit();
    ClearFamilyTransFont();
    auto px = static_cast<FT_UInt>(std::max(pixelHeight, 1));
    ForEachActiveFace([px](FT_Face face) { SizeFace(face, px); });
}

// Setting a face's size resets its scaled metrics, a tenth of drawing a page when done
// for every string; the face's own size says whether it already has this one, so no copy of
// it can go stale when another face, a zoom or a size comes between.
void FennikFont::SizeFace(FT_Face face, FT_UInt px)
{
    const FT_Size_Metrics* held = face->size != nullptr ? &face->size->metrics : nullptr;
    if (held == nullptr || held->x_ppem != px || held->y_ppem != px) {
        FT_Set_Pixel_Sizes(face, px, px);
    }
}

void FennikFont::SetFontWidthbyRatio(int32_t percent)
{
    widthRatio = static_cast<uint16_t>(percent == 0 ? 100 : percent);
    ForgetNarrowLimit();
}

void FennikFont::SetBold(bool on)
{
    bold = on ? 1 : 0;
    ForgetNarrowLimit();
}

void FennikFont::SetItalic(bool on)
{
    italic = on ? 1 : 0;
    FT_Matrix shear = {kOne, on ? kShear : 0, 0, kOne};
    FT_Matrix upright = {kOne, 0, 0, kOne};
    ApplyTransform(shear, upright, nullptr);
    ForgetNarrowLimit();
}

void FennikFont::SetOutline(int v) { outline = v == 1 ? 1 : 0; }

void FennikFont::SetRotateAngle(int32_t degrees)
{
    if (degrees == 0) {
        ClearRotation();
        return;
    }
    rotation = static_cast<uint16_t>(360 - degrees);
}

// The faces keep the rotation matrix the last rotated glyph was loaded with; left there it
// would turn (and cache as upright) every glyph loaded after the rotation is gone.
void FennikFont::ClearRotation()
{
    if (rotation == 0) {
        return;
    }
    rotation = 0;
    FT_Matrix shear = {kOne, italic != 0 ? kShear : 0, 0, kOne};
    FT_Matrix upright = {kOne, 0, 0, kOne};
    ApplyTransform(shear, upright, nullptr);
}

void FennikFont::RotatebyAngle(int32_t x, int32_t y)
{
    double theta = TqDEGtoRAD(rotation);
    double c = TqCos(theta);
    double s = TqSin(theta);
    // An italic glyph is slanted first and the slanted glyph turned: the rotation times the
    // shear. Doubling the rotation's xy instead stretched a glyph turned by 90 degrees to
    // twice its height across and drew one turned by 180 upright.
    const double shear = italic != 0 ? static_cast<double>(kShear) / kOne : 0.0;
    FT_Matrix m;
    m.xx = static_cast<FT_Fixed>(c * 65536);
    m.xy = static_cast<FT_Fixed>((c * shear - s) * 65536);
    m.yx = static_cast<FT_Fixed>(s * 65536);
    m.yy = static_cast<FT_Fixed>((s * shear + c) * 65536);
    FT_Matrix upright = m;
    upright.xy = static_cast<FT_Fixed>(-s * 65536);
    upright.yy = static_cast<FT_Fixed>(c * 65536);
    FT_Vector delta = {x, y};
    ApplyTransform(m, upright, x != 0 || y != 0 ? &delta : nullptr);
}

void FennikFont::SetTransForm(FT_Matrix* matrix, FT_Vector* delta)
{
    FT_Matrix identity = {kOne, 0, 0, kOne};
    const FT_Matrix& m = matrix != nullptr ? *matrix : identity;
    ApplyTransform(m, m, delta);
}

FT_Face FennikFont::StyleFaceInUse() const
{
    if (familyStyleChosen != 0 || familySlot != 0) {
        return nullptr;
    }
    if (familyBold != 0) {
        return familyItalic != 0 && serifStyleFaces[2] != nullptr ? serifStyleFaces[2] : serifStyleFaces[0];
    }
    return familyItalic != 0 ? serifStyleFaces[1] : nullptr;
}

void FennikFont::ApplyTransform(FT_Matrix matrix, FT_Matrix uprightMatrix, FT_Vector* delta)
{
    ForEachActiveFace([&matrix, delta](FT_Face face) { FT_Set_Transform(face, &matrix, delta); });
    for (int i = 0; i < hostFaceCount; ++i) {
        if (hostFaceMatches[i]->slanted) {
            FT_Set_Transform(hostFaces[i], &uprightMatrix, delta);
        }
    }
    if (FT_Face style = StyleFaceInUse()) {
        bool slantedByDesign = style == serifStyleFaces[1] || style == serifStyleFaces[2];
        FT_Set_Transform(style, slantedByDesign ? &uprightMatrix : &matrix, delta);
    }
}

void FennikFont::SetColor(uint8_t r, uint8_t g, uint8_t b)
{
    colourRGB[0] = r;
    colourRGB[1] = g;
    colourRGB[2] = b;
    colour = r | g << 8 | b << 16;
}

void FennikFont::SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b)
{
    backgroundRGB[0] = r;
    backgroundRGB[1] = g;
    backgroundRGB[2] = b;
    backgroundColour = r | g << 8 | b << 16;
}

void SetFennikFontLocale(int locale) { gLocale = locale; }
