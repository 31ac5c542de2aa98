// The metafile player: Windows metafiles (placeable or standard) and enhanced metafiles
// played record by record onto an engine drawing context, or rendered into a new 16-bit
// engine DIB: shapes, lines, text, bitmaps, pens, brushes and fonts, the save stack and
// every mapping mode (the folder's README says what is not played yet).
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/tq_dib.h"
#include "ebase/tq_file.h"
#include "ebase/tq_geometry.h"
#include "fonts/bfont.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "images/image_loader.h"
#include "images/image_types.h"
#include "images/raster_loader.h"

struct _tagXFORM {
    float eM11 = 1.0f;
    float eM12 = 0.0f;
    float eM21 = 0.0f;
    float eM22 = 1.0f;
    float eDx = 0.0f;
    float eDy = 0.0f;
};

// The graphics objects records create: kind 0 placeholder, 1 font, 2 pen, 3 brush.
enum MetaType : uint8_t { kMetaPlaceholder = 0, kMetaFont = 1, kMetaPen = 2, kMetaBrush = 3 };
enum PenStyle : uint8_t { kPenNull = 0, kPenSolid = 1, kPenDash = 2, kPenDot = 3, kPenDashDot = 4, kPenDashDotDot = 5 };
enum BrushStyle : uint8_t { kBrushNull = 0, kBrushSolid = 1, kBrushPattern = 7, kBrushBitmap = 8 };

struct MetaObject {
    explicit MetaObject(MetaType k) : kind(k) {}
    virtual ~MetaObject() = default;
    MetaType kind;
};
struct MetaPen : MetaObject {
    MetaPen(uint32_t c, int32_t w, PenStyle s) : MetaObject(kMetaPen), colour(c), width(w), style(s) {}
    uint32_t colour;
    int32_t width;
    PenStyle style;
};
struct MetaBrush : MetaObject {
    MetaBrush(uint32_t c, uint8_t s) : MetaObject(kMetaBrush), colour(c), style(s) {}
    // An 8 × 8 one-bit pattern (style 7), or a decoded DIB the brush owns (style 8).
    explicit MetaBrush(const uint8_t (&bits)[8]);
    explicit MetaBrush(_tBITMAPINFOHEADER* picture);
    ~MetaBrush() override;
    MetaBrush(const MetaBrush&) = delete;
    MetaBrush& operator=(const MetaBrush&) = delete;
    uint32_t colour;
    uint8_t style;  // BrushStyle, 2 … 6 the hatches, 7 pattern, 8 bitmap
    uint8_t pattern[8] = {};
    _tBITMAPINFOHEADER* dib = nullptr;
};

struct MetaFont : MetaObject {
    // From separate values; the face is copied up to its first zero unit or 32 units.
    MetaFont(const uint16_t* face, int32_t width, int32_t height, int32_t weight, int32_t escapement, uint8_t italic,
             uint8_t underline, uint8_t strikeout);
    // From the 92 bytes of a LOGFONTW as an EMF record holds it.
    explicit MetaFont(const uint8_t* logfont);
    int32_t widthRatio = 0;  // percent of the height, 0 for none
    int32_t height = 0;
    int32_t escapement = 0;  // whole degrees
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeout = 0;
    uint16_t face[32] = {};
};

// The playback state, copied whole onto and off the save stack.
struct _tagDCRes {
    uint32_t textAlign = 0;
    uint32_t backgroundMode = 0;
    uint8_t winding = 0;
    uint32_t textColour = 0;
    uint32_t backgroundColour = 0xFFFFFF;
    MetaPen* pen = nullptr;
    MetaBrush* brush = nullptr;
    MetaFont* font = nullptr;
    TqDC* context = nullptr;
    uint8_t clipPath = 0;
    _TqRect clip{0, 0, 0, 0};
    uint32_t rop2 = 13;
    uint32_t mapMode = 8;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    int32_t sourceWidth = 1;
    int32_t sourceHeight = 1;
    _tagXFORM page;
    _tagXFORM window;
    int32_t m11 = 0, m12 = 0, m21 = 0, m22 = 0, dx = 0, dy = 0;
    tagBPoint windowOrg{0, 0};
    tagBPoint windowExt{1, 1};
    tagBPoint viewportOrg{0, 0};
    tagBPoint viewportExt{1, 1};
    bool frameFlag = false;
};

struct _tagWmfHeader {
    uint8_t placeable = 0;
    uint32_t key = 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t inch = 0;
    uint16_t type = 0;
    uint16_t headerSize = 0;
    uint16_t version = 0;
    uint32_t fileSize = 0;
    uint16_t objects = 0;
};

