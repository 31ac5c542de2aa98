#include "ebase/bgarray.h"

#include <algorithm>
#include <cstddef>

#include "rt/mem_pool.h"
#include "rt/try_frame.h"

void BGArrayRefuse() { TqTerminate(); }

namespace {

// Where a record's own room starts: past the record, aligned for any element.
constexpr size_t kRoomOffset = (sizeof(BGArray::array_data) + alignof(std::max_align_t) - 1) /
                               alignof(std::max_align_t) * alignof(std::max_align_t);

char* RoomOf(BGArray::array_data* record) { return reinterpret_cast<char*>(record) + kRoomOffset; }

// Frees the record's buffer unless it is the record's own room, which goes with the record.
void FreeBytes(BGArray::array_data* record)
{
    if (record->room == 0 || record->data != RoomOf(record)) {
        TqFree(record->data);
    }
}

}  // namespace

BGArray::BGArray(int n)
{
    if (n <= 0) {
        return;
    }
    // No destructor runs for an array whose constructor the engine's stop unwinds: the
    // record made for the refused buffer is let go here.
    try {
        resize(static_cast<uint32_t>(n));
    } catch (...) {
        Release();
        throw;
    }
}

BGArray::BGArray(const BGArray& other)
{
    d = other.Record();
    if (d != nullptr) {
        ++d->count;
    }
}

BGArray::~BGArray() { Release(); }

BGArray::array_data* BGArray::newData()
{
    auto* record = static_cast<array_data*>(TqAllocOrTerminate(sizeof(array_data)));
    if (record != nullptr) {
        *record = {1, 0, nullptr, 0, 0};
    }
    return record;
}

void BGArray::deleteData(array_data* record) { TqFree(record); }

BGArray::array_data* BGArray::Record() const
{
    if (d == nullptr) {
        d = const_cast<BGArray*>(this)->newData();
    }
    return d;
}

void BGArray::Release()
{
    if (d != nullptr && --d->count == 0) {
        FreeBytes(d);
        deleteData(d);
    }
    d = nullptr;
}

void BGArray::DropBytes()
{
    if (d == nullptr) {
        return;
    }
    if (d->count > 1) {
        Release();
        return;
    }
    FreeBytes(d);
    d->data = nullptr;
    d->len = d->alloc = 0;
}

bool BGArray::Install(char* bytes, uint32_t length, uint32_t capacity)
{
    if (d != nullptr && d->count > 1) {
        array_data* fresh = newData();
        if (fresh == nullptr) {
            return false;
        }
        --d->count;
        d = fresh;
    } else if (Record() == nullptr) {
        return false;
    }
    FreeBytes(d);
    d->data = bytes;
    d->len = length;
    d->alloc = capacity;
    return true;
}

int BGArray::detach()
{
    if (d == nullptr || d->count <= 1) {
        return 1;
    }
    TqPoolBlock copy;
    if (d->len > 0) {
        copy = TqPoolBlock(TqAllocOrTerminate(d->len));
        if (copy.get() == nullptr) {
            return 0;
        }
        std::memcpy(copy.get(), d->data, d->len);
    }
    array_data* fresh = newData();
    if (fresh == nullptr) {
        return 0;
    }
    fresh->data = static_cast<char*>(copy.release());
    fresh->len = d->len;
    --d->count;
    d = fresh;
    return 1;
}

BGArray& BGArray::assign(const BGArray& other)
{
    array_data* shared = other.Record();
    if (shared == nullptr || shared == d) {
        return *this;
    }
    ++shared->count;
    Release();
    d = shared;
    return *this;
}

BGArray& BGArray::assign(char* bytes, uint32_t length)
{
    TqPoolBlock adopted(bytes);
    if (Install(bytes, length, length)) {
        adopted.release();
    }
    return *this;
}

BGArray& BGArray::TqDuplicate(const BGArray& other)
{
    if (d != nullptr && other.d == d) {
        detach();
        return *this;
    }
    if (other.size() == 0) {
        DropBytes();
        return *this;
    }
    uint32_t length = other.size();
    TqPoolBlock copy(TqAllocOrTerminate(length));
    if (copy.get() == nullptr) {
        return *this;
    }
    std::memcpy(copy.get(), other.data(), length);
    if (Install(copy.get<char>(), length, length)) {
        copy.release();
    }
    return *this;
}

BGArray& BGArray::TqDuplicate(const char* bytes, uint32_t length)
{
    if (bytes == nullptr || length == 0) {
        DropBytes();
        return *this;
    }
    if (d != nullptr && d->count == 1 && d->len == length && d->data != nullptr) {
        std::memmove(d->data, bytes, length);
        return *this;
    }
    TqPoolBlock copy(TqAllocOrTerminate(length));
    if (copy.get() == nullptr) {
        return *this;
    }
    std::memcpy(copy.get(), bytes, length);
    if (Install(copy.get<char>(), length, length)) {
        copy.release();
    }
    return *this;
}

int BGArray::resize(uint32_t n) { return Resize(n, true); }

int BGArray::resizeExactly(uint32_t n) { return Resize(n, false); }

