// Byte arrays: the blob (fixed size) and the buffer (a blob that grows; its size is what is
// used). Both are compatible with either type, so equal bytes are equal values.
#pragma once

#include "yx/base/object.h"

class YxBlobData : public YxObjectData {
public:
    YxBlobData() = default;
    ~YxBlobData() override;
    // Null bytes with a size mean the storage could not be had: callers check hasStorage.
    explicit YxBlobData(uint32_t length);
    YxBlobData(const unsigned char* from, uint32_t length);
    bool hasStorage() const { return bytes || size == 0; }
    // A blob of a copy of n bytes kept in the data's own block; null when memory runs out.
    static YxBlobData* withCopyOf(const unsigned char* from, uint32_t n);

    YxObjectData* clone() const override;
    YxObjectType getType() const override { return YX_TYPE_BLOB; }
    uint8_t getSerialType() const override { return 8; }
    bool isCompatibleType(YxObjectType type) const override { return type == YX_TYPE_BLOB || type == YX_TYPE_BUFFER; }
    uint32_t getHash() const override;
    int32_t compare(const YxObjectData* other) const override;
    YxResult serializeData(YxOutputStream* out) const override;
    YxResult appendDataToString(YxString& text) const override;
    void dump(YxWriter& writer) const override;
    virtual uint32_t getSize() const { return size; }

    unsigned char* bytes = nullptr;
    uint32_t size = 0;  // for a buffer: its capacity
};

class YxBufferData : public YxBlobData {
public:
    explicit YxBufferData(uint32_t capacity) : YxBlobData(capacity) {}
    YxBufferData(const unsigned char* from, uint32_t length) : YxBlobData(from, length), used(length) {}
    YxObjectData* clone() const override;
    YxObjectType getType() const override { return YX_TYPE_BUFFER; }
    uint32_t getSize() const override { return used; }

    uint32_t used = 0;
};

class YxBlob : public YxObject {
public:
    YxBlob() = default;
    explicit YxBlob(uint32_t size);
    YxBlob(const unsigned char* bytes, uint32_t size);
    explicit YxBlob(const YxObject& other) : YxObject(other) {}

    const unsigned char* getData() const;
    unsigned char* getData();
    uint32_t getSize() const;
    // Decodes Base64 text; undecodable characters are skipped, never an error.
    static YxBlob createFromBase64(const YxString& text);
    static YxBlob createFromDataStream(YxInputStream* in, YxResult* result);
    // Wraps data that a reader or a constructor made.
    explicit YxBlob(YxBlobData* adopted) : YxObject(adopted) {}
};

class YxBuffer : public YxBlob {
public:
    YxBuffer() = default;
    explicit YxBuffer(uint32_t capacity);
    YxBuffer(const unsigned char* bytes, uint32_t length);
    explicit YxBuffer(const YxObject& other) : YxBlob(other) {}

    YxResult ensureCapacity(uint32_t capacity);
    YxResult append(const unsigned char* bytes, uint32_t count);
    YxResult append(const YxBlob& blob);
    YxResult appendRepeatedBytes(unsigned char value, uint32_t count);
    uint32_t getCapacity() const;

private:
    YxBufferData* buffer() const { return yx::dataOf<YxBufferData>(*this); }
};
