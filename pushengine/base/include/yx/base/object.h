// Typed values: a handle (YxObject or a typed subclass, one pointer) on shared,
// reference-counted data (YxObjectData and its subclasses). Copying a handle shares the
// data; a change through one handle shows through all; clone() makes a private copy. The
// handles add no fields, so a typed handle is a YxObject and slices without loss.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/allocator.h"
#include "yx/base/result.h"

class YxInputStream;
class YxOutputStream;
class YxString;

enum YxObjectType : int32_t {
    YX_TYPE_NULL = 0,
    YX_TYPE_BOOLEAN = 1,
    YX_TYPE_SHORT = 2,
    YX_TYPE_INTEGER = 3,
    YX_TYPE_LONG = 4,
    YX_TYPE_STRING = 5,
    YX_TYPE_DATETIME = 6,
    YX_TYPE_BLOB = 7,
    YX_TYPE_BUFFER = 8,
    YX_TYPE_LIST = 9,
    YX_TYPE_ARRAY_MAP = 10,
    YX_TYPE_INT_ARRAY_MAP = 11,
    YX_TYPE_ERROR = 12,
    YX_TYPE_TIMEZONE = 13,
};

// The structured dump's target: elements with typed content. The base library has no
// implementation; the XML and IPC layers bring theirs.
class YxWriter {
public:
    virtual ~YxWriter() = default;
    virtual void beginElement(const char* name) = 0;
    virtual void endElement() = 0;
    virtual void writeBoolean(bool value) = 0;
    virtual void writeShort(int16_t value) = 0;
    virtual void writeInteger(int32_t value) = 0;
    virtual void writeLong(int64_t value) = 0;
    virtual void writeString(const YxString& value) = 0;
    virtual void writeBytes(const unsigned char* bytes, uint32_t count) = 0;
};

// Objects the engine destroys through one interface. They live on the engine heap; a
// failed allocation makes the new-expression yield null instead of throwing.
class YxReleasable {
public:
    virtual void release() { delete this; }
    virtual ~YxReleasable() = default;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

namespace yx {

// How many bytes a value's data keeps right after itself, in the same heap block.
struct Payload {
    std::size_t bytes;
};

// Data of a value type that holds its payload (a text, a blob's bytes) in its own block:
// a final class over it is made by `new (yx::Payload{n}) Final(...)` and finds its payload
// at `this + 1`: one block where there were two.
// The new-expression yields null when the heap refuses or the size overflows.
template <typename Base>
class WithPayload : public Base {
public:
    using Base::Base;

    static void* operator new(std::size_t size, Payload extra) noexcept
    {
        return extra.bytes > static_cast<std::size_t>(-1) - size ? nullptr : yx_allocate(size + extra.bytes);
    }
    static void operator delete(void* block) noexcept { yx_free(block); }
    static void operator delete(void* block, Payload) noexcept { yx_free(block); }
};

}  // namespace yx

class YxRefCountable : public YxReleasable {
public:
    void release() override = 0;
    virtual int32_t addRef() = 0;
    virtual void freeData() = 0;
};

// Counts are plain integers: the engine runs on one thread.
class YxRefObject : public YxRefCountable {
public:
    void release() override
    {
        if (--refCount == 0)
            freeData();
    }
    int32_t addRef() override { return ++refCount; }
    void freeData() override { delete this; }
    virtual int32_t getRefCount() const { return refCount; }

protected:
    int32_t refCount = 1;  // the maker's reference
};

class YxObjectData : public YxRefObject {
public:
    // New data with a count of 1, or null when memory runs out.
    virtual YxObjectData* clone() const = 0;
    virtual YxObjectType getType() const = 0;
    virtual uint8_t getSerialType() const = 0;
    virtual bool isCompatibleType(YxObjectType type) const { return type == getType(); }
    virtual uint32_t getHash() const = 0;
    // The other side is compatible (the handle checked); 0 means equal.
    virtual int32_t compare(const YxObjectData* other) const = 0;
    virtual bool equals(const YxObjectData* other) const { return compare(other) == 0; }
    virtual YxResult serializeAll(YxOutputStream* out) const;
    virtual YxResult serializeType(YxOutputStream* out) const;
    virtual YxResult serializeData(YxOutputStream* out) const = 0;
    virtual YxResult appendToString(YxString& text) const { return appendDataToString(text); }
    virtual YxResult appendDataToString(YxString& text) const = 0;
    virtual void dump(YxWriter& writer) const = 0;
};

class YxObject {
public:
    YxObject() = default;
    // Adopts the caller's reference; no data makes a null object.
    explicit YxObject(YxObjectData* adopted) : data_(adopted) {}
    YxObject(const YxObject& other) : data_(other.data_)
    {
        if (data_)
            data_->addRef();
    }
    explicit YxObject(const YxObject* other) : YxObject(other ? *other : YxObject()) {}
    YxObject(YxObject&& other) noexcept : data_(other.data_) { other.data_ = nullptr; }
    ~YxObject()
    {
        if (data_)
            data_->release();
    }
    YxObject& operator=(const YxObject& other)
    {
        addObjectReference(other.data_);
        return *this;
    }
    YxObject& operator=(YxObject&& other) noexcept
    {
        if (this != &other) {
            YxObjectData* old = data_;
            data_ = other.data_;
            other.data_ = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }

    // Holds the data (with a reference of its own) unless it is already held.
    bool addObjectReference(YxObjectData* data);

    YxObject clone() const;
    YxObjectType getType() const { return data_ ? data_->getType() : YX_TYPE_NULL; }
    uint8_t getSerialType() const { return data_ ? data_->getSerialType() : 0; }
    bool isCompatibleType(YxObjectType type) const
    {
        return data_ ? data_->isCompatibleType(type) : type == YX_TYPE_NULL;
    }
    bool isNull() const { return !data_ || data_->getType() == YX_TYPE_NULL; }
    uint32_t getHash() const { return data_ ? data_->getHash() : 0; }
    // Not symmetric across types: a null object is below everything only from its own side.
    int32_t compare(const YxObject& other) const;
    bool equals(const YxObject& other) const { return compare(other) == 0; }

    YxResult serializeAll(YxOutputStream* out) const;
    YxResult serializeType(YxOutputStream* out) const;
    YxResult serializeData(YxOutputStream* out) const;
    // Reads one complete value of any type (binary_reader.cpp).
    static YxObject createFromStream(YxInputStream* in, YxResult* result);
    // The same, refused with "Deserialize failure" once it would make more than maxValues
    // values (every value counts, each container, entry, key and null): what a reading of a
    // peer's input may cost in memory is then bounded by the caller, not by the peer.
    static YxObject createFromStream(YxInputStream* in, YxResult* result, uint32_t maxValues);

    YxString toString() const;
    YxResult appendToString(YxString& text) const;
    YxResult appendDataToString(YxString& text) const;
    void dump(YxWriter& writer) const;

    YxObjectData* getData() const { return data_; }

protected:
    YxObjectData* data_ = nullptr;
};

// Element comparison and hashing for containers of YxObject pointers.
int YxObjectComparatorFunction(const void* a, const void* b);
uint32_t YxObjectHashCodeFunction(const void* key);

namespace yx {

// The typed data behind a handle whose type the caller checked.
template <typename Data>
Data* dataOf(const YxObject& object)
{
    return static_cast<Data*>(object.getData());
}

}  // namespace yx
