// The UI's font families: the TrueType files shipped in "fontresource" (the Korean face first,
// Arabic and Hebrew faces after it), the faces opened from them and shared by key and
// reference count, and the system's current font set once per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

// Bit 0 bold, bit 1 italic.
using EVE_FONT_STYLE_PRIVATE = uint8_t;
constexpr EVE_FONT_STYLE_PRIVATE kEveStyleBold = 1;
constexpr EVE_FONT_STYLE_PRIVATE kEveStyleItalic = 2;

constexpr const char* kFontFolder = "fontresource";
constexpr const char* kKoreanFontFile = "hohanguel.ttf";

// Maps a character code of a face without a Unicode map; 0 is "no glyph".
using ftCodeConvert = int32_t (*)(int32_t code);

// One opened font file, shared by the font objects that use it.
struct ftFaceRec {
    ftFaceRec* next = nullptr;
    int32_t refCount = 0;
    uint32_t key = 0;
    FT_Face face = nullptr;
    FT_Size size = nullptr;
    uint8_t unicode = 0;
    ftCodeConvert converter = nullptr;
    FT_StreamRec stream{};  // the file, read through a file object while the face lives
    std::string path;
};

namespace ftCodeConverter {
// The converter for a character map's encoding tag; only Apple Roman has one.
ftCodeConvert SelectEncoding(FT_Encoding encoding);
// Printable ASCII stays, everything else has no glyph.
int32_t Get_Apple_Roman_Code(int32_t code);
}  // namespace ftCodeConverter

uint32_t FontFaceChecksum(const char* name, EVE_FONT_STYLE_PRIVATE style);

struct ftFaceSlot {
    EVE_FONT_STYLE_PRIVATE style = 0;
    std::string file;
    std::string folder;
};

struct ftFamilyEntry {
    static constexpr uint32_t kOwnsNames = 1;
    static constexpr uint32_t kOwnsFolder = 2;
    uint32_t flags = 0;
    std::string familyName;
    int32_t faceCount = 0;  // 0 marks an empty entry
    ftFaceSlot faces[4];
};

class ftFontManager {
public:
    static constexpr int kMaxSysFonts = 10;
    static constexpr int kMaxFontName = 128;
    // The bytes of each buffer GetFontPath writes into.
    static constexpr size_t kFontPathSize = 2 * kMaxFontName + 2;

    ftFontManager() { InitFamilyTable(); }
    ~ftFontManager();
    ftFontManager(const ftFontManager&) = delete;
    ftFontManager& operator=(const ftFontManager&) = delete;

    void SetFtLibrary(FT_Library library) { library_ = library; }
    FT_Library FtLibrary() const { return library_; }

    // Takes a reference; `actual` gets the style of the face used.
    ftFaceRec* CreateFont(const char* name, EVE_FONT_STYLE_PRIVATE style, EVE_FONT_STYLE_PRIVATE* actual);
    // Takes no reference and leaves the character map as FreeType chose it.
    ftFaceRec* GetFont(int32_t family, EVE_FONT_STYLE_PRIVATE style, EVE_FONT_STYLE_PRIVATE* actual);
    void UnrefFace(ftFaceRec* face);
    ftFaceRec* FindFace(uint32_t key) const;
    void InsertFace(ftFaceRec* face, FT_Size size, uint32_t key);

    const char* GetFontFaceName(int32_t index) const;
    const char* GetDefaultFontFaceName() const { return GetFontFaceName(defaultFamily_); }
    const char* GetSysCurrentFontFaceName() const;
    int SetSysCurrentFont(const char* path);
    int GetFontPath(int32_t* count, char** paths) const;
    void CheckSysDefaultFont();

    const char* DefaultFontPath() const { return defaultFontPath_; }
    int32_t FamilyCount() const { return familyCount_; }
    int32_t FaceListLength() const { return faceListLength_; }
    bool OwnFallback() const { return ownFallback_ != 0; }
    bool CacheFiles() const { return cacheFiles_ != 0; }
    bool SpecialSymbolsOff() const { return specialSymbolOff_ != 0; }

private:
    // Fills `names` and answers how many; 0 without a default face.
    static int GetSysFontNames(char (*names)[kMaxFontName]);
    void InitFamilyTable();
    void SetFontInfo(int32_t index, const char* file, const char* folder);
    void WriteDefaultFontPath();
    ftFaceRec* OpenFace(const ftFamilyEntry& family, EVE_FONT_STYLE_PRIVATE style, EVE_FONT_STYLE_PRIVATE* actual);
    void ChooseCharMap(ftFaceRec* face) const;
    const ftFamilyEntry* Family(int32_t index) const;

    int32_t defaultFamily_ = 0;
    ftFamilyEntry* families_ = nullptr;
    int32_t sysCurrentFamily_ = -1;
    int32_t familyCount_ = 0;
    ftFaceRec* faces_ = nullptr;
    int32_t faceListLength_ = 0;
    FT_Library library_ = nullptr;
    uint8_t ownFallback_ = 0;
    uint8_t cacheFiles_ = 0;
    uint8_t specialSymbolOff_ = 0;
    char defaultFontPath_[128] = {};
};
