#include "shell_graphics/ftGlyphCache.h"

#include <cstring>

#include "shell_graphics/ftGlyphLoader.h"
#include "shell_graphics/ftResult.h"

namespace {

constexpr uint32_t kRecordHead = 20;  // format, advances, contour and point counts, flags
constexpr uint32_t kBareRecord = 16;
constexpr uint32_t kEmptyOutlineRecord = 24;

uint32_t RoundUp(uint32_t v, uint32_t to) { return (v + to - 1) / to * to; }

template <class T>
void Put(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

template <class T>
T Get(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

struct Layout {
    uint32_t* hashKeys;
    uint32_t* hashValues;
    uint32_t* entryKeys;
    uint32_t* entryOffsets;
    uint16_t* entrySizes;
    uint8_t* data;
};

Layout Carve(uint8_t* block, uint32_t n)
{
    Layout l{};
    auto* words = reinterpret_cast<uint32_t*>(block);
    l.hashKeys = words;
    l.hashValues = words + n;
    l.entryKeys = words + 2 * n;
    l.entryOffsets = words + 3 * n + 1;
    l.entrySizes = reinterpret_cast<uint16_t*>(words + 4 * n + 1);
    l.data = reinterpret_cast<uint8_t*>(l.entrySizes + n + (n % 2));
    return l;
}

uint32_t EntriesFor(const ftConfigManager& config, EFT_FONT_CACHE_TYPE type, uint32_t* total, int16_t* packed)
{
    const bool unhinted = type == kFtCacheUnhinted;
    *total = unhinted ? config.unhintedCacheBytes : config.glyphCacheBytes;
    *packed = unhinted ? config.unhintedPointsPacked : config.glyphPointsPacked;
    const uint32_t perEntry = unhinted ? config.unhintedBytesPerEntry : config.glyphBytesPerEntry;
    const uint32_t n = perEntry != 0 ? *total / perEntry : 0;
    return *packed != 0 ? n / 2 : n;
}

}  // namespace

uint32_t ftGlyphCache::BlockBytes(const ftConfigManager& config, EFT_FONT_CACHE_TYPE type)
{
    const bool on = type == kFtCacheUnhinted ? config.unhintedCacheOn != 0 : config.glyphCacheOn != 0;
    uint32_t total = 0;
    int16_t packed = 0;
    const uint32_t n = EntriesFor(config, type, &total, &packed);
    return on && n > 0 && total > 18 * n + 18 ? RoundUp(total, 4) + 4 : 0;
}

uint32_t ftGlyphCache::Create(const ftConfigManager& config, void* block, ftCacheFileHandler* handler)
{
    entries_ = EntriesFor(config, type_, &total_, &packed_);
    if (block == nullptr || BlockBytes(config, type_) == 0) {
        return ftglyph::kFailure;
    }
    block_ = reinterpret_cast<uint8_t*>(RoundUp(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block) & 3), 4) -
                                        (reinterpret_cast<uintptr_t>(block) & 3) + static_cast<uint8_t*>(block));
    const Layout l = Carve(block_, entries_);
    hash_.Attach(l.hashKeys, l.hashValues, entries_, ftKeyHash::Probe::kShift);
    ring_.Attach(l.entryKeys, l.entryOffsets, l.entrySizes, entries_, l.data, total_ - 18 * entries_ - 18);
    hash_.Clear();
    ring_.Clear();
    lastHit_ = -1;
    reserved_ = 0;
    if (handler != nullptr && !LoadFile(*handler)) {
        hash_.Clear();
        ring_.Clear();
        lastHit_ = -1;
    }
    return ftglyph::kSuccess;
}

bool ftGlyphCache::LoadFile(ftCacheFileHandler& handler)
{
    static constexpr uint32_t kLengths[8] = {4, 1, 2, 2, 2, 4, 2, 2};
    uint32_t cells[8] = {};
    const bool matches = handler.ReadCells(type_, kLengths, 8, cells) && cells[0] == total_ &&
                         cells[1] == static_cast<uint32_t>(packed_) && cells[2] == entries_ &&
                         handler.GetData(type_, block_, total_, true) == ftglyph::kSuccess;
    handler.CloseFile();
    if (!matches) {
        return false;
    }
    ring_.count = static_cast<int32_t>(cells[3]);
    ring_.newest = static_cast<int16_t>(cells[4]);
    ring_.carry = cells[5];
    lastHit_ = static_cast<int16_t>(cells[6]);
    reserved_ = static_cast<uint16_t>(cells[7]);
    return RecordsAreWhole();
}

