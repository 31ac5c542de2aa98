// A readable stream of a compound file (a Word file's "WordDocument" and "Data" streams),
// as far as the picture readers use one, and a stream over bytes in memory that stands in
// for it until the compound files are read.
#pragma once

#include <cstdint>

class SvStream {
public:
    SvStream() = default;
    virtual ~SvStream() = default;
    SvStream(const SvStream&) = delete;
    SvStream& operator=(const SvStream&) = delete;

    // The new position; a position past the end is held at the end.
    virtual uint32_t Seek(uint32_t position) = 0;
    // Moves by `distance` (held to 0 … the end); the new position.
    uint32_t SeekRel(int32_t distance);
    virtual uint32_t Tell() const = 0;
    // Bytes read, at most `count`; fewer only at the end.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    // True once a read came short or the position is at the end.
    virtual bool IsEof() const = 0;
    virtual uint32_t Size() const = 0;

    // Little-endian values; a short read gives 0 and leaves the end mark set.
    SvStream& operator>>(uint32_t& value);
    SvStream& operator>>(int32_t& value);
    SvStream& operator>>(uint16_t& value);
    SvStream& operator>>(int16_t& value);
    SvStream& operator>>(uint8_t& value);
    SvStream& operator>>(int8_t& value);

protected:
    // A typed read found fewer bytes than its value's width.
    virtual void ShortRead() {}

private:
    uint32_t ReadLittleEndian(uint32_t size);
};

// A caller's bytes read in place: never copied, never freed.
class SvMemoryStream : public SvStream {
public:
    SvMemoryStream(const uint8_t* bytes, uint32_t length) : bytes_(bytes), length_(bytes != nullptr ? length : 0) {}

    uint32_t Seek(uint32_t position) override;
    uint32_t Tell() const override { return position_; }
    uint32_t Read(void* buffer, uint32_t count) override;
    bool IsEof() const override { return shortRead_ || position_ >= length_; }
    uint32_t Size() const override { return length_; }

private:
    const uint8_t* bytes_;
    uint32_t length_;
    uint32_t position_ = 0;
    bool shortRead_ = false;
};