struct _tagENHMETAHEADER {
    int32_t bounds[4] = {};
    int32_t frame[4] = {};
    uint32_t signature = 0;
    uint32_t bytes = 0;
    uint32_t records = 0;
    uint16_t handles = 0;
    int32_t device[2] = {};
    int32_t millimetres[2] = {};
};

class WmfLoader : public RasterLoader {
public:
    WmfLoader();
    ~WmfLoader() override;
    // Deletes every object of the table, empties it and the save stack, then the base's.
    void Clear() override;

    // Plays the metafile at the source's position into the rectangle: 1 played, 0 not a
    // metafile. An EMF is drawn inside a margin of a twentieth of the smaller side.
    int DrawMetaFile(TqDC* context, const _TqRect& rect);
    // Plays the metafile at `input`'s position straight onto the context (over what is
    // there), the source attached only for the call: the result of DrawMetaFile.
    int DrawDirect(TqDC* context, const _TqRect& rect, CImageLoader* input);
    // An EMF's header record, or for a WMF a header carrying its size (bounds from the
    // placeable box, else from the window records, else 0 … 400) and its file size; 0 and a
    // zeroed header for neither.
    int TqGetEnhMetaFileHeader(CImageLoader* input, _tagENHMETAHEADER& header);
    // The nominal size in pixels at 96 dots per inch; 0 for neither format.
    int GetWmfInfo(CImageLoader* input, tagIMG_INFO* info);
    // The metafile rendered into a new 16-bit DIB of the size asked (0 × 0: its own), on
    // the engine's key colour unless `transparent` names another; null (-4) when it is no
    // metafile, (-1) without memory.
    _tBITMAPINFOHEADER* Load(CImageLoader* input, int32_t width, int32_t height, uint32_t* transparent);

    int GetWmfHeader(_tagWmfHeader& header);
    int GetEmfHeader(_tagENHMETAHEADER& header);
    // The next record in the record buffer (its bytes in file layout), null at the end.
    const uint8_t* GetNextWmfRecord(uint32_t* bytes);
    const uint8_t* GetNextEmfRecord(uint32_t* bytes);

    // Logical units to target pixels.
    // A point, or a corner formed as the sum of a coordinate and an extent (in 64 bits),
    // mapped to target pixels and held to the int range.
    static void POS(const _tagDCRes& s, int32_t& x, int32_t& y);
    static int32_t POSX(const _tagDCRes& s, int64_t x);
    static int32_t POSY(const _tagDCRes& s, int64_t y);
    static void GET(const _tagDCRes& s, int32_t& w, int32_t& h);
    static int32_t GETW(const _tagDCRes& s, int32_t w);
    static int32_t GETH(const _tagDCRes& s, int32_t h);
    static void TranslateForm(_tagDCRes& s);
    static void CombineXFORM(_tagXFORM& out, const _tagDCRes& s);
    static void MergeForm(_tagXFORM& out, const _tagXFORM& a, const _tagXFORM& b);

    void SaveStatus(_tagDCRes& state, int index, bool save);
    void AddHandle(MetaObject* object);
    void AddEnhHandle(uint32_t index, MetaObject* object);
    void RemoveHandle(uint32_t index);

    uint32_t recordCapacity = 0;
    std::vector<MetaObject*> objects;
    // Saved states, in the engine's heap pool; saves past kMaxSaveDepth are ignored.
    BArray<_tagDCRes> saveStack;
    static constexpr int kMaxSaveDepth = 256;

private:
    class Playback;
    int DrawWmf(TqDC* context, const _TqRect& rect);
    int DrawEmf(TqDC* context, const _TqRect& rect);
    const uint8_t* ReadRecord(uint32_t bytes, const uint8_t* head, int headBytes, bool streamable);
    void PlayWmfRecord(_tagDCRes& s, const uint8_t* r, uint32_t bytes);
    bool PlayEmfRecord(_tagDCRes& s, const uint8_t* r, uint32_t bytes);
    void SelectObject(_tagDCRes& s, uint32_t index, bool enhanced);
    // Bitmap records held whole, and the WMF stubs whose bitmap is streamed from the source.
    void DrawLargeBlockWMF(_tagDCRes& s, const uint8_t* r, uint32_t bytes);
    void DrawLargeBlockEMF(_tagDCRes& s, const uint8_t* r, uint32_t bytes);
    void DrawWmfStub(_tagDCRes& s, uint16_t function, uint32_t bytes);
    void DrawEmfStub(_tagDCRes& s, uint32_t type);
    void drawStreamBitmap(TqDC* context, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop, int32_t sx,
                          int32_t sy);
    void SelectPen(_tagDCRes& s, MetaPen* pen);
    void SelectBrush(_tagDCRes& s, MetaBrush* brush);
    void SelectFont(_tagDCRes& s, MetaFont* font, bool enhanced);
    // Text: bytes by the 8-bit procedure, UTF-16 units by the wide one, at the anchor.
    void DrawText8(_tagDCRes& s, const uint8_t* text, int n, const _TqRect& anchor, const int32_t* advances);
    void DrawTextWide(_tagDCRes& s, const uint16_t* text, int n, const _TqRect& anchor, const int32_t* advances);
    void PlayWmfText(_tagDCRes& s, const uint8_t* r, uint32_t bytes);
    void PlayEmfText(_tagDCRes& s, const uint8_t* r, uint32_t bytes);
    void Forget(MetaObject* object);

