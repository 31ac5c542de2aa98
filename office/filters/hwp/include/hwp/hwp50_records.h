// The records of an HWP 5.0 stream: a source over the stream's bytes, raw-deflate inflated
// as it is read when the document is compressed, with a cap on what one stream may inflate
// to; and the record header that begins each record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct gz_stream;

namespace hwp {

struct tagHwp50RecordHeader {
    uint16_t tag = 0;
    uint16_t level = 0;
    uint32_t size = 0;
};

class Hwp50RecordSource {
public:
    // A stream inflating past this is read up to it, as if it ended there.
    static constexpr uint64_t kMaxInflated = uint64_t{64} << 20;

    Hwp50RecordSource() = default;
    ~Hwp50RecordSource();
    Hwp50RecordSource(const Hwp50RecordSource&) = delete;
    Hwp50RecordSource& operator=(const Hwp50RecordSource&) = delete;

    // The stream's bytes, inflated as read when `compressed`. False when nothing can be read.
    bool install(std::string bytes, bool compressed);
    // `n` bytes, or false when the stream holds fewer (what it held is then consumed).
    bool readData(void* out, size_t n);
    // Up to `n` bytes: how many the stream held.
    size_t readAvailable(void* out, size_t n);
    bool skipBytes(uint64_t n);
    // The next record's header; false at the end of the data, a tag of 0 or a header word of
    // all ones.
    bool readRecordHeader(tagHwp50RecordHeader& header);
    // The next record's body whole, when it is at most `limit` bytes; a longer one is
    // skipped and false returned, as is one the stream holds only part of.
    bool readBody(const tagHwp50RecordHeader& header, std::vector<uint8_t>& body, size_t limit);

private:
    bool refill();
    void close();

    std::string raw;
    std::vector<uint8_t> gzip;
    gz_stream* inflating = nullptr;
    std::vector<uint8_t> buffer;
    size_t valid = 0, at = 0;
    uint64_t inflated = 0;
    bool plain = false;
};

// Little-endian fields of a record's body; 0 past its end, so that a record shorter than
// its fields is read only as far as it goes.
class Hwp50Fields {
public:
    explicit Hwp50Fields(const std::vector<uint8_t>& body) : bytes(body) {}
    uint8_t readBYTE();
    uint16_t readWORD();
    uint32_t readDWORD();
    int32_t readINT() { return static_cast<int32_t>(readDWORD()); }
    void skip(size_t n) { at = n > bytes.size() - std::min(at, bytes.size()) ? bytes.size() : at + n; }
    size_t remaining() const { return at < bytes.size() ? bytes.size() - at : 0; }
    size_t position() const { return at; }

private:
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

}  // namespace hwp
