// The layer's fonts: a font object over a porting-API font handle, the per-style width tables
// the text rules measure with, and the manager that caches both by size.
#pragma once

#include <cstdint>
#include <string>

#include "common/component.h"
#include "framework/common_ISingleton.h"
#include "pal/tqDoubleLinkedList.h"
#include "shell_graphics/eveITextRenderer.h"

class palCDC;

namespace palfont {
constexpr ECLSID kFontClassId = 4110;
constexpr ECLSID kFontInterfaceId = 4099;
constexpr int kSizes = 200;
constexpr uint32_t kLargestSize = kSizes - 1;
constexpr uint8_t kUnicodeCharset = 45;
constexpr tqResult kCreated = 0x40360100u;
constexpr tqResult kNoFont = 0x80300000u;
constexpr tqResult kNoItem = 0x80361C00u;
constexpr tqResult kBadRecord = 0x80320101u;
}  // namespace palfont

struct __MW_FONT_WIDTH_HASH_ITEM {
    uint16_t character;
    uint16_t width;
    __MW_FONT_WIDTH_HASH_ITEM* next;
};

// The style fields a font item and a width table keep of a PAL_FONT_STYLE.
struct palFontStyleFields {
    uint32_t kind = 0;
    uint32_t size = 0;
    std::string faceName;
    uint32_t styleValue = 0;
    uint8_t flags[4] = {};
    uint8_t flags2[4] = {};
    float scale = 0;
    uint32_t last = 0;

    static palFontStyleFields Of(const PAL_FONT_STYLE& style);
};

// Widths of one width-relevant style: characters 0-255 in bytes (0 not measured, 255 zero
// wide), the others in 256 chains by their low byte.
class palCFontData {
public:
    explicit palCFontData(const palFontStyleFields& style) : style_(style) {}
    ~palCFontData();
    palCFontData(const palCFontData&) = delete;
    palCFontData& operator=(const palCFontData&) = delete;

    // Size, style value, kind byte, scale, last word, face name and flag bytes 1, 3 and 4.
    bool SharesWidthsWith(const palFontStyleFields& style) const;
    uint8_t& ByteWidth(uint16_t character) { return bytes_[character]; }
    // The width of a character from 256 up; false when not measured yet.
    bool FindWidth(uint16_t character, uint16_t& width) const;
    // False when the heap refuses the entry.
    bool AddWidth(uint16_t character, uint16_t width);
    int HashBytes() const { return entries_ * 8; }

    int refs = 0;

private:
    palFontStyleFields style_;
    uint8_t bytes_[256] = {};
    __MW_FONT_WIDTH_HASH_ITEM* chains_[256] = {};
    int entries_ = 0;
};

struct PAL_FONT_ITEM {
    void* handle = nullptr;
    palFontStyleFields style;
    int refs = 0;
    palCFontData* widths = nullptr;
};

class efIFont : public common_IUnknown {
public:
    virtual tqResult CreateFont(PAL_FONT_STYLE* style) = 0;
    virtual tqResult GetFontStyle(PAL_FONT_STYLE* style) = 0;
    virtual tqResult GetAscent(int16_t* out) = 0;
    virtual tqResult GetDescent(int16_t* out) = 0;
    virtual tqResult GetHeight(int16_t* out) = 0;
    virtual tqResult GetWidth(int16_t* out) = 0;
    virtual tqResult GetRelativeSize(int n, int* out) = 0;
    virtual tqResult SetFontMatrix(const TQMATRIX* matrix) = 0;
    virtual tqResult GetFontMatrix(TQMATRIX* matrix) = 0;
    virtual tqResult GetMetrics() = 0;
    virtual tqResult IsSameFontStyle(const PAL_FONT_STYLE* style) = 0;
    virtual tqResult SetFontStyle(int property, float value) = 0;
};

class palCFont final : public efIFont {
public:
    palCFont() = default;
    ~palCFont() override;

