#pragma once

#include <vector>

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::Base {

// A byte array with a position and a limit, as a read or write cursor: relative calls move
// the position and fail with E_OUT_OF_RANGE past the limit; absolute calls
// take an index and leave the position.
class ByteBuffer : public Object {
public:
    ByteBuffer() = default;
    ~ByteBuffer() override = default;

    result Construct(int capacity);
    result Construct(const ByteBuffer& other);
    result Construct(const byte* bytes, int index, int length, int capacity);

    int GetCapacity() const { return static_cast<int>(bytes_.size()); }
    int GetLimit() const { return limit_; }
    int GetPosition() const { return position_; }
    int GetRemaining() const { return limit_ - position_; }
    bool HasRemaining() const { return position_ < limit_; }
    result SetLimit(int limit);
    result SetPosition(int position);
    void Flip();
    void Rewind() { position_ = 0; }
    void Clear();

    result GetByte(byte& value);
    result GetByte(int index, byte& value) const;
    result SetByte(byte value);
    result SetByte(int index, byte value);
    // Relative bulk moves of `length` bytes between the buffer and `array` at `index`.
    result GetArray(byte* array, int index, int length);
    result SetArray(const byte* array, int index, int length);
    // Moves the source's remaining bytes in at the position, as far as they fit.
    result CopyFrom(ByteBuffer& source);
    result ExpandCapacity(int capacity);

    const byte* GetPointer() const { return bytes_.data(); }
    byte* GetPointer() { return bytes_.data(); }

    bool Equals(const Object& other) const override;
    int GetHashCode() const override;

private:
    std::vector<byte> bytes_;
    int position_ = 0;
    int limit_ = 0;
};

}  // namespace Kwd::Base
