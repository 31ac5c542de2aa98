#include "pal/palCFont.h"

#include <algorithm>
#include <cstring>

#include "common/component_heap.h"
#include "common/pl_results.h"
#include "pal/palCDC.h"
#include "shell_graphics/pl_font.h"

namespace {

// Flag bytes 1-4 and the two of the second word, and the style bits they set.
constexpr uint8_t kFlagBits[4] = {4, 8, 1, 2};
constexpr uint8_t kFlag2Bits[2] = {0x10, 0x20};
constexpr uint8_t kSmallCaps = 2;
constexpr uint8_t kZeroWidth = 255;

uint8_t StyleBits(const PAL_FONT_STYLE& style)
{
    uint8_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= style.flags[i] == 1 ? kFlagBits[i] : 0;
    }
    for (int i = 0; i < 2; ++i) {
        bits |= style.flags2[i] == 1 ? kFlag2Bits[i] : 0;
    }
    return bits;
}

template <typename Call>
tqResult OnHandle(void* handle, Call call)
{
    return handle != nullptr ? call(handle) : palfont::kNoFont;
}

}  // namespace

palCFont::~palCFont()
{
    for (palCFont* companion : {smallCaps_, zoomed_}) {
        if (companion != nullptr) {
            companion->Release();
        }
    }
    if (item_ != nullptr) {
        if (palCFontManager* manager = palCFontManager::Instance()) {
            manager->DestroyFont(item_);
        }
    }
}

tqResult palCFont::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return palfont::kBadRecord;
    }
    if (id == palfont::kFontInterfaceId || id == palfont::kFontClassId) {
        *out = this;
        return common::kResultOk;
    }
    *out = nullptr;
    return palfont::kBadRecord;
}

tqResult palCFont::AddRef()
{
    ++refs_;
    return common::kResultOk;
}

tqResult palCFont::Release()
{
    if (refs_ == 0 || --refs_ == 0) {
        delete this;
    }
    return common::kResultOk;
}

tqResult palCFont::CreateFont(PAL_FONT_STYLE* style)
{
    if (style == nullptr) {
        return palfont::kBadRecord;
    }
    styleBits_ = StyleBits(*style);
    palCFontManager* manager = palCFontManager::Instance();
    if (item_ != nullptr && manager != nullptr) {
        manager->DestroyFont(item_);
    }
    item_ = manager != nullptr ? manager->CreateFont(style) : nullptr;
    if (item_ == nullptr) {
        return palfont::kNoItem;
    }
    size_ = static_cast<uint16_t>(style->size);
    styleValue_ = static_cast<uint8_t>(style->weight);
    int16_t height = 0;
    pl_IFont_GetHeight(item_->handle, &height);
    height_ = static_cast<uint16_t>(std::max<int16_t>(height, 0));
    return palfont::kCreated;
}

tqResult palCFont::GetFontStyle(PAL_FONT_STYLE* style)
{
    if (style == nullptr) {
        return palfont::kBadRecord;
    }
    style->size = size_;
    style->weight = styleValue_;
    for (int i = 0; i < 4; ++i) {
        style->flags[i] = (styleBits_ & kFlagBits[i]) != 0 ? 1 : style->flags[i];
    }
    for (int i = 0; i < 2; ++i) {
        style->flags2[i] = (styleBits_ & kFlag2Bits[i]) != 0 ? 1 : style->flags2[i];
    }
    return common::kResultOk;
}

tqResult palCFont::GetAscent(int16_t* out)
{
    return OnHandle(GetHFont(), [&](void* h) { return pl_IFont_GetAscent(h, out); });
}
tqResult palCFont::GetDescent(int16_t* out)
{
    return OnHandle(GetHFont(), [&](void* h) { return pl_IFont_GetDescent(h, out); });
}
tqResult palCFont::GetHeight(int16_t* out)
{
    return OnHandle(GetHFont(), [&](void* h) { return pl_IFont_GetHeight(h, out); });
}
tqResult palCFont::GetWidth(int16_t* out)
{
    return OnHandle(GetHFont(), [&](void* h) { return pl_IFont_GetWidth(h, out); });
}

tqResult palCFont::GetRelativeSize(int n, int* out)
{
    return item_ != nullptr ? pl_IFont_GetRelativeSize(static_cast<int>(item_->style.size), n, out) : palfont::kNoFont;
}

tqResult palCFont::SetFontMatrix(const TQMATRIX* matrix)
{
    return OnHandle(GetHFont(), [&](void* h) { return pl_IFont_SetFontMatrix(h, matrix); });
}

tqResult palCFont::GetFontMatrix(TQMATRIX* matrix)
{
    return OnHandle(GetHFont(), [&](void* h) { return pl_IFont_GetFontMatrix(h, matrix); });
}

tqResult palCFont::IsSameFontStyle(const PAL_FONT_STYLE* style)
{
    if (style == nullptr) {
        return palfont::kBadRecord;
    }
    if (item_ == nullptr || style->size != size_ || style->weight != styleValue_ || StyleBits(*style) != styleBits_ ||
        (style->faceName != nullptr && item_->style.faceName != style->faceName)) {
        return palfont::kNoFont;
    }
    return palfont::kCreated;
}