    tqResult QueryInterface(ECLSID id, void** out) override;
    tqResult AddRef() override;
    tqResult Release() override;
    tqResult CreateFont(PAL_FONT_STYLE* style) override;
    tqResult GetFontStyle(PAL_FONT_STYLE* style) override;
    tqResult GetAscent(int16_t* out) override;
    tqResult GetDescent(int16_t* out) override;
    tqResult GetHeight(int16_t* out) override;
    tqResult GetWidth(int16_t* out) override;
    tqResult GetRelativeSize(int n, int* out) override;
    tqResult SetFontMatrix(const TQMATRIX* matrix) override;
    tqResult GetFontMatrix(TQMATRIX* matrix) override;
    tqResult GetMetrics() override { return common::kResultOk; }
    tqResult IsSameFontStyle(const PAL_FONT_STYLE* style) override;
    tqResult SetFontStyle(int property, float value) override;

    void* GetHFont() const { return item_ != nullptr ? item_->handle : nullptr; }
    bool IsUnicodeFont() const { return charset_ == palfont::kUnicodeCharset; }
    uint8_t GetCharset() const { return charset_; }
    bool IsFontStyle(uint8_t bits) const { return bits != 0 && (styleBits_ & bits) == bits; }
    bool IsSmallCapFont(uint16_t character) const;
    // Whether the style asks for small capitals (their companion is made on first use).
    bool HasSmallCaps() const;
    palCFont* CreateSmallCapFont();
    palCFont* CreateZoomFont(PAL_FONT_STYLE* style);
    int GetVariableWidth(uint16_t character, int letterSpacing, palCDC* dc);
    int GetUniCodeVariableWidth(uint16_t character, int letterSpacing, palCDC* dc);
    int GetSmallCapVariableWidth(uint16_t character, int letterSpacing, palCDC* dc);
    static int CalcLetterWidth(int width, int letterSpacing);

private:
    // The measured width (raising the height to the glyph's), 0 when it cannot be measured.
    int Measure(uint16_t character, palCDC* dc);
    int ByteTableWidth(uint16_t character, palCDC* dc);
    PAL_FONT_STYLE ItemStyle() const;

    palCFont* smallCaps_ = nullptr;
    palCFont* zoomed_ = nullptr;
    PAL_FONT_ITEM* item_ = nullptr;
    uint16_t refs_ = 0;
    uint16_t size_ = 0;
    uint16_t height_ = 0;
    uint8_t styleValue_ = 0;
    uint8_t styleBits_ = 0;
    uint8_t charset_ = palfont::kUnicodeCharset;
};

class palCFontManager final : public common_ISingleton {
public:
    // Global variable 19, made on first use; null without the middleware's globals.
    static palCFontManager* Instance();
    static void StaticFreeInstance();
    ~palCFontManager() override;

    // A cached item of the style or a new one, with a reference; null when the porting layer
    // makes no font. The style's size is clamped to 199 in the caller's record.
    PAL_FONT_ITEM* CreateFont(PAL_FONT_STYLE* style);
    PAL_FONT_ITEM* GetFont(const PAL_FONT_STYLE& style);
    PAL_FONT_ITEM* SearchByFontHandle(void* handle, uint32_t size);
    PAL_FONT_ITEM* InitializeFontItem(const PAL_FONT_STYLE& style, void* handle);
    // Drops one reference; the item stays cached until a purge.
    void DestroyFont(PAL_FONT_ITEM* item);
    // Adds to the byte total and purges unreferenced fonts past the budget.
    void UpdateFontSum(int bytes);
    void RemoveWidthInfoFromList(palCFontData* widths, uint32_t size);
    // The limit from the configuration's "FONT_COUNT_LIMIT" of "FONT_SETTING", at most 199;
    // 0 (the byte budget alone purges) when it is 0 or cannot be read.
    void CheckFontCountLimit();
    void Clear();

    uint32_t ByteTotal() const { return bytes_; }
    uint32_t FontCount() const { return count_; }
    uint32_t FontCountLimit() const { return limit_; }

private:
    palCFontManager();
    void Purge();

    uint32_t bytes_ = 0;
    uint32_t count_ = 0;
    uint32_t limit_ = 0;
    tqDoubleLinkedList items_[palfont::kSizes];
    tqDoubleLinkedList widths_[palfont::kSizes];
};
