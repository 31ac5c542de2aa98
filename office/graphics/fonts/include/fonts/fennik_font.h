// The engine's font manager: one process-wide object over FreeType that loads the faces,
// turns names into faces and width families, chooses a face per character, applies units,
// styles, rotation and width fitting, and measures and draws glyphs through the glyph cache.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

#include "fonts/fine_width.h"
#include "fonts/glyph_cache.h"
#include "fonts/text_target.h"

class BFont;
struct HostFaceMatch;

// Objects that live in the font pool.
class TqSysBase {
public:
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

// The outline record WordArt hands to GetCharGlyphOutline: the caller owns the arrays. The
// font manager fills points (device pixels, y down, placed at the glyph origin on the
// baseline) and one flag a point: 6 first point of a contour, 2 reached by a straight line,
// 4 one of the three points (start, control, end) of a quadratic segment, bit 0 on each
// contour's last point. An outline that does not fit in `capacity` points gives none.
struct _tTqOutlineInfo {
    int32_t* points;  // x, y pairs
    uint8_t* tags;
    int32_t count;
    int32_t lineHeight;
    int32_t capacity;  // points the arrays hold
    int32_t originX = 0;
    int32_t originY = 0;
};

// Turns a loaded FreeType outline (26.6, y up) into the record's points and flags, cubic
// segments (of CFF faces) as quadratic triples. False, with count 0, when it does not fit.
bool FennikCaptureOutline(const FT_Outline& outline, _tTqOutlineInfo* record);

extern FT_Library gTTF_library;

class FennikFont : public TqSysBase {
public:
    static constexpr int kMaxFaces = 30;
    static constexpr int kFamilySlots = 8;
    // Files the host draws names without a width row with, opened as names ask for them.
    static constexpr int kHostFaces = 16;

    FennikFont();
    virtual ~FennikFont();
    FennikFont(const FennikFont&) = delete;
    FennikFont& operator=(const FennikFont&) = delete;

    virtual int Init();
    virtual int32_t GetCharWidth(uint32_t c);
    virtual int32_t DrawChar(TqTextTarget* dc, int32_t x, int32_t y, uint32_t c);
    virtual int32_t DrawString(TqTextTarget* dc, int32_t x, int32_t y, const uint16_t* text, int32_t count,
                               const int32_t* advances);

    // Faces.
    void LoadEmFamilyFont();
    int LoadMemFontFace(const uint8_t* data, int32_t size, int16_t* index);
    int Append(const char* path);
    void LoadCharmap(FT_Face* faceList, int count, uint8_t* out);
    FT_Face GetCurrFace() const;

    // Names.
    int32_t SetFontName(const uint16_t* name, int32_t length);
    int32_t GetFontFlag(const uint16_t* name, int32_t length, bool setSlot);
    static bool GetFontIndexByName(const uint16_t* name, const char* pattern, int n);
    bool isFamilyFontName(const char* name, const char* familyName, const char* styleName) const;
    static void convertValidFontName(const char* name, char* out, int size);
    static bool isValidHangulFontName(const char* name, const char* familyName);
    bool IsJapaneseFont() const;
    int IsFontFace(const uint16_t* name, int32_t length, uint32_t c);
    int GetSpecialFontFlag() const;
    uint32_t GetWingdingMatchTable(uint32_t c) const;

    // Width families and family faces.
    void SetEmFamilyFontIndex(int32_t family);
    void ClearEmFamilyFont();
    bool IsRegEmFamilyFont(const uint16_t* name, int32_t length);
    bool IsEmFamilyFontCode(uint32_t c) const;
    FT_Face GetFamilyFontFace();
    void ClearFamilyTransFont();
    static int GetFamilyFontCout() { return kFamilySlots; }
    int GetFamilyFontNames(char** names) const;
    void GetFamilyFontName(char* buffer, int index) const;
    // Appends UTF-16 names (TqMalloc blocks of 512 bytes) to `list` when it holds none.
    int GetFontList(uint16_t** list, int capacity, int* count);
    const uint8_t* getEmFontData(int type, int row, int32_t* size, int kind, int* outKind) const;

