#include "model/kdw_stream.h"

#include <algorithm>
#include <cstring>

#include "rt/mem_pool.h"

namespace {

template <class T>
void Reverse(T& v)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&v, bytes, sizeof(T));
}

// A memory stream grows by at least this much, so that many small records rarely
// reallocate.
constexpr uint32_t kMemGrowth = 32768;

}  // namespace

void ConvertByteOrder(int16_t& v) { Reverse(v); }
void ConvertByteOrder(uint16_t& v) { Reverse(v); }
void ConvertByteOrder(int32_t& v) { Reverse(v); }
void ConvertByteOrder(uint32_t& v) { Reverse(v); }
void ConvertByteOrder(float& v) { Reverse(v); }
void ConvertByteOrder(double& v) { Reverse(v); }

KDWStream::KDWStream() : littleEndian(static_cast<uint8_t>(IsLittleEndian())) { LittleBufReSize(8); }

KDWStream::~KDWStream() = default;

int KDWStream::open(const char*, int) { return 1; }

void KDWStream::setName(const BString&) {}

void KDWStream::LittleBufReSize(int16_t n) { scratch_.resize(n > 0 ? static_cast<uint32_t>(n) : 0); }

int KDWStream::NoteWrite(int moved, uint32_t asked)
{
    if (moved < 0 || static_cast<uint32_t>(moved) != asked) {
        failed_ = 1;
    }
    return moved < 0 ? 0 : moved;
}

void KDWStream::ReadBytes(uint8_t* out, uint32_t n)
{
    int got = Read(reinterpret_cast<char*>(out), n);
    uint32_t have = got > 0 ? static_cast<uint32_t>(got) : 0;
    if (have < n) {
        std::memset(out + have, 0, n - have);
    }
}

template <class T>
void KDWStream::ReadLittle(T& v)
{
    uint8_t bytes[sizeof(T)];
    ReadBytes(bytes, sizeof(T));
    uint64_t bits = 0;
    for (size_t i = sizeof(T); i-- > 0;) {
        bits = bits << 8 | bytes[i];
    }
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&v, &bits, 8);
    } else {
        auto narrow = static_cast<std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>(bits);
        std::memcpy(&v, &narrow, sizeof(T));
    }
}

template <class T>
void KDWStream::WriteHost(T v)
{
    if (littleEndian == 0) {
        ConvertByteOrder(v);
    }
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    Write(bytes, sizeof(T));
}

KDWStream& KDWStream::operator>>(int8_t& v)
{
    ReadBytes(reinterpret_cast<uint8_t*>(&v), 1);
    return *this;
}
KDWStream& KDWStream::operator>>(uint8_t& v)
{
    ReadBytes(&v, 1);
    return *this;
}
KDWStream& KDWStream::operator>>(int16_t& v)
{
    ReadLittle(v);
    return *this;
}
KDWStream& KDWStream::operator>>(uint16_t& v)
{
    ReadLittle(v);
    return *this;
}
KDWStream& KDWStream::operator>>(int32_t& v)
{
    ReadLittle(v);
    return *this;
}
KDWStream& KDWStream::operator>>(uint32_t& v)
{
    ReadLittle(v);
    return *this;
}
KDWStream& KDWStream::operator>>(float& v)
{
    ReadLittle(v);
    return *this;
}
KDWStream& KDWStream::operator>>(double& v)
{
    ReadLittle(v);
    return *this;
}
KDWStream& KDWStream::operator>>(_CommonHeader& h) { return *this >> h.value; }
KDWStream& KDWStream::operator>>(_StreamHeader& h)
{
    return *this >> h.type >> h.flag >> h.index >> h.storedSize >> h.size;
}
KDWStream& KDWStream::operator>>(_TqRect& r) { return *this >> r.left >> r.top >> r.right >> r.bottom; }

KDWStream& KDWStream::operator<<(int8_t v)
{
    Write(reinterpret_cast<const char*>(&v), 1);
    return *this;
}
KDWStream& KDWStream::operator<<(uint8_t v)
{
    Write(reinterpret_cast<const char*>(&v), 1);
    return *this;
}
KDWStream& KDWStream::operator<<(int16_t v)
{
    WriteHost(v);
    return *this;
}
KDWStream& KDWStream::operator<<(uint16_t v)
{
    WriteHost(v);
    return *this;
}
KDWStream& KDWStream::operator<<(int32_t v)
{
    WriteHost(v);
    return *this;
}
KDWStream& KDWStream::operator<<(uint32_t v)
{
    WriteHost(v);
    return *this;
}
KDWStream& KDWStream::operator<<(float v)
{
    WriteHost(v);
    return *this;
}
KDWStream& KDWStream::operator<<(double v)
{
    WriteHost(v);
    return *this;
}
KDWStream& KDWStream::operator<<(const _CommonHeader& h) { return *this << h.value; }
KDWStream& KDWStream::operator<<(const _StreamHeader& h)
{
    return *this << h.type << h.flag << h.index << h.storedSize << h.size;
}
KDWStream& KDWStream::operator<<(const _TqRect& r) { return *this << r.left << r.top << r.right << r.bottom; }