int BGArray::Resize(uint32_t n, bool withRoom)
{
    if (n == size()) {
        return 1;
    }
    if (n == 0) {
        DropBytes();
        return 1;
    }
    if (Record() == nullptr) {
        return 0;
    }
    if (d->data == nullptr && n <= d->room) {
        // Emptied and grown again within its room: the record's own room serves again.
        d->data = RoomOf(d);
        d->alloc = d->room;
        std::memset(d->data, 0, d->alloc);
    } else if (d->data == nullptr || n > d->alloc) {
        // Room for half as much again, so that an array grown one element at a time costs
        // copies in proportion to its size, not to its square.
        size_t capacity = n;
        if (withRoom) {
            if (!TqSizeAdd(n, kHeadroom, capacity)) {
                BGArrayRefuse();
                return 0;
            }
            capacity = std::max<size_t>(capacity, std::min<size_t>(size_t{n} + n / 2, UINT32_MAX));
        }
        auto* grown = static_cast<char*>(TqAllocOrTerminate(capacity));
        if (grown == nullptr) {
            return 0;
        }
        std::memset(grown, 0, capacity);
        if (d->data != nullptr) {
            std::memcpy(grown, d->data, std::min(n, d->len));
            FreeBytes(d);
        }
        d->data = grown;
        d->alloc = static_cast<uint32_t>(capacity);
    } else if (n > d->len) {
        // A shrink left old bytes behind; the elements a growth adds are new ones.
        std::memset(d->data + d->len, 0, n - d->len);
    }
    d->len = n;
    return 1;
}

int BGArray::resizeInOneBlock(uint32_t n)
{
    if (d != nullptr || n == 0) {
        return resize(n);
    }
    size_t capacity = 0;
    size_t bytes = 0;
    if (!TqSizeAdd(n, kHeadroom, capacity) || !TqSizeAdd(capacity, kRoomOffset, bytes)) {
        BGArrayRefuse();
        return 0;
    }
    auto* record = static_cast<array_data*>(TqAllocOrTerminate(bytes));
    if (record == nullptr) {
        return 0;
    }
    *record = {1, static_cast<uint32_t>(capacity), RoomOf(record), n, static_cast<uint32_t>(capacity)};
    std::memset(record->data, 0, capacity);
    d = record;
    return 1;
}

int BGArray::fitInOneBlock()
{
    if (d == nullptr || d->count != 1 || d->data == nullptr || d->len == 0 || d->data == RoomOf(d)) {
        return 1;
    }
    size_t bytes = 0;
    if (!TqSizeAdd(d->len, kRoomOffset, bytes)) {
        BGArrayRefuse();
        return 0;
    }
    auto* record = static_cast<array_data*>(TqAllocOrTerminate(bytes));
    if (record == nullptr) {
        return 0;
    }
    *record = {1, d->len, RoomOf(record), d->len, d->len};
    std::memcpy(record->data, d->data, d->len);
    FreeBytes(d);
    deleteData(d);
    d = record;
    return 1;
}

int BGArray::fill(const void* value, int count, uint32_t size)
{
    if (size == 0) {
        return 0;
    }
    uint32_t elements = count < 0 ? this->size() / size : static_cast<uint32_t>(count);
    size_t bytes = 0;
    if (!TqSizeMul(elements, size, bytes)) {
        BGArrayRefuse();
        return 0;
    }
    if (resize(static_cast<uint32_t>(bytes)) == 0) {
        return 0;
    }
    for (uint32_t i = 0; i < elements; ++i) {
        std::memcpy(at(i * size), value, size);
    }
    return 1;
}

int BGArray::store(const void* bytes, uint32_t length)
{
    if (resize(length) == 0) {
        return 0;
    }
    if (length > 0) {
        std::memmove(data(), bytes, length);
    }
    return 1;
}

BGArray& BGArray::setRawData(const char* bytes, uint32_t length)
{
    DropBytes();
    if (Record() != nullptr) {
        d->data = const_cast<char*>(bytes);
        d->len = d->alloc = length;
    }
    return *this;
}

char* BGArray::resetRawData(const char* bytes, uint32_t length)
{
    char* old = data();
    if (d != nullptr && d->data == bytes && d->len == length) {
        d->data = nullptr;
        d->len = d->alloc = 0;
    }
    return old;
}

int BGArray::find(const void* value, uint32_t start, uint32_t size) const
{
    if (size == 0) {
        return -1;
    }
    uint32_t elements = this->size() / size;
    for (uint32_t i = start; i < elements; ++i) {
        if (std::memcmp(at(i * size), value, size) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int BGArray::contains(const void* value, uint32_t size) const
{
    if (size == 0) {
        return 0;
    }
    int found = 0;
    uint32_t elements = this->size() / size;
    for (uint32_t i = 0; i < elements; ++i) {
        found += std::memcmp(at(i * size), value, size) == 0 ? 1 : 0;
    }
    return found;
}

int BGArray::setExpand(uint32_t index, const void* value, uint32_t size)
{
    size_t end = 0;
    size_t bytes = 0;
    if (!TqSizeAdd(index, 1, end) || !TqSizeMul(end, size, bytes)) {
        BGArrayRefuse();
        return 0;
    }
    if (bytes > this->size() && resize(static_cast<uint32_t>(bytes)) == 0) {
        return 0;
    }
    std::memcpy(at(index * size), value, size);
    return 1;
}

int BGArray::isEqual(const BGArray& other) const
{
    if (size() != other.size()) {
        return 0;
    }
    return size() == 0 || data() == other.data() || std::memcmp(data(), other.data(), size()) == 0 ? 1 : 0;
}