    // Characters and glyphs.
    FT_Face GetFontFace(uint32_t c, bool tableCharacter, int32_t* index, uint16_t* colour16);
    int FTLoadChar(FT_Face face, uint32_t c, int32_t flags, int32_t faceIndex);
    static uint32_t GetCharCode(uint32_t c) { return c; }

    // Units, size and style.
    void SetCoordinateType(uint8_t type, int16_t zoomPercent, int16_t resolutionX, int16_t resolutionY);
    int32_t GetCoordinateX(int32_t v, bool toCaller) const;
    int32_t GetCoordinateY(int32_t v, bool toCaller) const;
    void SetFontSize(int32_t scaledSize, int32_t newSize, bool scaled);
    void SetFontWidthbyRatio(int32_t percent);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetOutline(int v);
    void SetEmboss(uint8_t v) { emboss = v; }
    void SetEngrave(uint8_t v) { engrave = v; }
    void SetShadow(int32_t packed) { shadowColour = packed; }
    void SetRotateAngle(int32_t degrees);
    void RotatebyAngle(int32_t x, int32_t y);
    void SetTransForm(FT_Matrix* matrix, FT_Vector* delta);
    void SetColor(uint8_t r, uint8_t g, uint8_t b);
    void SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b);
    void SetFontCenter(TqPointI p) { centre = p; }
    static int IsAvailableThinMatrixMode() { return 0; }
    void SetMatrixMode(int) {}

    // Measuring and drawing.
    void InitialFontTable();
    int32_t OriginalTableCal(uint32_t c, bool withBold);
    static int SearchTable(uint32_t c, int32_t matched);
    int32_t GetTableWidth(uint32_t c, bool useBase);
    int64_t GetTableWidthFine(uint32_t c, bool useBase);
    // GetCharWidth unrounded, in 1/kFineWidthUnits of the caller's unit.
    int64_t GetCharWidthFine(uint32_t c);
    int32_t GetFontRatiobyWidth(int32_t width, int32_t target);
    void SetCorrectionWidth(uint32_t c, int32_t baseWidth, int32_t tableWidth, int32_t ratio, int32_t x, int32_t y);
    // The horizontal scale (16.16) of a glyph fitted from baseWidth to tableWidth at ratio.
    FT_Fixed CorrectionScale(uint32_t c, int32_t baseWidth, int32_t tableWidth, int32_t ratio);
    int32_t GetCharWidthForString(uint32_t c);
    int32_t GetCharWidthExact(uint32_t c);
    int32_t GetCharOutlineWidth(uint32_t c);
    int32_t GetCharHeight();
    int32_t GetCharAscent();
    int32_t GetCharDescent();
    int32_t GetCharGlyphOutline(_tTqOutlineInfo* record, uint32_t c);

    // Glyph records and the cache key.
    // The key of c rendered from the face at `faceIndex`: the face that drew a glyph, not the
    // current one, so a symbol glyph never stands in for a letter under another name; and
    // with the fitting's horizontal `scale`, which the kind alone does not fix (the zoom and
    // the family's limit for narrow letters change it too).
    uint8_t* MakeHashKey(uint32_t c, int32_t kind, int32_t faceIndex, int32_t scale);
    FENNIK_BITMAP_FONT* MakeFennikBitmap(FT_Face face);
    // The loaded glyph's shape in `record` (its bits left null); false for an empty glyph or
    // a pixel mode no record holds.
    bool DescribeSlot(FT_Face face, FENNIK_BITMAP_FONT* record) const;
    // The loaded glyph copied outside the cache, valid until the next glyph is rendered.
    FENNIK_BITMAP_FONT* UncachedSlotGlyph(FT_Face face);
    // The pen's move of the glyph just loaded, in device pixels.
    int32_t SlotAdvance(FT_GlyphSlot slot) const;
    // A space of a face that matched the name while no width row did and no family face
    // stands in: that face's own space, in device pixels at the width ratio; -1 in every
    // other state.
    int32_t MatchedFaceSpace();
    // The host's match for the name, boldness and slant in use, or null (see hostMatches); its
    // row.
    const HostFaceMatch* HostMatch();
    const int16_t* HostRow();
    struct TableEntry {
        int32_t entry = 0;
        int32_t unitsPerEm = 200;
        bool applyRatio = true;
        int32_t own = -1;
    };
    TableEntry TableEntryOf(uint32_t c, bool useBase);
    // The host face drawing c under the name in use, the one its widths were measured from,
    // with its glyph index for the cache key (past every loaded face's); null when the name
    // has a width row or a loaded face, or the match has no glyph for c.
    FT_Face HostFaceDrawing(uint32_t c, int32_t* index);

