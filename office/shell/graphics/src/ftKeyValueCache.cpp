#include "shell_graphics/ftKeyValueCache.h"

#include <cstring>
#include <new>

#include "shell_graphics/ftResult.h"

namespace {
constexpr int kProbes = 16;
constexpr uint16_t kFreeRing = 0xFFFF;
constexpr uint32_t kEmpty = 0xFFFFFFFFu;
}  // namespace

void ftKeyValueSlots::Attach(uint8_t* block, uint32_t bytes)
{
    n_ = Entries(bytes);
    keys_ = reinterpret_cast<uint32_t*>(block);
    values_ = keys_ + n_ + 1;
    slotToRing_ = reinterpret_cast<int16_t*>(values_ + n_);
    ringToSlot_ = reinterpret_cast<uint16_t*>(slotToRing_ + n_);
}

void ftKeyValueSlots::Clear()
{
    for (uint32_t i = 0; i < n_; ++i) {
        keys_[i] = kEmpty;
        values_[i] = 0;
        slotToRing_[i] = -1;
        ringToSlot_[i] = kFreeRing;
    }
    if (keys_ != nullptr) {
        keys_[n_] = kEmpty;
    }
    ringPosition = 0;
}

int32_t ftKeyValueSlots::Probe(uint32_t key, int i) const
{
    return static_cast<int32_t>((i == 0 ? key : key | (n_ >> i)) % n_);
}

bool ftKeyValueSlots::Find(uint32_t key, uint32_t* value) const
{
    for (int i = 0; n_ > 0 && key != kEmpty && i < kProbes; ++i) {
        const int32_t slot = Probe(key, i);
        if (keys_[slot] == key) {
            *value = values_[slot];
            return true;
        }
    }
    return false;
}

bool ftKeyValueSlots::LinksAreWhole() const
{
    for (uint32_t slot = 0; slot < n_; ++slot) {
        const int16_t ring = slotToRing_[slot];
        if (ring < -1 || (ring >= 0 && (static_cast<uint32_t>(ring) >= n_ || ringToSlot_[ring] != slot))) {
            return false;
        }
    }
    for (uint32_t ring = 0; ring < n_; ++ring) {
        const uint16_t slot = ringToSlot_[ring];
        if (slot != kFreeRing && (slot >= n_ || slotToRing_[slot] != static_cast<int16_t>(ring))) {
            return false;
        }
    }
    return true;
}

void ftKeyValueSlots::Free(int32_t slot)
{
    if (slotToRing_[slot] >= 0) {
        ringToSlot_[slotToRing_[slot]] = kFreeRing;
    }
    keys_[slot] = kEmpty;
    values_[slot] = 0;
    slotToRing_[slot] = -1;
}

void ftKeyValueSlots::Add(uint32_t key, uint32_t value)
{
    if (n_ == 0 || key == kEmpty) {
        return;
    }
    // With every probe taken the first one gives way.
    int32_t slot = Probe(key, 0);
    for (int i = 0; i < kProbes; ++i) {
        if (keys_[Probe(key, i)] == kEmpty || keys_[Probe(key, i)] == key) {
            slot = Probe(key, i);
            break;
        }
    }
    if (ringToSlot_[ringPosition] != kFreeRing) {
        Free(ringToSlot_[ringPosition]);
    }
    if (keys_[slot] != kEmpty) {
        Free(slot);
    }
    keys_[slot] = key;
    values_[slot] = value;
    slotToRing_[slot] = static_cast<int16_t>(ringPosition);
    ringToSlot_[ringPosition] = static_cast<uint16_t>(slot);
    ringPosition = ringPosition + 1u >= n_ - 1 ? 0 : static_cast<uint16_t>(ringPosition + 1);
}