uint32_t ftGlyphCache::StoredRecordBytes(uint32_t offset, uint32_t room) const
{
    const uint8_t* at = ring_.Data() + offset;
    if (room < kBareRecord) {
        return 0;
    }
    if (Get<uint32_t>(at) != kFtOutlineFormat) {
        return kBareRecord;
    }
    if (room < kEmptyOutlineRecord) {
        return 0;
    }
    const auto contours = Get<int16_t>(at + 12);
    const auto points = Get<int16_t>(at + 14);
    if (contours < 0 || points < 0 || points > ftGlyphSlotRec::kMaxPoints || contours > ftGlyphSlotRec::kMaxContours) {
        return 0;
    }
    if (contours == 0) {
        return kEmptyOutlineRecord;
    }
    const uint32_t bytes = RoundUp(points * (packed_ != 0 ? 5u : 9u) + contours * 2u + kRecordHead, 8);
    if (bytes > room) {
        return 0;
    }
    const uint8_t* ends = at + kRecordHead + points * (packed_ != 0 ? 4 : 8);
    int last = -1;
    for (int i = 0; i < contours; ++i) {
        const auto end = Get<int16_t>(ends + 2 * i);
        if (end <= last || end >= points) {
            return 0;
        }
        last = end;
    }
    return last == points - 1 ? bytes : 0;
}

bool ftGlyphCache::RecordsAreWhole() const
{
    const uint8_t* data = ring_.Data();
    return ring_.RecordsAreWhole(hash_, [this, data](const uint8_t* record, uint32_t size) {
        return StoredRecordBytes(static_cast<uint32_t>(record - data), size) != 0;
    });
}

void ftGlyphCache::Destroy(ftCacheFileHandler* handler)
{
    if (handler != nullptr && block_ != nullptr) {
        const ftCacheFileHandler::Cell cells[8] = {{total_, 4},
                                                   {static_cast<uint32_t>(packed_), 1},
                                                   {entries_, 2},
                                                   {static_cast<uint32_t>(ring_.count), 2},
                                                   {static_cast<uint32_t>(ring_.newest), 2},
                                                   {ring_.carry, 4},
                                                   {static_cast<uint32_t>(lastHit_), 2},
                                                   {reserved_, 2}};
        handler->WriteCacheFile(type_, cells, 8, block_, total_);
    }
    block_ = nullptr;
}

void ftGlyphCache::SelectFont(uint32_t faceKey, int32_t size)
{
    faceKey_ = faceKey;
    size_ = size;
}

uint32_t ftGlyphCache::Key(uint32_t glyph, uint8_t style) const
{
    return glyph | (static_cast<uint32_t>(size_) & 0xFF) << 16 | ((style + faceKey_) & 0xFF) << 24;
}

uint32_t ftGlyphCache::RecordBytes(const ftGlyphOutline& slot) const
{
    if (slot.format != FT_GLYPH_FORMAT_OUTLINE || slot.outline == nullptr) {
        return kBareRecord;
    }
    const FT_Outline& o = *slot.outline;
    if (o.n_points > ftGlyphSlotRec::kMaxPoints || o.n_contours > ftGlyphSlotRec::kMaxContours) {
        return 0;
    }
    if (o.n_contours == 0) {
        return kEmptyOutlineRecord;
    }
    if (packed_ != 0) {
        for (int i = 0; i < o.n_points; ++i) {
            if (o.points[i].x < INT16_MIN || o.points[i].x > INT16_MAX || o.points[i].y < INT16_MIN ||
                o.points[i].y > INT16_MAX) {
                return 0;  // beyond what 16-bit pairs hold
            }
        }
    }
    return RoundUp(o.n_points * (packed_ != 0 ? 5u : 9u) + o.n_contours * 2u + kRecordHead, 8);
}

