// Whole-buffer inflation: gzip data through a memory stream, and zlib data in steps that
// yield the fiber.
#include <cstring>

#include "ebase/tq_gzio.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "tq_zlib_hooks.h"

namespace {

constexpr uInt kStepOutput = 16384;

// Ends an inflate however its scope is left: a fiber stopped during a yield unwinds
// through here and zlib's state is freed.
class InflateScope {
public:
    explicit InflateScope(z_stream& stream) : stream_(stream) {}
    ~InflateScope()
    {
        if (open_) {
            inflateEnd(&stream_);
        }
    }
    InflateScope(const InflateScope&) = delete;
    InflateScope& operator=(const InflateScope&) = delete;
    int End()
    {
        open_ = false;
        return inflateEnd(&stream_);
    }

private:
    z_stream& stream_;
    bool open_ = true;
};

void AdvanceProgress()
{
    g_FennikThreadAtom.progressTotal += 1;
    if (g_FennikThreadAtom.progressDone < g_FennikThreadAtom.progressTotal) {
        g_FennikThreadAtom.progressDone += 1;
    }
}

struct Buffer {
    uint8_t* data;
    int size;
};

// Doubles the block, keeping its first `length` bytes.
bool Grow(Buffer& buffer, int length)
{
    if (buffer.size > 0x7fffffff / 2) {
        return false;
    }
    auto* larger = static_cast<uint8_t*>(TqMalloc(buffer.size * 2));
    if (larger == nullptr) {
        return false;
    }
    std::memcpy(larger, buffer.data, static_cast<size_t>(length));
    TqFree(buffer.data);
    buffer = {larger, buffer.size * 2};
    return true;
}

// Reads the whole stream into a heap block that doubles while reads fill it. Only a read
// of nothing ends the data: a short read may stop where the input ran out mid-member,
// which the next read reports as an error.
bool ReadAll(gz_stream* s, Buffer& buffer, int& length)
{
    length = 0;
    for (;;) {
        if (length == buffer.size && !Grow(buffer, length)) {
            return false;
        }
        int got = fennik_gzread(s, buffer.data + length, static_cast<unsigned>(buffer.size - length));
        if (got <= 0) {
            return got == 0;
        }
        length += got;
    }
}

}  // namespace

extern "C" {

int gzMemoryDeflate(const uint8_t* source, int length, uint8_t*& out)
{
    out = nullptr;
    if (source == nullptr || length <= 0 || length > 0x7fffffff / 2) {
        return 0;
    }
    gz_stream* s = fennik_gzopenMem(const_cast<uint8_t*>(source), length, "rb");
    if (s == nullptr) {
        return 0;
    }
    Buffer buffer{static_cast<uint8_t*>(TqMalloc(2 * length)), 2 * length};
    int inflated = 0;
    bool ok = buffer.data != nullptr && ReadAll(s, buffer, inflated);
    fennik_gzclose(s);
    if (!ok || inflated == 0) {
        TqFree(buffer.data);
        return 0;
    }
    if (auto* shrunk = static_cast<uint8_t*>(TqRealloc(buffer.data, inflated))) {
        buffer.data = shrunk;
    }
    out = buffer.data;
    return inflated;
}

int MemoryInflateYield(uint8_t* dest, const uLongf& destLength, const uint8_t* source, uLong sourceLength)
{
    if (dest == nullptr || source == nullptr) {
        return Z_STREAM_ERROR;
    }
    z_stream stream{};
    stream.zalloc = ebase::TqZlibAlloc;
    stream.zfree = ebase::TqZlibFree;
    stream.next_in = const_cast<Bytef*>(source);
    stream.avail_in = static_cast<uInt>(sourceLength);
    stream.next_out = dest;
    stream.avail_out = static_cast<uInt>(destLength < kStepOutput ? destLength : kStepOutput);
    int err = inflateInit_(&stream, ZLIB_VERSION, sizeof(z_stream));
    if (err != Z_OK) {
        return err;
    }
    InflateScope scope(stream);
    for (;;) {
        AdvanceProgress();
        FennikThreadYield(Tqcontext);
        if (stream.avail_out == 0 && stream.total_out < destLength) {
            uLong remaining = destLength - stream.total_out;
            stream.avail_out = static_cast<uInt>(remaining < kStepOutput ? remaining : kStepOutput);
        }
        err = inflate(&stream, Z_BLOCK);
        if (err == Z_STREAM_END) {
            return scope.End();
        }
        if (err != Z_OK) {
            break;
        }
    }
    scope.End();
    if (err == Z_NEED_DICT || (err == Z_BUF_ERROR && stream.avail_in == 0)) {
        return Z_DATA_ERROR;
    }
    return err;
}

}  // extern "C"