uint32_t ftGlyphOptionCache::Create(uint32_t bytes, ftCacheFileHandler* handler)
{
    delete[] block_;
    bytes_ = bytes;
    // Slot numbers are 16-bit.
    if (ftKeyValueSlots::Entries(bytes) == 0 || ftKeyValueSlots::Entries(bytes) >= 0x7FFF) {
        block_ = nullptr;
        return ftglyph::kFailure;
    }
    block_ = new (std::nothrow) uint8_t[bytes + 12];
    if (block_ == nullptr) {
        return ftglyph::kFailure;
    }
    slots_.Attach(block_, bytes);
    slots_.Clear();
    if (handler == nullptr) {
        return ftglyph::kSuccess;
    }
    static constexpr uint32_t kLengths[2] = {4, 2};
    uint32_t cells[2] = {};
    const bool matches =
        handler->ReadCells(kFtCacheAdvance, kLengths, 2, cells) && cells[0] == bytes_ && cells[1] < slots_.Slots() &&
        handler->GetData(kFtCacheAdvance, block_, bytes_, true) == ftglyph::kSuccess && slots_.LinksAreWhole();
    handler->CloseFile();
    if (matches) {
        slots_.ringPosition = static_cast<uint16_t>(cells[1]);
    } else {
        slots_.Clear();
    }
    return ftglyph::kSuccess;
}

void ftGlyphOptionCache::Destroy(ftCacheFileHandler* handler)
{
    if (handler != nullptr && block_ != nullptr) {
        const ftCacheFileHandler::Cell cells[2] = {{bytes_, 4}, {slots_.ringPosition, 2}};
        // A file that cannot be written whole is made again empty.
        if (!handler->WriteCacheFile(kFtCacheAdvance, cells, 2, block_, bytes_)) {
            handler->InitCacheFile(kFtCacheAdvance);
        }
    }
    delete[] block_;
    block_ = nullptr;
}

void ftGlyphOptionCache::SelectFont(uint32_t faceKey, int32_t size, uint8_t style)
{
    faceKey_ = faceKey;
    size_ = size;
    style_ = style;
}

uint32_t ftGlyphOptionCache::Key(uint32_t glyph) const
{
    return glyph | static_cast<uint32_t>(size_) << 16 | (style_ + faceKey_) << 24;
}

uint32_t ftGlyphOptionCache::LoadGlyphOption(uint32_t glyph, int32_t* advance) const
{
    uint32_t value = 0;
    if (block_ == nullptr || advance == nullptr || !slots_.Find(Key(glyph), &value)) {
        return ftglyph::kFailure;
    }
    *advance = static_cast<int32_t>(value);
    return ftglyph::kSuccess;
}

uint32_t ftGlyphOptionCache::AddGlyphOption(uint32_t glyph, int32_t advance)
{
    if (block_ == nullptr) {
        return ftglyph::kFailure;
    }
    slots_.Add(Key(glyph), static_cast<uint32_t>(advance));
    return ftglyph::kSuccess;
}

uint32_t ftCMapCache::Create(uint32_t bytes, void* block)
{
    if (block == nullptr || ftKeyValueSlots::Entries(bytes) == 0 || ftKeyValueSlots::Entries(bytes) >= 0x7FFF) {
        return ftglyph::kFailure;
    }
    slots_.Attach(static_cast<uint8_t*>(block), bytes);
    slots_.Clear();
    return ftglyph::kSuccess;
}

uint32_t ftCMapCache::LoadGlyphIndex(int32_t code, uint32_t* index) const
{
    return index != nullptr && slots_.Find(faceKey_ << 16 | static_cast<uint32_t>(code), index) ? ftglyph::kSuccess
                                                                                                : ftglyph::kFailure;
}

uint32_t ftCMapCache::AddGlyphIndex(int32_t code, uint32_t index)
{
    if (slots_.Slots() == 0) {
        return ftglyph::kFailure;
    }
    slots_.Add(faceKey_ << 16 | static_cast<uint32_t>(code), index);
    return ftglyph::kSuccess;
}