uint32_t ftGlyphCache::AddGlyph(uint32_t glyph, const ftGlyphOutline* slot, uint8_t style)
{
    if (slot == nullptr || block_ == nullptr) {
        return ftglyph::kFailure;
    }
    const uint32_t bytes = RecordBytes(*slot);
    const uint32_t key = Key(glyph, style);
    const int64_t offset = bytes != 0 && hash_.Find(key) < 0 ? ring_.Add(key, bytes, hash_) : -1;
    if (offset < 0) {
        return ftglyph::kFailure;
    }
    uint8_t* at = ring_.Data() + offset;
    const bool outline = slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline != nullptr;
    Put<uint32_t>(at, outline ? kFtOutlineFormat : static_cast<uint32_t>(slot->format));
    Put<int32_t>(at + 4, static_cast<int32_t>(slot->advance.x));
    Put<int32_t>(at + 8, static_cast<int32_t>(slot->advance.y));
    if (!outline) {
        Put<uint32_t>(at + 12, 0);
        return ftglyph::kSuccess;
    }
    const FT_Outline& o = *slot->outline;
    Put<int16_t>(at + 12, o.n_contours);
    Put<int16_t>(at + 14, static_cast<int16_t>(o.n_points));
    Put<int32_t>(at + 16, o.flags);
    if (o.n_contours == 0) {
        return ftglyph::kSuccess;
    }
    uint8_t* p = at + kRecordHead;
    for (int i = 0; i < o.n_points; ++i) {
        if (packed_ != 0) {
            Put<int16_t>(p, static_cast<int16_t>(o.points[i].x));
            Put<int16_t>(p + 2, static_cast<int16_t>(o.points[i].y));
            p += 4;
        } else {
            Put<int32_t>(p, static_cast<int32_t>(o.points[i].x));
            Put<int32_t>(p + 4, static_cast<int32_t>(o.points[i].y));
            p += 8;
        }
    }
    for (int i = 0; i < o.n_contours; ++i, p += 2) {
        Put<int16_t>(p, static_cast<int16_t>(o.contours[i]));
    }
    std::memcpy(p, o.tags, static_cast<size_t>(o.n_points));
    return ftglyph::kSuccess;
}

uint32_t ftGlyphCache::LoadGlyph(uint32_t glyph, ftGlyphSlotRec* slot, uint8_t style)
{
    const int32_t found = block_ != nullptr && slot != nullptr ? hash_.Find(Key(glyph, style)) : -1;
    if (found < 0) {
        return ftglyph::kFailure;
    }
    lastHit_ = found;
    const uint8_t* at = ring_.Data() + hash_.Value(found);
    slot->advance = {Get<int32_t>(at + 4), Get<int32_t>(at + 8)};
    if (Get<uint32_t>(at) != kFtOutlineFormat) {
        return ftglyph::kSuccess;
    }
    slot->format = FT_GLYPH_FORMAT_OUTLINE;
    FT_Outline& o = slot->outline;
    o.n_contours = Get<int16_t>(at + 12);
    o.n_points = Get<int16_t>(at + 14);
    o.flags = Get<int32_t>(at + 16);
    o.points = slot->points;
    o.tags = slot->tags;
    o.contours = slot->contours;
    if (o.n_contours == 0) {
        o.n_points = 0;
        return ftglyph::kSuccess;
    }
    const uint8_t* p = at + kRecordHead;
    for (int i = 0; i < o.n_points; ++i) {
        if (packed_ != 0) {
            slot->points[i] = {Get<int16_t>(p), Get<int16_t>(p + 2)};
            p += 4;
        } else {
            slot->points[i] = {Get<int32_t>(p), Get<int32_t>(p + 4)};
            p += 8;
        }
    }
    for (int i = 0; i < o.n_contours; ++i, p += 2) {
        slot->contours[i] = Get<int16_t>(p);
    }
    std::memcpy(slot->tags, p, static_cast<size_t>(o.n_points));
    return ftglyph::kSuccess;
}