BChar KDWStream::readChar()
{
    uint8_t bytes[2];
    ReadBytes(bytes, 2);
    if (scratch_.count() >= 2) {
        std::memcpy(scratch_.data(), bytes, 2);
    }
    return BChar(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

int KDWStream::Read(BString& s, uint32_t n)
{
    if (n == 0) {
        return 0;
    }
    BString text(static_cast<int>(n), true);
    for (uint32_t i = 0; i < n; ++i) {
        text.append(readChar());
    }
    s = text;
    return static_cast<int>(2 * n);
}

int KDWStream::Write(const BString& s, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        *this << s.at(i).unicode;
    }
    return static_cast<int>(2 * n);
}

namespace {
// A count read from the stream, bounded by the bytes the stream still holds.
uint32_t Bounded(KDWStream& stream, uint32_t n, uint32_t each)
{
    uint32_t size = stream.size();
    uint32_t at = stream.Tell();
    return std::min(n, at < size ? (size - at) / each : 0);
}
}  // namespace

KDWStream& KDWStream::Read16BitString(BString& s)
{
    uint32_t n = 0;
    *this >> n;
    Read(s, Bounded(*this, n, 2));
    return *this;
}

KDWStream& KDWStream::Read8BitString(BString& s)
{
    uint32_t n = 0;
    *this >> n;
    n = Bounded(*this, n, 1);
    if (n == 0) {
        return *this;
    }
    BString text(static_cast<int>(n), true);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t c = 0;
        *this >> c;
        text.append(BChar(c));
    }
    s = text;
    return *this;
}

int KDWStream::Read(BArray<uint16_t>& a, uint32_t n)
{
    if (n == 0 || a.resize(n) == 0) {
        return 0;
    }
    for (uint32_t i = 0; i < n; ++i) {
        *this >> a[i];
    }
    return static_cast<int>(2 * n);
}

int KDWStream::Write(const BArray<uint16_t>& a, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        *this << (i < a.count() ? a[i] : uint16_t{0});
    }
    return static_cast<int>(2 * n);
}

int KDWStream::Read(BArray<_TqRect>& a, uint32_t n)
{
    if (n == 0 || a.resize(n) == 0) {
        return 0;
    }
    for (uint32_t i = 0; i < n; ++i) {
        *this >> a[i];
    }
    return static_cast<int>(16 * n);
}

int KDWStream::Write(const BArray<_TqRect>& a, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        *this << (i < a.count() ? a[i] : _TqRect{});
    }
    return static_cast<int>(16 * n);
}

void KDWStream::ReadCommonHeader(uint8_t& kind, uint32_t& length)
{
    uint32_t v = 0;
    *this >> v;
    kind = static_cast<uint8_t>(v >> 24);
    length = v & kKDWMaxRecordLength;
}

void KDWStream::WriteCommonHeader(uint8_t kind, uint32_t length)
{
    if (length > kKDWMaxRecordLength) {
        failed_ = 1;
    }
    *this << (static_cast<uint32_t>(kind) << 24 | (length & kKDWMaxRecordLength));
}

// ---- memory stream

KDWMemStream::KDWMemStream(char* buffer, uint32_t size) : buffer_(buffer), size_(size), owned_(buffer == nullptr)
{
    if (buffer_ == nullptr) {
        size_ = std::min<uint32_t>(size, INT32_MAX);
        buffer_ = static_cast<char*>(size_ > 0 ? TqMalloc(static_cast<int>(size_)) : nullptr);
        if (buffer_ == nullptr) {
            size_ = 0;
        }
    }
}

KDWMemStream::~KDWMemStream() { Clear(); }

void KDWMemStream::Clear()
{
    if (owned_ != 0 && buffer_ != nullptr) {
        TqFree(buffer_);
    }
    buffer_ = nullptr;
    size_ = 0;
    position_ = 0;
    written_ = 0;
}

char* KDWMemStream::Detach()
{
    char* kept = owned_ != 0 ? buffer_ : nullptr;
    if (kept != nullptr) {
        buffer_ = nullptr;
        size_ = 0;
    }
    return kept;
}

int KDWMemStream::Read(char* buffer, uint32_t count)
{
    uint32_t left = position_ < size_ ? size_ - position_ : 0;
    uint32_t n = std::min(count, left);
    if (n > 0) {
        std::memcpy(buffer, buffer_ + position_, n);
        position_ += n;
    }
    return static_cast<int>(n);
}

int KDWMemStream::Read(uint16_t* buffer, uint32_t count)
{
    uint32_t left = position_ < size_ ? (size_ - position_) / 2 : 0;
    uint32_t n = std::min(count, left);
    for (uint32_t i = 0; i < n; ++i) {
        auto* at = reinterpret_cast<uint8_t*>(buffer_ + position_ + 2 * i);
        buffer[i] = static_cast<uint16_t>(at[0] | at[1] << 8);
    }
    position_ += 2 * n;
    return static_cast<int>(2 * n);
}