    FT_Face faces[kMaxFaces] = {};
    int32_t faceCount = 0;
    int32_t currentFace = 0;
    int16_t baseFaceIndex = -1;
    int16_t symbolFaceIndex = -1;
    int16_t dingbatFaceIndex = -1;
    int16_t builtinFaceCount = 0;
    int32_t loadFlags = FT_LOAD_NO_HINTING | FT_LOAD_RENDER;
    int32_t pixelHeight = 0;
    int32_t pixelWidth = 0;
    int32_t size = 0;
    int16_t baseFamily = -1;
    uint16_t family = 0;
    uint16_t widthRatio = 100;
    uint32_t backgroundColour = 0;
    uint8_t backgroundRGB[3] = {};
    uint8_t coordinateType = 0;
    int16_t zoom = 100;
    int16_t dpiX = 96;
    int16_t dpiY = 96;
    double narrowGlyphLimit = 0;
    uint8_t fixedPitchBase = 0;
    uint32_t colour = 0;
    uint8_t colourRGB[3] = {};
    uint8_t bold = 0;
    uint8_t italic = 0;
    int32_t shadowColour = -1;
    uint16_t rotation = 0;
    uint8_t outline = 0;
    uint8_t emboss = 0;
    uint8_t engrave = 0;
    uint8_t* charmapIndex = nullptr;
    char nameCP[513] = {};
    uint16_t* nameUTF16 = nullptr;
    int32_t nameUTF16Length = 0;
    TqPointI centre = {0, 0};
    uint8_t lowerText = 0;
    int32_t matchedFace = -1;
    // The face the name now in nameCP matched when it was searched: what a repeated name
    // restores, also after an empty or ignored name between the two.
    int32_t nameMatchedFace = -1;
    // What the name in nameCP is, and the loaded faces it names (a bit a face, for the
    // `namedFacesOf` faces loaded when they were found): worked out once a name, not for
    // every glyph drawn.
    struct NameKinds {
        bool dingbat = false;
        bool symbol = false;
        bool wingdings23 = false;
        bool webdings = false;
        bool japanese = false;
    } nameKinds;
    uint32_t namedFaces = 0;
    int32_t namedFacesOf = -1;
    static_assert(kMaxFaces <= 32, "a bit of namedFaces a face");
    // Whether the name in nameCP has a width row of its own (a name without one keeps the
    // row of the name before it, which does not describe the face the name matched).
    bool nameHasRow = false;
    // The name in nameCP in UTF-8, and the matches (regular, bold, italic, bold-italic: see
    // HostStyle) of the face the host draws it with, which measure and draw a name without a
    // width row: null when none, looked up once a name.
    char hostName[769] = {};
    static constexpr int kHostStyles = 4;
    const HostFaceMatch* hostMatches[kHostStyles] = {};
    int32_t hostMatchSlots[kHostStyles] = {-1, -1, -1, -1};  // the host face of each, or -1
    bool hostMatchesLooked[kHostStyles] = {};
    // The index in hostMatches of the boldness and slant in use.
    int HostStyle() const { return (bold != 0 ? 1 : 0) | (italic != 0 ? 2 : 0); }
    // Whether the host draws the name in use in a face its width row describes (checked once
    // a name, on the upright face: a metric-compatible family's bold and italic come with it).
    bool HostFaceKeepsRow();
    int8_t hostFaceKeepsRow = -1;  // -1: not yet checked
    // The host faces opened (sized and transformed as every loaded face), each once whatever
    // names match it, and the match each was opened for.
    FT_Face hostFaces[kHostFaces] = {};
    const HostFaceMatch* hostFaceMatches[kHostFaces] = {};
    int32_t hostFaceCount = 0;
    char fontFilePath[1024] = {};
    Font_MEMIDHash* glyphCache = nullptr;
    // The glyph drawn when the cache can hold no record of it.
    FENNIK_BITMAP_FONT slotGlyph{};
    std::vector<uint8_t> slotGlyphBits;
    uint8_t hashKey[kGlyphKeySize] = {};
    int32_t lastWidthHeight = 0;
    int32_t lastWidth = 0;
    int8_t familySlot = -1;
    FT_Face familyFaces[kFamilySlots] = {};
    bool familyFacesLoaded = false;  // LoadEmFamilyFont ran: at the first family asked for
    uint8_t familyBold = 0;
    uint8_t familyItalic = 0;
    int32_t familyStyleChosen = -1;
    FT_Face serifStyleFaces[3] = {};
    const uint8_t* baseFontData = nullptr;
    int32_t baseFontSize = 0;

