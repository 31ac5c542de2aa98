#include "fonts/bbuffer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kFirstIncrement = 16;

}  // namespace

BBuffer::BBuffer() = default;

BBuffer::BBuffer(const BCharArray& data) { Adopt(data); }

void BBuffer::Adopt(const BCharArray& data)
{
    bytes = data;
    reserved = bytes.size();
    growBy = std::clamp<uint32_t>(reserved, 16, 512);
    pos = 0;
}

int BBuffer::setBuffer(const BCharArray& data)
{
    if (isOpen()) {
        return 0;
    }
    Adopt(data);
    return 1;
}

void BBuffer::setMode(uint32_t mode) { flags = (flags & ~0xFFu) | mode; }

void BBuffer::setState(uint32_t state) { flags = (flags & ~0xF000u) | state; }

int BBuffer::open(uint32_t mode)
{
    if (isOpen()) {
        return 0;
    }
    setMode(mode);
    if ((mode & kModeTruncate) != 0) {
        bytes.resize(0);
        reserved = 0;
    }
    pos = (mode & kModeAppend) != 0 ? size() : 0;
    growBy = kFirstIncrement;
    setState(kStateOpen);
    return 1;
}

void BBuffer::close()
{
    if (!isOpen()) {
        return;
    }
    flags = kClosedFlags;
    pos = 0;
    growBy = kFirstIncrement;
}

int BBuffer::at(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) > reserved) {
        return 0;
    }
    pos = index;
    return 1;
}

int BBuffer::readBlock(char* dst, uint32_t count)
{
    int64_t room = static_cast<int64_t>(size()) - pos;
    if (static_cast<int64_t>(count) > room) {
        if (room <= 0) {
            return -1;
        }
        count = static_cast<uint32_t>(room);
    }
    if (count > 0) {
        std::memcpy(dst, bytes.data() + pos, count);
    }
    pos += static_cast<int32_t>(count);
    return static_cast<int>(count);
}

bool BBuffer::Reserve(uint32_t n)
{
    if (bytes.sharers() > 1 && bytes.detach() == 0) {
        return false;
    }
    return n <= bytes.size() || bytes.resize(n) != 0;
}

int BBuffer::writeBlock(const char* src, uint32_t count)
{
    uint64_t end = static_cast<uint64_t>(pos) + count;
    if (end > INT32_MAX) {
        return -1;
    }
    uint32_t grownCapacity = reserved;
    uint32_t grownIncrement = growBy;
    if (end >= reserved) {
        uint64_t steps = (end - reserved) / growBy + 1;
        uint64_t capacity = reserved + growBy * steps;
        if (capacity > INT32_MAX) {
            return -1;
        }
        grownCapacity = static_cast<uint32_t>(capacity);
        grownIncrement = growBy * 2;
        // Reserve the whole capacity once so later writes within it do not move the bytes.
        uint32_t keep = std::max<uint32_t>(bytes.size(), static_cast<uint32_t>(end));
        if (!Reserve(grownCapacity) || bytes.resize(keep) == 0) {
            return -1;
        }
    } else if (!Reserve(static_cast<uint32_t>(end))) {
        return -1;
    }
    reserved = grownCapacity;
    growBy = grownIncrement;
    if (count > 0) {
        std::memcpy(bytes.data() + pos, src, count);
    }
    pos = static_cast<int32_t>(end);
    return static_cast<int>(count);
}

int BBuffer::readLine(char* dst, uint32_t max)
{
    if (max == 0) {
        return 0;
    }
    int64_t room = std::max<int64_t>(0, static_cast<int64_t>(size()) - pos);
    uint32_t limit = static_cast<uint32_t>(std::min<int64_t>(max - 1, room));
    uint32_t n = 0;
    while (n < limit) {
        char c = bytes.data()[pos + n];
        dst[n++] = c;
        if (c == '\n') {
            break;
        }
    }
    dst[n] = 0;
    pos += static_cast<int32_t>(n);
    return static_cast<int>(n);
}

int BBuffer::getch()
{
    if (static_cast<int64_t>(pos) + 1 > size()) {
        return -1;
    }
    return static_cast<uint8_t>(bytes.data()[pos++]);
}

int BBuffer::putch(int c)
{
    char byte = static_cast<char>(c);
    if (static_cast<int64_t>(pos) + 1 < reserved) {
        if (!Reserve(static_cast<uint32_t>(pos) + 1)) {
            return -1;
        }
        bytes.data()[pos++] = byte;
        return c;
    }
    return writeBlock(&byte, 1) == 1 ? c : -1;
}

int BBuffer::ungetch(int c)
{
    if (c == -1 || pos == 0) {
        return -1;
    }
    --pos;
    return c;
}