int KDWMemStream::Write(const char* buffer, uint32_t count)
{
    uint64_t end = static_cast<uint64_t>(position_) + count;
    if (end > INT32_MAX) {
        return NoteWrite(0, count);
    }
    if (end > size_) {
        // Grow to cover the write wherever the position stands, by at least the step.
        uint64_t grown = std::max<uint64_t>(end, static_cast<uint64_t>(size_) + std::max(count, kMemGrowth));
        grown = std::min<uint64_t>(grown, INT32_MAX);
        if (owned_ == 0) {
            return NoteWrite(0, count);
        }
        auto* bigger = static_cast<char*>(TqRealloc(buffer_, static_cast<int>(grown)));
        if (bigger == nullptr) {
            return NoteWrite(0, count);
        }
        // A seek past the old end leaves a gap: fill it with zeros, not stale heap bytes.
        std::memset(bigger + size_, 0, static_cast<size_t>(grown - size_));
        buffer_ = bigger;
        size_ = static_cast<uint32_t>(grown);
    }
    if (count > 0) {
        std::memcpy(buffer_ + position_, buffer, count);
    }
    position_ += count;
    written_ = std::max(written_, position_);
    return NoteWrite(static_cast<int>(count), count);
}

int KDWMemStream::Write(const uint16_t* buffer, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        *this << buffer[i];
    }
    return static_cast<int>(2 * count);
}

uint32_t KDWMemStream::Seek(uint32_t position)
{
    position_ = position;
    return position_;
}

int KDWMemStream::Write(const BString& path)
{
    KDWFileStream file(path, 0);
    if (file.open("wb+", -1) == 0) {
        return -1;
    }
    int result = file.Write(buffer_, written_);
    file.close();
    return result;
}

// ---- file stream

KDWFileStream::KDWFileStream(const BString& name, int) : name_(name) {}

int KDWFileStream::open(const char* mode, int flags)
{
    handle_ = TqFileOpen(name_.latin1(), mode, flags);
    closeResult_ = 1;
    return handle_ != nullptr ? 1 : 0;
}

void KDWFileStream::close()
{
    if (handle_ != nullptr) {
        closeResult_ = TqFileClose(handle_) == 0 ? 1 : 0;
        handle_ = nullptr;
    }
}

int KDWFileStream::remove()
{
    close();
    return 0;
}

uint32_t KDWFileStream::size()
{
    if (handle_ == nullptr) {
        return 0;
    }
    int kept = TqFileTell(handle_);
    TqFileSeek(handle_, 0, 2);
    int end = TqFileTell(handle_);
    TqFileSeek(handle_, kept, 0);
    return end > 0 ? static_cast<uint32_t>(end) : 0;
}

int KDWFileStream::Read(char* buffer, uint32_t count)
{
    if (handle_ == nullptr || count > INT32_MAX) {
        return 0;
    }
    int got = TqFileRead(handle_, buffer, static_cast<int>(count));
    return got > 0 ? got : 0;
}

int KDWFileStream::Read(uint16_t* buffer, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        *this >> buffer[i];
    }
    return static_cast<int>(2 * count);
}

int KDWFileStream::Write(const char* buffer, uint32_t count)
{
    if (handle_ == nullptr || count > INT32_MAX) {
        return NoteWrite(0, count);
    }
    return NoteWrite(TqFileWrite(handle_, buffer, static_cast<int>(count)), count);
}

int KDWFileStream::Write(const uint16_t* buffer, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        *this << buffer[i];
    }
    return static_cast<int>(2 * count);
}

uint32_t KDWFileStream::Seek(uint32_t position)
{
    if (handle_ == nullptr || position > INT32_MAX || TqFileSeek(handle_, static_cast<int>(position), 0) != 0) {
        NoteMissedSeek();
        return Tell();
    }
    return Tell();
}

uint32_t KDWFileStream::Tell()
{
    int at = handle_ != nullptr ? TqFileTell(handle_) : 0;
    return at > 0 ? static_cast<uint32_t>(at) : 0;
}

// ---- raw storage

namespace {
const uint8_t* gNandArea = nullptr;
uint32_t gNandSize = 0;
}  // namespace

void TqSetNandArea(const uint8_t* bytes, uint32_t size)
{
    gNandArea = bytes;
    gNandSize = size;
}

int TqReadNandData(char* buffer, uint32_t offset, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        uint64_t at = static_cast<uint64_t>(offset) + i;
        buffer[i] = static_cast<char>(gNandArea != nullptr && at < gNandSize ? gNandArea[at] : 0);
    }
    return static_cast<int>(n);
}

int KDWNandStream::Read(char* buffer, uint32_t count)
{
    int got = TqReadNandData(buffer, position_, count);
    position_ += count;
    return got;
}
