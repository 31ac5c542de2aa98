#include <cstring>

#include "ebase/tq_gzio.h"

namespace {

// The bytes a memory transfer may move from pos, and whether it is cut short.
int MemoryRoom(data_stream& s, int n)
{
    int room = s.size - s.pos;
    room = room < 0 ? 0 : room;
    if (n > room) {
        s.ended = 1;
        return room;
    }
    return n;
}

}  // namespace

int data_stream::read(void* buffer, int n)
{
    if (n <= 0) {
        return 0;
    }
    if (file != nullptr) {
        return TqFileRead(file, buffer, n);
    }
    int count = MemoryRoom(*this, n);
    if (count > 0) {
        std::memcpy(buffer, base + pos, static_cast<size_t>(count));
        pos += count;
    }
    return count;
}

int data_stream::write(const void* bytes, int n)
{
    if (n <= 0) {
        return 0;
    }
    if (file != nullptr) {
        int written = TqFileWrite(file, bytes, n);
        return written < 0 ? 0 : written;
    }
    int count = MemoryRoom(*this, n);
    if (count > 0) {
        std::memcpy(base + pos, bytes, static_cast<size_t>(count));
        pos += count;
    }
    return count;
}

int data_stream::putc(int c)
{
    uint8_t byte = static_cast<uint8_t>(c);
    return write(&byte, 1) == 1 ? c & 0xFF : -1;
}

int data_stream::seek(int offset, int origin)
{
    if (file != nullptr) {
        return TqFileSeek(file, offset, origin);
    }
    if (origin < 0 || origin > 2) {
        return 0;
    }
    int64_t from = origin == 0 ? 0 : origin == 1 ? pos : size;
    int64_t target = from + offset;
    pos = static_cast<int32_t>(target < 0 ? 0 : target > size ? size : target);
    return 0;
}

int data_stream::tell() { return file != nullptr ? TqFileTell(file) : pos; }

int data_stream::close()
{
    int result = 0;
    if (file != nullptr && ownsFile != 0) {
        result = TqFileClose(file);
    }
    file = nullptr;
    return result;
}
