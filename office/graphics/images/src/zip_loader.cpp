#include "images/zip_loader.h"

#include <algorithm>
#include <cstring>

#include "heap_block.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

using images_detail::AllocateBlock;
using images_detail::HeapBlock;
using images_detail::HeapPoolLimit;

namespace {

constexpr int32_t kLargeWindow = 0x80000;
constexpr int32_t kSmallWindow = 8192;
constexpr int32_t kInfoInput = 8192;

// An inflater that ends however its frame is left.
struct Inflater {
    z_stream stream{};
    bool started = false;
    ~Inflater()
    {
        if (started) {
            inflateEnd(&stream);
        }
    }
    bool Start(const uint8_t* input, uint32_t length)
    {
        stream.next_in = const_cast<Bytef*>(input);
        stream.avail_in = length;
        started = inflateInit(&stream) == Z_OK;
        return started;
    }
};

}  // namespace

// The window.

ZipWindow::~ZipWindow() { Stop(); }

int ZipWindow::Start(const uint8_t* input, uint32_t inputLength, int32_t capacity)
{
    Stop();
    for (int attempt = 0; attempt < 3 && window_ == nullptr && capacity > 0; ++attempt) {
        window_ = static_cast<uint8_t*>(TqMalloc(capacity));
        if (window_ == nullptr) {
            capacity /= 2;
        }
    }
    if (window_ == nullptr) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    capacity_ = capacity;
    stream_ = z_stream{};
    stream_.next_in = const_cast<Bytef*>(input);
    stream_.avail_in = inputLength;
    if (inflateInit(&stream_) != Z_OK) {
        Stop();
        g_FennikThreadAtom.errorCode = -4;
        return 0;
    }
    started_ = true;
    return 1;
}

void ZipWindow::Stop()
{
    if (started_) {
        inflateEnd(&stream_);
        started_ = false;
    }
    TqFree(window_);
    window_ = nullptr;
    capacity_ = filled_ = position_ = 0;
}

int ZipWindow::Read(void* buffer, int count, uint8_t& ended)
{
    auto* out = static_cast<uint8_t*>(buffer);
    int delivered = 0;
    while (started_ && delivered < count && ended == 0) {
        int wanted = count - delivered;
        int held = std::max(filled_ - position_, 0);
        if (held >= wanted) {
            std::memcpy(out + delivered, window_ + position_, static_cast<size_t>(wanted));
            position_ += wanted;
            if (position_ == filled_) {
                filled_ = position_ = 0;
            }
            return count;
        }
        if (held == 0) {
            stream_.next_out = window_;
            stream_.avail_out = static_cast<uInt>(capacity_);
            int answer = inflate(&stream_, Z_NO_FLUSH);
            filled_ = capacity_ - static_cast<int32_t>(stream_.avail_out);
            position_ = 0;
            if (filled_ == 0) {
                ended = 1;
            }
            if (answer != Z_OK && answer != Z_STREAM_END) {
                // Damaged data: what came before the damage is still delivered.
                ended = 1;
            }
            continue;
        }
        std::memcpy(out + delivered, window_ + position_, static_cast<size_t>(held));
        delivered += held;
        filled_ = position_ = 0;
    }
    return delivered;
}

int ZipWindow::Seek(int offset, int origin, bool backwardOnly)
{
    int64_t target = 0;
    switch (origin) {
        case 0: target = offset; break;
        case 1: target = static_cast<int64_t>(position_) + offset; break;
        case 2: target = static_cast<int64_t>(filled_) + offset; break;
        default: return position_;
    }
    int64_t before = origin == 2 ? filled_ : position_;
    bool allowed = target >= 0 && target <= filled_ && (origin == 0 || !backwardOnly || target < before);
    if (allowed) {
        position_ = static_cast<int32_t>(target);
    }
    return position_;
}

void ZipWindow::SetPosition(int position) { position_ = std::clamp(position, 0, filled_); }

// The memory form.

CZipMemoryLoader::~CZipMemoryLoader() { window_.Stop(); }

int CZipMemoryLoader::InitLoader(const uint8_t* data, int32_t start, int32_t endIndex, bool smallWindow)
{
    if (CMemoryLoader::InitLoader(data, start, endIndex) == 0) {
        return 0;
    }
    return window_.Start(data, static_cast<uint32_t>(end), smallWindow ? kSmallWindow : kLargeWindow);
}

void CZipMemoryLoader::Reset()
{
    if (data_ != nullptr) {
        endFlag = 0;
        window_.Start(data_, static_cast<uint32_t>(end), kLargeWindow);
    }
}

void CZipMemoryLoader::Clear()
{
    window_.Stop();
    CMemoryLoader::Clear();
}