tqResult palCFont::SetFontStyle(int property, float value)
{
    if (item_ == nullptr) {
        return palfont::kNoFont;
    }
    const int whole = static_cast<int>(value);
    constexpr uint8_t kPropertyBits[4] = {0, 0x10, 8, 0x20};
    if (property == 0) {
        styleValue_ = static_cast<uint8_t>(whole);
    } else if (property >= 1 && property <= 3) {
        const uint8_t bit = kPropertyBits[property];
        styleBits_ = (whole & 0xFF) != 0 ? (styleBits_ | bit) : (styleBits_ & ~bit);
    }
    return pl_IFont_SetFontStyle(item_->handle, property, whole);
}

bool palCFont::HasSmallCaps() const { return (styleBits_ & kSmallCaps) != 0; }

bool palCFont::IsSmallCapFont(uint16_t character) const
{
    return HasSmallCaps() && character >= 'a' && character <= 'z';
}

PAL_FONT_STYLE palCFont::ItemStyle() const
{
    PAL_FONT_STYLE style{};
    const palFontStyleFields& fields = item_->style;
    style.kind = fields.kind;
    style.size = fields.size;
    style.faceName = fields.faceName.c_str();
    style.weight = fields.styleValue;
    std::memcpy(style.flags, fields.flags, sizeof(style.flags));
    std::memcpy(style.flags2, fields.flags2, sizeof(style.flags2));
    style.scale = fields.scale;
    style.last = fields.last;
    return style;
}

palCFont* palCFont::CreateSmallCapFont()
{
    if (smallCaps_ == nullptr && item_ != nullptr) {
        PAL_FONT_STYLE style = ItemStyle();
        style.size = style.size * 80 / 100;
        smallCaps_ = new palCFont;
        if (smallCaps_ != nullptr) {
            smallCaps_->AddRef();
            smallCaps_->CreateFont(&style);
        }
    }
    return smallCaps_;
}

palCFont* palCFont::CreateZoomFont(PAL_FONT_STYLE* style)
{
    if (zoomed_ == nullptr) {
        zoomed_ = new palCFont;
        if (zoomed_ != nullptr) {
            zoomed_->AddRef();
            zoomed_->CreateFont(style);
        }
    }
    return zoomed_;
}

int palCFont::CalcLetterWidth(int width, int letterSpacing)
{
    return std::max(width + letterSpacing, std::min(width, 3));
}

int palCFont::Measure(uint16_t character, palCDC* dc)
{
    tq_tagSIZE size{};
    if (dc == nullptr || !dc->GetUnicodeSize(this, character, &size)) {
        return 0;
    }
    height_ = std::max<uint16_t>(height_, static_cast<uint16_t>(std::max(size.cy, 0)));
    return std::max(size.cx, 0);
}

int palCFont::ByteTableWidth(uint16_t character, palCDC* dc)
{
    palCFontData& widths = *item_->widths;
    if (widths.ByteWidth(' ') == 0) {
        // A byte holds up to 254 pixels; a wider space or tab keeps the largest that fits.
        const int space = std::min(Measure(' ', dc), 254);
        const uint8_t spaceByte = space == 0 ? kZeroWidth : static_cast<uint8_t>(space);
        widths.ByteWidth(' ') = spaceByte;
        widths.ByteWidth(0xA0) = spaceByte;
        widths.ByteWidth('\t') = space == 0 ? kZeroWidth : static_cast<uint8_t>(std::min(space * 4, 254));
        widths.ByteWidth('\r') = kZeroWidth;
        widths.ByteWidth('\n') = kZeroWidth;
    }
    uint8_t& stored = widths.ByteWidth(character);
    if (stored == 0) {
        const int width = std::min(Measure(character, dc), 254);
        stored = width == 0 ? kZeroWidth : static_cast<uint8_t>(width);
    }
    return stored == kZeroWidth ? 0 : stored;
}

int palCFont::GetUniCodeVariableWidth(uint16_t character, int letterSpacing, palCDC* dc)
{
    if (item_ == nullptr || item_->widths == nullptr) {
        return 0;
    }
    if (character < 256) {
        return CalcLetterWidth(ByteTableWidth(character, dc), letterSpacing);
    }
    uint16_t width = 0;
    if (!item_->widths->FindWidth(character, width)) {
        width = static_cast<uint16_t>(Measure(character, dc));
        if (item_->widths->AddWidth(character, width)) {
            if (palCFontManager* manager = palCFontManager::Instance()) {
                manager->UpdateFontSum(8);
            }
        }
    }
    return CalcLetterWidth(width, letterSpacing);
}

int palCFont::GetSmallCapVariableWidth(uint16_t character, int letterSpacing, palCDC* dc)
{
    palCFont* smallCaps = CreateSmallCapFont();
    return smallCaps != nullptr ? smallCaps->GetVariableWidth(static_cast<uint16_t>(character - 32), letterSpacing, dc)
                                : 0;
}

int palCFont::GetVariableWidth(uint16_t character, int letterSpacing, palCDC* dc)
{
    return IsSmallCapFont(character) ? GetSmallCapVariableWidth(character, letterSpacing, dc)
                                     : GetUniCodeVariableWidth(character, letterSpacing, dc);
}
