#include "hwp/hwp50_records.h"

#include <algorithm>
#include <cstring>

#include "ebase/tq_gzio.h"

namespace hwp {

namespace {

constexpr size_t kChunk = 4096;
// A gzip member's header before the raw deflate data, so that the engine's gzip reader
// inflates it: deflate, no flags, time 0, no extra flags, operating system 11.
constexpr uint8_t kGzipHeader[10] = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B};

}  // namespace

Hwp50RecordSource::~Hwp50RecordSource() { close(); }

void Hwp50RecordSource::close()
{
    if (inflating != nullptr) {
        fennik_gzclose(inflating);
        inflating = nullptr;
    }
    gzip.clear();
    buffer.clear();
    valid = at = 0;
    inflated = 0;
}

bool Hwp50RecordSource::install(std::string bytes, bool compressed)
{
    close();
    raw = std::move(bytes);
    plain = !compressed;
    if (plain) {
        buffer.assign(raw.begin(), raw.end());
        valid = buffer.size();
        return valid != 0;
    }
    if (raw.size() > static_cast<size_t>(INT32_MAX) - sizeof(kGzipHeader)) {
        return false;
    }
    gzip.assign(std::begin(kGzipHeader), std::end(kGzipHeader));
    gzip.insert(gzip.end(), raw.begin(), raw.end());
    raw.clear();
    inflating = fennik_gzopenMem(gzip.data(), static_cast<int>(gzip.size()), "rb");
    buffer.resize(kChunk);
    return inflating != nullptr && refill();
}

bool Hwp50RecordSource::refill()
{
    valid = at = 0;
    if (plain || inflating == nullptr || inflated >= kMaxInflated) {
        return false;
    }
    const int n = fennik_gzread(inflating, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n <= 0) {
        return false;
    }
    valid = static_cast<size_t>(n);
    inflated += valid;
    return true;
}

bool Hwp50RecordSource::readData(void* out, size_t n) { return readAvailable(out, n) == n; }

size_t Hwp50RecordSource::readAvailable(void* out, size_t n)
{
    auto* to = static_cast<uint8_t*>(out);
    const size_t wanted = n;
    while (n > 0) {
        if (at >= valid && !refill()) {
            return wanted - n;
        }
        const size_t step = std::min(n, valid - at);
        if (to != nullptr) {
            std::memcpy(to, buffer.data() + at, step);
            to += step;
        }
        at += step;
        n -= step;
    }
    return wanted;
}

bool Hwp50RecordSource::skipBytes(uint64_t n)
{
    while (n > 0) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(n, SIZE_MAX));
        if (!readData(nullptr, step)) {
            return false;
        }
        n -= step;
    }
    return true;
}

bool Hwp50RecordSource::readRecordHeader(tagHwp50RecordHeader& header)
{
    uint8_t word[4];
    if (!readData(word, sizeof(word))) {
        return false;
    }
    const uint32_t value = static_cast<uint32_t>(word[0] | word[1] << 8 | word[2] << 16) | uint32_t{word[3]} << 24;
    if (value == 0xFFFFFFFF) {
        return false;
    }
    header.tag = static_cast<uint16_t>(value & 0x3FF);
    header.level = static_cast<uint16_t>((value >> 10) & 0x3FF);
    header.size = value >> 20;
    if (header.size == 0xFFF) {
        // The size escape: the real size follows.
        if (!readData(word, sizeof(word))) {
            return false;
        }
        header.size = static_cast<uint32_t>(word[0] | word[1] << 8 | word[2] << 16) | uint32_t{word[3]} << 24;
    }
    return header.tag != 0;
}

bool Hwp50RecordSource::readBody(const tagHwp50RecordHeader& header, std::vector<uint8_t>& body, size_t limit)
{
    body.clear();
    if (header.size > limit) {
        skipBytes(header.size);
        return false;
    }
    body.resize(header.size);
    if (!readData(body.data(), body.size())) {
        body.clear();
        return false;
    }
    return true;
}

uint8_t Hwp50Fields::readBYTE() { return at < bytes.size() ? bytes[at++] : (at = bytes.size(), 0); }

uint16_t Hwp50Fields::readWORD()
{
    const uint16_t low = readBYTE();
    return static_cast<uint16_t>(low | readBYTE() << 8);
}

uint32_t Hwp50Fields::readDWORD()
{
    const uint32_t low = readWORD();
    return low | uint32_t{readWORD()} << 16;
}

}  // namespace hwp