int32_t CZipMemoryLoader::Extract(uint8_t** out)
{
    if (out == nullptr || data_ == nullptr || end <= 0) {
        return 0;
    }
    const int64_t limit = HeapPoolLimit();
    int64_t capacity = std::min<int64_t>(2 * static_cast<int64_t>(end), limit);
    HeapBlock<> buffer = AllocateBlock(capacity);
    Inflater inflater;
    if (!buffer || !inflater.Start(data_, static_cast<uint32_t>(end))) {
        return 0;
    }
    z_stream& z = inflater.stream;
    for (;;) {
        z.next_out = buffer.get() + z.total_out;
        z.avail_out = static_cast<uInt>(capacity - static_cast<int64_t>(z.total_out));
        int answer = inflate(&z, Z_NO_FLUSH);
        if (answer == Z_STREAM_END) {
            break;
        }
        if ((answer != Z_OK && answer != Z_BUF_ERROR) || z.avail_out != 0) {
            return 0;  // damaged or cut data
        }
        // Full: grow to the expected final size, in 64 bits and never past the pool.
        int64_t expected =
            static_cast<int64_t>(static_cast<double>(z.total_out) * end / std::max<uLong>(z.total_in, 1) * 1.2);
        int64_t grown = std::min(std::max(expected, capacity + 4096), limit);
        if (grown <= capacity) {
            return 0;
        }
        auto* bigger = static_cast<uint8_t*>(TqRealloc(buffer.get(), static_cast<int>(grown)));
        if (bigger == nullptr) {
            return 0;
        }
        buffer.release();
        buffer.reset(bigger);
        capacity = grown;
    }
    auto length = static_cast<int32_t>(z.total_out);
    if (length > 0 && length < capacity) {
        if (auto* trimmed = static_cast<uint8_t*>(TqRealloc(buffer.get(), length))) {
            buffer.release();
            buffer.reset(trimmed);
        }
    }
    if (length == 0) {
        return 0;
    }
    *out = buffer.release();
    return length;
}

int CZipMemoryLoader::SaveBinary(const char* path)
{
    if (data_ == nullptr) {
        return 0;
    }
    TqFILE* file = TqFileOpen(path, "wb+", 0);
    if (file == nullptr) {
        return 0;
    }
    constexpr int kPiece = 32768;
    HeapBlock<> piece = AllocateBlock(kPiece);
    Inflater inflater;
    bool written = false;
    if (piece && inflater.Start(data_, static_cast<uint32_t>(end))) {
        for (;;) {
            inflater.stream.next_out = piece.get();
            inflater.stream.avail_out = kPiece;
            int answer = inflate(&inflater.stream, Z_NO_FLUSH);
            int got = kPiece - static_cast<int>(inflater.stream.avail_out);
            if (got > 0 && TqFileWrite(file, piece.get(), got) != got) {
                break;
            }
            if (answer == Z_STREAM_END) {
                written = true;
                break;
            }
            if (answer != Z_OK) {
                break;
            }
        }
    }
    bool closed = TqFileClose(file) == 0;
    return written && closed ? 1 : 0;
}

// The file form.

CZipFileLoader::~CZipFileLoader() { CZipFileLoader::Clear(); }

int CZipFileLoader::InitLoader(TqFILE* file, int32_t start, int32_t length) { return Init(file, start, length, false); }

int CZipFileLoader::InitLoaderForInfo(TqFILE* file, int32_t start, int32_t length)
{
    return Init(file, start, length, true);
}

int CZipFileLoader::Init(TqFILE* file, int32_t start, int32_t length, bool forInfo)
{
    Clear();
    if (CFileLoader::InitLoader(file, start, length) == 0) {
        return 0;
    }
    // Never more than the file holds past the start, whatever length the caller states.
    int64_t held = 0;
    if (TqFileSeek(file, 0, 2) == 0) {
        held = std::max<int64_t>(static_cast<int64_t>(TqFileTell(file)) - start, 0);
    }
    TqFileSeek(file, start, 0);
    int64_t wanted = std::min<int64_t>(std::max(length, 0), held);
    if (forInfo) {
        wanted = std::min<int64_t>(wanted, kInfoInput);
    }
    HeapBlock<> input = AllocateBlock(wanted);
    if (!input) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    int got = TqFileRead(file, input.get(), static_cast<int>(wanted));
    inputLength_ = static_cast<uint32_t>(std::max(got, 0));
    input_ = input.release();
    auto capacity = static_cast<int32_t>(std::min<int64_t>(10 * static_cast<int64_t>(inputLength_), kLargeWindow));
    if (window_.Start(input_, inputLength_, std::max(capacity, 1)) == 0) {
        Clear();
        return 0;
    }
    return 1;
}

void CZipFileLoader::Reset()
{
    if (input_ != nullptr) {
        endFlag = 0;
        auto capacity = static_cast<int32_t>(std::min<int64_t>(10 * static_cast<int64_t>(inputLength_), kLargeWindow));
        window_.Start(input_, inputLength_, std::max(capacity, 1));
    }
}

void CZipFileLoader::Clear()
{
    window_.Stop();
    TqFree(input_);
    input_ = nullptr;
    inputLength_ = 0;
    CFileLoader::Clear();
}
