#include "shell_graphics/ftRecordRing.h"

#include <cstring>
#include <unordered_map>

namespace {
constexpr int kStepProbes = 30;
}  // namespace

void ftKeyHash::Attach(uint32_t* keys, uint32_t* values, uint32_t slots, Probe probe)
{
    keys_ = keys;
    values_ = values;
    slots_ = slots;
    probe_ = probe;
}

void ftKeyHash::Clear()
{
    for (uint32_t i = 0; i < slots_; ++i) {
        keys_[i] = kFtEmptyKey;
        values_[i] = 0;
    }
}

template <class Visit>
int32_t ftKeyHash::Walk(uint32_t key, Visit visit) const
{
    if (slots_ == 0) {
        return -1;
    }
    if (probe_ == Probe::kShift) {
        for (uint32_t shifted = key; shifted != 0; shifted >>= 1) {
            const auto slot = static_cast<int32_t>(shifted % slots_);
            if (visit(slot)) {
                return slot;
            }
        }
        return key == 0 && visit(0) ? 0 : -1;
    }
    const uint32_t step = slots_ / 19;
    uint32_t slot = key % slots_;
    for (int i = 0; i < kStepProbes; ++i, slot = (slot + step) % slots_) {
        if (visit(static_cast<int32_t>(slot))) {
            return static_cast<int32_t>(slot);
        }
    }
    return -1;
}

int32_t ftKeyHash::Find(uint32_t key) const
{
    if (key == kFtEmptyKey) {
        return -1;
    }
    return Walk(key, [&](int32_t slot) { return keys_[slot] == key; });
}

void ftKeyHash::Insert(uint32_t key, uint32_t value)
{
    if (slots_ == 0) {
        return;
    }
    int32_t slot = Walk(key, [&](int32_t s) { return keys_[s] == kFtEmptyKey; });
    if (slot < 0) {
        slot = static_cast<int32_t>(key % slots_);
    }
    keys_[slot] = key;
    values_[slot] = value;
}

void ftKeyHash::Release(uint32_t key)
{
    const int32_t slot = Find(key);
    if (slot >= 0) {
        keys_[slot] = kFtEmptyKey;
        values_[slot] = 0;
    }
}

void ftRecordRing::Attach(uint32_t* keys, uint32_t* offsets, uint16_t* sizes, uint32_t entries, uint8_t* data,
                          uint32_t capacity)
{
    keys_ = keys;
    offsets_ = offsets;
    sizes_ = sizes;
    entries_ = entries;
    data_ = data;
    capacity_ = capacity;
}

void ftRecordRing::Clear()
{
    for (uint32_t i = 0; i <= entries_; ++i) {
        keys_[i] = kFtEmptyKey;
    }
    std::memset(offsets_, 0, entries_ * sizeof *offsets_);
    std::memset(sizes_, 0, entries_ * sizeof *sizes_);
    count = 0;
    newest = -1;
    carry = 0;
}

void ftRecordRing::Place(int32_t index, uint32_t key, uint32_t offset, uint32_t size, ftKeyHash& hash)
{
    hash.Release(keys_[index]);
    keys_[index] = key;
    offsets_[index] = offset;
    sizes_[index] = static_cast<uint16_t>(size);
    hash.Insert(key, offset);
    newest = index;
}

int64_t ftRecordRing::Add(uint32_t key, uint32_t size, ftKeyHash& hash)
{
    if (size >= capacity_ || size > UINT16_MAX || entries_ == 0) {
        return -1;
    }
    const uint32_t end = count == 0 ? 0 : offsets_[newest] + sizes_[newest];
    const bool room = capacity_ - end >= size;
    const bool newestIsLast = newest == count - 1;
    if (static_cast<uint32_t>(count) < entries_ && room && newestIsLast) {
        ++count;
        Place(newest + 1, key, end, size, hash);
        carry = 0;
        return end;
    }
    int32_t index = newest + 1;
    if (!room || newestIsLast) {
        index = 0;
        carry = 0;
    }
    // The entry at the index is always overwritten, so its bytes always count.
    uint32_t sum = carry;
    int32_t next = index;
    do {
        sum += sizes_[next++];
    } while (sum < size && next < count);
    if (index == 0) {
        carry = 0;
    }
    const uint32_t offset = offsets_[index] - carry;
    for (int32_t i = index + 1; i < next; ++i) {
        hash.Release(keys_[i]);
    }
    if (next == count) {
        // What follows the new record is gone with the entries it overran.
        Place(index, key, offset, size, hash);
        count = index + 1;
        carry = 0;
        return offset;
    }
    Place(index, key, offset, size, hash);
    const int32_t removed = next - index - 1;
    if (removed > 0) {
        std::memmove(keys_ + index + 1, keys_ + next, (entries_ - next) * sizeof *keys_);
        std::memmove(offsets_ + index + 1, offsets_ + next, (entries_ - next) * sizeof *offsets_);
        std::memmove(sizes_ + index + 1, sizes_ + next, (entries_ - next) * sizeof *sizes_);
        for (uint32_t i = entries_ - removed; i < entries_; ++i) {
            keys_[i] = kFtEmptyKey;
            offsets_[i] = 0;
            sizes_[i] = 0;
        }
        count -= removed;
    }
    carry = sum - size;
    return offset;
}

bool ftRecordRing::RecordsAreWhole(const ftKeyHash& hash,
                                   const std::function<bool(const uint8_t*, uint32_t)>& fits) const
{
    if (count < 0 || static_cast<uint32_t>(count) > entries_ || newest < -1 || newest >= count ||
        (count > 0 && newest < 0) || carry > capacity_) {
        return false;
    }
    // A new record takes the place of those after the newest one, counting on them to follow each
    // other from the start of the area, with the carried bytes between the newest one and the next.
    if (newest == count - 1 && carry != 0) {
        return false;
    }
    std::unordered_map<uint32_t, uint32_t> keyAt;
    uint64_t start = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t offset = offsets_[i];
        const uint32_t size = sizes_[i];
        if (offset != start || offset % 4 != 0 || offset > capacity_ || size > capacity_ - offset ||
            !fits(data_ + offset, size)) {
            return false;
        }
        start = uint64_t{offset} + size + (i == newest ? carry : 0);
        keyAt[offset] = keys_[i];
    }
    for (uint32_t s = 0; s < hash.Slots(); ++s) {
        const uint32_t key = hash.Key(static_cast<int32_t>(s));
        if (key == kFtEmptyKey) {
            continue;
        }
        const auto found = keyAt.find(hash.Value(static_cast<int32_t>(s)));
        if (found == keyAt.end() || found->second != key) {
            return false;
        }
    }
    return true;
}