    // Base width tables, made by InitialFontTable.
    int16_t arrBaseFontTable[98] = {};
    int16_t arrBaseBoldFontTable[98] = {};

private:
    // Every loaded face and the family-slot face, each once.
    template <class Visit>
    void ForEachActiveFace(Visit visit);
    // The face at px pixels a side (width and height alike, as every face here is set).
    static void SizeFace(FT_Face face, FT_UInt px);
    int32_t DefaultFaceIndex() const;
    // The slot of the host face opened for `match` (opened now if need be), or -1.
    int32_t HostFaceSlot(const HostFaceMatch* match);
    // Whether the glyph index names a host face; such faces keep their Unicode map.
    static bool IsHostFaceIndex(int32_t index) { return index >= kMaxFaces; }
    FT_Face FaceAt(int32_t index) const;
    void ForgetNarrowLimit() { narrowGlyphLimit = 0; }
    // Rotation 0, and the faces' transform back to upright (the italic shear or none).
    void ClearRotation();
    // The serif style face drawing for the family slot, or null.
    FT_Face StyleFaceInUse() const;
    // Sets `matrix` on every face in use; the serif style face in use takes it too, as
    // `uprightMatrix` (the same without the italic shear) when the face is italic by design.
    void ApplyTransform(FT_Matrix matrix, FT_Matrix uprightMatrix, FT_Vector* delta);
    bool SelectWindowsCharmap(FT_Face face, int32_t faceIndex);
    // A glyph from the cache or freshly rendered (and cached): null when the face has no
    // glyph for c (*missing set) or it is empty; `owned` set when the caller must free it.
    FENNIK_BITMAP_FONT* GlyphFor(FT_Face face, int32_t faceIndex, uint32_t c, int32_t kind, bool useCache, bool fit,
                                 int32_t base, int32_t table, bool* missing, bool* owned);
    int32_t MeasureGlyph(uint32_t c, int32_t kind, bool fit, int32_t base, int32_t table);
    int32_t Record(int32_t callerWidth);
    int32_t Px(int32_t caller) const { return GetCoordinateX(caller, false); }
    int32_t Caller(int32_t device) const { return GetCoordinateX(device, true); }
    int32_t SpaceWidthPx();
    bool IsWorkbook() const;
    // The character the three width measurements take: the dingbat under the Wingdings 2
    // and 3 names; then, measured from a glyph, U+2030 for the symbol set.
    uint32_t MeasuredDingbat(uint32_t c) const;
    uint32_t SymbolSetSubstitute(uint32_t c) const;
    void DrawGlyph(TqTextTarget* dc, const FENNIK_BITMAP_FONT* glyph, int32_t x, int32_t y, bool effects);
    bool NameIs(const char* const* names) const;
    // Works out nameKinds for the name now in nameCP.
    void NoteNameKinds();
    uint32_t NamedFaces();
    // The names under which every character is measured and drawn as the dingbat 108
    // (164 as 112).
    bool IsWingdings23Name() const;
    uint32_t DingbatSubstitute(uint32_t c) const;
    // The face whose size metrics give the line height: the family slot's, else the current.
    FT_Face MetricsFace() const;
    // Renders the slot's outline as its contour only: the glyph less the glyph shrunk by a
    // pixel on every side.
    void RenderHollow(FT_GlyphSlot slot);
};

// The platform's locale as BGetLocale would give it (1 Korean): the last three family
// display names follow it. 0 until the platform says otherwise.
void SetFennikFontLocale(int locale);

// The font C API's record: the font object and the BFont last applied to it.
struct _TqFontManager {
    FennikFont* font;
    BFont* currentFont;
};
extern _TqFontManager* gpFontManager;
