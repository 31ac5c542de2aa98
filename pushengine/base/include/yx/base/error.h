// The error value passed between components and to local clients: a signed code, a result
// code, an optional description and an optional nested error.
#pragma once

#include "yx/base/object.h"
#include "yx/base/string.h"

class YxError;

class YxErrorData : public YxObjectData {
public:
    YxErrorData(int32_t code, YxResult result, const YxString& description, const YxObject& nested);
    YxObjectData* clone() const override;
    YxObjectType getType() const override { return YX_TYPE_ERROR; }
    uint8_t getSerialType() const override { return 12; }
    uint32_t getHash() const override { return 0; }
    int32_t compare(const YxObjectData* other) const override;
    YxResult serializeData(YxOutputStream* out) const override;
    YxResult appendDataToString(YxString& text) const override;
    void dump(YxWriter& writer) const override;

    int32_t code;
    YxResult result;
    YxString description;  // may be null
    YxObject nested;       // a YxError or null
};

class YxError : public YxObject {
public:
    YxError() = default;
    explicit YxError(int32_t code);
    YxError(int32_t code, YxResult result);
    YxError(int32_t code, const YxString& description);
    YxError(int32_t code, const YxError& nested);
    YxError(int32_t code, YxResult result, const YxString& description);
    YxError(int32_t code, YxResult result, const YxError& nested);
    YxError(int32_t code, const YxString& description, const YxError& nested);
    YxError(int32_t code, YxResult result, const YxString& description, const YxError& nested);
    explicit YxError(const YxObject& other) : YxObject(other) {}
    explicit YxError(YxErrorData* adopted) : YxObject(adopted) {}

    static YxError ok();
    // The description is the formatted text followed by " [Err = <name of the result>]".
    static YxError create(int32_t code, YxResult result, const char16_t* format, ...);
    static YxError createFromDataStream(YxInputStream* in, YxResult* result);

    int32_t getCode() const { return error()->code; }
    YxResult getResult() const { return error()->result; }
    YxString getDescription() const { return error()->description; }
    YxError getNestedError() const { return YxError(error()->nested); }

private:
    YxErrorData* error() const { return yx::dataOf<YxErrorData>(*this); }
};
