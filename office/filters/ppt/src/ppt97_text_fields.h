// One walk over a record's fields serves reading, measuring and writing it: the walk names
// each field in file order, and the visitor reads it from a body, counts its bytes or writes
// it. So what the writer produces is exactly what the reader takes back.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "ebase/sv_stream.h"
#include "fcommon/tqutil.h"
#include "ppt/ppt97_text_runs.h"
#include "rt/mem_pool.h"

namespace ppt97_text {

inline bool AnyOf(uint32_t mask, uint32_t bits) { return (mask & bits) != 0; }

// Reads little-endian fields from the first `length` bytes of a body; once a field would
// pass them, every later field reads 0 and ok() stays false.
class FieldReader {
public:
    FieldReader(const uint8_t* data, uint32_t length) : stream_(data, length) {}

    template <class T>
    void field(T& value)
    {
        static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
        if (!ok()) {
            value = 0;
            return;
        }
        stream_ >> value;
    }
    // A u16 count, then count × (i16 position, u16 type); a count the body cannot hold fails.
    void tabs(std::vector<CPPTTabStop>& tabs)
    {
        uint16_t count = 0;
        field(count);
        if (!ok() || uint64_t{count} * 4 > remaining()) {
            stream_.fail();
            return;
        }
        tabs.assign(count, CPPTTabStop{});
        for (CPPTTabStop& tab : tabs) {
            field(tab.position);
            field(tab.type);
        }
    }
    bool ok() const { return !stream_.failed(); }
    uint32_t consumed() const { return stream_.Tell(); }
    uint32_t remaining() const { return stream_.Size() - stream_.Tell(); }

private:
    class Stream : public SvMemoryStream {
    public:
        using SvMemoryStream::SvMemoryStream;
        bool failed() const { return failed_; }
        void fail() { failed_ = true; }

    protected:
        void ShortRead() override { failed_ = true; }

    private:
        bool failed_ = false;
    };
    Stream stream_;
};

// Counts the bytes the fields take.
class FieldCounter {
public:
    template <class T>
    void field(const T&)
    {
        bytes_ += sizeof(T);
    }
    void tabs(const std::vector<CPPTTabStop>& tabs) { bytes_ += 2 + 4 * static_cast<uint32_t>(tabs.size()); }
    // A whole record that measures itself.
    template <class Record>
    void record(const Record& record)
    {
        bytes_ += record.getLength();
    }
    uint32_t bytes() const { return bytes_; }

private:
    uint32_t bytes_ = 0;
};

// Writes the fields, least significant byte first, at `out`, which holds what a
// FieldCounter counted for the same walk.
class FieldWriter {
public:
    explicit FieldWriter(uint8_t* out) : out_(out) {}

    template <class T>
    void field(const T& value)
    {
        static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
        if constexpr (sizeof(T) == 4) {
            TqUtil::setInt(out_, at_, static_cast<int32_t>(value));
        } else {
            TqUtil::setShort(out_, at_, static_cast<int16_t>(value));
        }
        at_ += sizeof(T);
    }
    void tabs(const std::vector<CPPTTabStop>& tabs)
    {
        field(static_cast<uint16_t>(tabs.size()));
        for (const CPPTTabStop& tab : tabs) {
            field(tab.position);
            field(tab.type);
        }
    }
    // A whole record that writes itself.
    template <class Record>
    void record(const Record& record)
    {
        at_ += record.writeData(out_ + at_);
    }
    uint32_t written() const { return at_; }

private:
    uint8_t* out_;
    uint32_t at_ = 0;
};

// A record's fields measured, then written into a new TqMalloc block (null, length 0, when
// there is nothing to write or memory is short): `walk(io)` visits every field.
template <class Walk>
uint8_t* CreateBody(uint32_t& length, Walk&& walk)
{
    length = 0;
    FieldCounter counter;
    walk(counter);
    if (counter.bytes() == 0 || counter.bytes() > INT32_MAX) {
        return nullptr;
    }
    auto* body = static_cast<uint8_t*>(TqMalloc(static_cast<int>(counter.bytes())));
    if (body == nullptr) {
        return nullptr;
    }
    FieldWriter writer(body);
    walk(writer);
    length = writer.written();
    return body;
}

// The bytes `walk(io, record)` visits.
template <class Record, class Walk>
uint32_t Measure(const Record& record, Walk&& walk)
{
    FieldCounter counter;
    walk(counter, record);
    return counter.bytes();
}

// The record's fields written at `out` (which holds what Measure counted); the bytes written.
template <class Record, class Walk>
uint32_t Write(const Record& record, uint8_t* out, Walk&& walk)
{
    FieldWriter writer(out);
    walk(writer, record);
    return writer.written();
}

// Reads a record into a fresh copy by `walk(reader, copy)`; on success the copy replaces
// `record` and the bytes taken are returned, else 0 and `record` is as it was.
template <class Record, class Walk>
uint32_t ReadInto(Record& record, const uint8_t* data, uint32_t length, Walk&& walk)
{
    if (data == nullptr) {
        return 0;
    }
    FieldReader reader(data, length);
    Record read;
    walk(reader, read);
    if (!reader.ok()) {
        return 0;
    }
    record = std::move(read);
    return reader.consumed();
}

}  // namespace ppt97_text
