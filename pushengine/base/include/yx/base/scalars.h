// Booleans and the three integer widths.
#pragma once

#include "yx/base/object.h"

class YxBooleanData : public YxObjectData {
public:
    explicit YxBooleanData(bool v) : value(v) {}
    YxObjectData* clone() const override { return new YxBooleanData(value); }
    YxObjectType getType() const override { return YX_TYPE_BOOLEAN; }
    uint8_t getSerialType() const override { return value ? 1 : 2; }
    uint32_t getHash() const override { return value ? 1 : 0; }
    int32_t compare(const YxObjectData* other) const override;
    YxResult serializeData(YxOutputStream*) const override { return yx::kOk; }
    YxResult appendDataToString(YxString& text) const override;
    void dump(YxWriter& writer) const override;

    bool value;
};

// Shorts, integers and longs: compared as signed numbers, hashed over their little-endian bytes.
template <typename V, YxObjectType kType, uint8_t kSerialType>
class YxIntegralData : public YxObjectData {
public:
    explicit YxIntegralData(V v) : value(v) {}
    YxObjectType getType() const override { return kType; }
    uint8_t getSerialType() const override { return kSerialType; }
    uint32_t getHash() const override;
    int32_t compare(const YxObjectData* other) const override
    {
        const V theirs = static_cast<const YxIntegralData*>(other)->value;
        return value < theirs ? -1 : value > theirs ? 1 : 0;
    }
    YxResult serializeData(YxOutputStream* out) const override;
    YxResult appendDataToString(YxString& text) const override;
    void dump(YxWriter& writer) const override;

    V value;
};

class YxShortData : public YxIntegralData<int16_t, YX_TYPE_SHORT, 3> {
public:
    using YxIntegralData::YxIntegralData;
    YxObjectData* clone() const override { return new YxShortData(value); }
};

class YxIntegerData : public YxIntegralData<int32_t, YX_TYPE_INTEGER, 4> {
public:
    using YxIntegralData::YxIntegralData;
    YxObjectData* clone() const override { return new YxIntegerData(value); }
};

class YxLongData : public YxIntegralData<int64_t, YX_TYPE_LONG, 5> {
public:
    using YxIntegralData::YxIntegralData;
    YxLongData(int32_t high, uint32_t low)
        : YxIntegralData(static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | low))
    {}
    YxObjectData* clone() const override { return new YxLongData(value); }
};

class YxBoolean : public YxObject {
public:
    YxBoolean() = default;
    explicit YxBoolean(bool value) : YxObject(new YxBooleanData(value)) {}
    explicit YxBoolean(const YxObject& other) : YxObject(other) {}
    bool getValue() const { return yx::dataOf<YxBooleanData>(*this)->value; }
    // A handle on the one true or false that readers share: a boolean's data never changes.
    static YxBoolean shared(bool value);
};

class YxShort : public YxObject {
public:
    YxShort() = default;
    explicit YxShort(int16_t value) : YxObject(new YxShortData(value)) {}
    explicit YxShort(const YxObject& other) : YxObject(other) {}
    int16_t getValue() const { return yx::dataOf<YxShortData>(*this)->value; }
    static YxShort createFromDataStream(YxInputStream* in, YxResult* result);
};

class YxInteger : public YxObject {
public:
    YxInteger() = default;
    explicit YxInteger(int32_t value) : YxObject(new YxIntegerData(value)) {}
    explicit YxInteger(const YxObject& other) : YxObject(other) {}
    int32_t getValue() const { return yx::dataOf<YxIntegerData>(*this)->value; }
    static YxInteger createFromDataStream(YxInputStream* in, YxResult* result);
};

class YxLong : public YxObject {
public:
    YxLong() = default;
    explicit YxLong(int64_t value) : YxObject(new YxLongData(value)) {}
    YxLong(int32_t high, uint32_t low) : YxObject(new YxLongData(high, low)) {}
    explicit YxLong(const YxObject& other) : YxObject(other) {}
    int64_t getValue() const { return yx::dataOf<YxLongData>(*this)->value; }
    static YxLong createFromDataStream(YxInputStream* in, YxResult* result);
};
