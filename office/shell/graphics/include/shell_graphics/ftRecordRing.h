// What the outline and bitmap caches share: a hash of 32-bit keys to record offsets, and a
// ring of variable-size records in a fixed data area that overwrites the oldest position
// first and hands the bytes a new record did not need on to the next write.
#pragma once

#include <cstdint>
#include <functional>

constexpr uint32_t kFtEmptyKey = 0xFFFFFFFFu;

class ftKeyHash {
public:
    // Outline caches probe k, k >> 1, k >> 2 ... modulo n; bitmap caches step by n / 19, 30 times.
    enum class Probe : uint8_t { kShift, kStep };

    void Attach(uint32_t* keys, uint32_t* values, uint32_t slots, Probe probe);
    void Clear();
    // The slot holding `key`, or -1.
    int32_t Find(uint32_t key) const;
    // Takes the first empty probe, else overwrites the first one.
    void Insert(uint32_t key, uint32_t value);
    void Release(uint32_t key);
    uint32_t Value(int32_t slot) const { return values_[slot]; }
    uint32_t Key(int32_t slot) const { return keys_[slot]; }
    uint32_t Slots() const { return slots_; }

private:
    // Calls `visit(slot)` along the key's probes until it answers true; answers that slot or -1.
    template <class Visit>
    int32_t Walk(uint32_t key, Visit visit) const;

    uint32_t* keys_ = nullptr;
    uint32_t* values_ = nullptr;
    uint32_t slots_ = 0;
    Probe probe_ = Probe::kShift;
};

class ftRecordRing {
public:
    // `keys` has n + 1 words (the last a search sentinel).
    void Attach(uint32_t* keys, uint32_t* offsets, uint16_t* sizes, uint32_t entries, uint8_t* data, uint32_t capacity);
    void Clear();
    // Places a record of `size` bytes under `key`, evicting what it must; answers its offset in
    // the data area, or -1 when it is not smaller than the area.
    int64_t Add(uint32_t key, uint32_t size, ftKeyHash& hash);

    uint8_t* Data() const { return data_; }
    uint32_t Capacity() const { return capacity_; }
    uint32_t Entries() const { return entries_; }
    // The counters a cache file keeps.
    int32_t count = 0;
    int32_t newest = -1;
    uint32_t carry = 0;

    // Whether counters and entries read from a file describe records inside the data area that
    // `fits(record, entry bytes)` accepts, following each other from its start as the ring places
    // them (the carried bytes after the newest), and every key of `hash` names one of them.
    bool RecordsAreWhole(const ftKeyHash& hash, const std::function<bool(const uint8_t*, uint32_t)>& fits) const;

    uint32_t KeyAt(int32_t i) const { return keys_[i]; }
    uint32_t OffsetAt(int32_t i) const { return offsets_[i]; }
    uint16_t SizeAt(int32_t i) const { return sizes_[i]; }

private:
    void Place(int32_t index, uint32_t key, uint32_t offset, uint32_t size, ftKeyHash& hash);

    uint32_t* keys_ = nullptr;
    uint32_t* offsets_ = nullptr;
    uint16_t* sizes_ = nullptr;
    uint32_t entries_ = 0;
    uint8_t* data_ = nullptr;
    uint32_t capacity_ = 0;
};