    TqKdwPen enginePen_;
    TqKdwBrush engineBrush_;
    BFont engineFont_;
    BFont* fontBefore_ = nullptr;  // the context's font before the first font selection
    bool fontSelected_ = false;
    MetaPen defaultPen_{0, 1, kPenSolid};
    MetaBrush defaultBrush_{0xFFFFFF, kBrushSolid};
    int depth_ = 0;
    tagBPoint destination_{0, 0};  // the destination rectangle's top-left corner

    _tagDCRes* current_ = nullptr;  // the state being played, for Forget
    uint8_t stub_[8] = {};          // a WMF record too large for the pool: size | bit 31, function
    uint8_t emfStub_[12] = {};      // an EMF one: type, 0, the real size
    int stubEnd_ = 0;               // where the stubbed record ends in the source
};

// The bitmap procedures: a packed DIB of `length` bytes decoded towards |w| × |h| and
// stretched onto the context (negative sizes mirror); a bit-block fill without a bitmap.
void drawBitmap(TqDC* context, const uint8_t* dib, int length, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop,
                int32_t sx, int32_t sy);
void FillBlt(TqDC* context, const _TqRect& rect, uint32_t rop, const uint8_t* dib, int length);
// Bytes of a packed DIB from its header: header, colour table, masks and 4-byte rows; 0 for
// a header that does not fit in `available` bytes.
int64_t PackedDibLength(const uint8_t* dib, int64_t available);
// A point turned about a centre by r degrees.
tagBPoint fontrotatePointCalc(const tagBPoint& point, const tagBPoint& centre, int r);
// Arcs and pies: angles of the start and end points about the box's centre.
float GetAngle(const tagBPoint& p, const tagBPoint& centre);
void DrawArcPie(TqDC* context, bool pie, const _TqRect& box, const tagBPoint& start, const tagBPoint& end);

// The little-endian 32-bit value at an unaligned address.
uint32_t GetDWORD(const uint8_t* p);

// The entries: memory data plain, then zlib, then gzip.
int GetWmfMemInfo(const uint8_t* data, int length, tagIMG_INFO* info);
_tBITMAPINFOHEADER* ReadPtrWmf(const uint8_t* data, int length, int offset, int width, int height,
                               uint32_t* transparent);
// The header of memory data, plain, zlib-packed or gzip-packed.
int TqGetEnhMetaFileHeader(const uint8_t* data, int length, _tagENHMETAHEADER& header);
// An open file from `offset` (plain, zlib, gzip), and a path opened "rb" (-4 when it cannot
// be).
int GetWmfFileInfo(TqFILE* file, int length, tagIMG_INFO* info);
_tBITMAPINFOHEADER* ReadEmbeddingWmf(TqFILE* file, int length, int offset, int width, int height,
                                     uint32_t* transparent);
_tBITMAPINFOHEADER* ReadWmf(const char* path, int width, int height, uint32_t* transparent, int offset);
// Plays memory data (type 10 or 11 plain first, then zlib and gzip) onto the context inside
// `target`, over what the page already shows, with an optional picture effect and crop
// (fractions left, top, right, bottom; sums of 1 or more draw nothing). 1 drawn, 0 not, -1
// nothing of the target visible. With `bitmapOut` and the target wholly inside the context
// the scratch bitmap goes to the caller (freed with free_TqBitmap).
struct tagImageEffect;
int DrawPtrMeta(TqDC* context, const _TqRect& target, const uint8_t* data, int length, int offset, int type,
                const tagImageEffect* effect, _TqBitmap* bitmapOut, const double* crop);
// Fills the image API's metafile table with these entries.
void InstallMetafileHooks();
