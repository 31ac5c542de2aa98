#include "yx/base/error.h"

#include "yx/base/error_string.h"
#include "yx/base/format.h"
#include "yx/base/streams.h"

namespace {

// "OK" for code 0; else the nested error's result, or "Failed".
YxResult resultByRule(int32_t code, const YxObject& nested)
{
    if (code == 0)
        return yx::kOk;
    return nested.isNull() ? yx::kFailed : yx::dataOf<YxErrorData>(nested)->result;
}

const YxString& noDescription()
{
    static const YxString none{YxObject()};
    return none;
}

}  // namespace

YxErrorData::YxErrorData(int32_t errorCode, YxResult resultCode, const YxString& text, const YxObject& nestedError)
    : code(errorCode), result(resultCode), description(text), nested(nestedError)
{}

YxObjectData* YxErrorData::clone() const { return new YxErrorData(code, result, description, nested); }

int32_t YxErrorData::compare(const YxObjectData* other) const
{
    return static_cast<int32_t>(static_cast<uint32_t>(code) -
                                static_cast<uint32_t>(static_cast<const YxErrorData*>(other)->code));
}

YxResult YxErrorData::serializeData(YxOutputStream* out) const
{
    YxResult r = out->writeInt(code);
    if (yx::succeeded(r))
        r = out->writeInt(result);
    if (yx::succeeded(r))
        r = description.serializeAll(out);
    if (yx::succeeded(r))
        r = nested.serializeAll(out);
    return r;
}

YxResult YxErrorData::appendDataToString(YxString& text) const
{
    text.formatAppend(u"{Error(code=%ld, result=%#x", code, result);
    if (!description.isNull())
        text.formatAppend(u", description='%ws'", description.c_str());
    if (!nested.isNull()) {
        text.append(u", nested='");
        nested.appendToString(text);
        text.append(u'\'');
    }
    text.append(u")}");
    return yx::kOk;
}

void YxErrorData::dump(YxWriter& writer) const
{
    writer.beginElement("error");
    writer.beginElement("code");
    writer.writeInteger(code);
    writer.endElement();
    writer.beginElement("result");
    writer.writeInteger(static_cast<int32_t>(result));
    writer.endElement();
    if (!description.isNull()) {
        writer.beginElement("description");
        writer.writeString(description);
        writer.endElement();
    }
    if (!nested.isNull()) {
        writer.beginElement("nested");
        nested.dump(writer);
        writer.endElement();
    }
    writer.endElement();
}

YxError::YxError(int32_t code) : YxError(code, resultByRule(code, YxObject()), noDescription(), YxError()) {}
YxError::YxError(int32_t code, YxResult result) : YxError(code, result, noDescription(), YxError()) {}
YxError::YxError(int32_t code, const YxString& description)
    : YxError(code, resultByRule(code, YxObject()), description, YxError())
{}
YxError::YxError(int32_t code, const YxError& nested)
    : YxError(code, resultByRule(code, nested), noDescription(), nested)
{}
YxError::YxError(int32_t code, YxResult result, const YxString& description)
    : YxError(code, result, description, YxError())
{}
YxError::YxError(int32_t code, YxResult result, const YxError& nested) : YxError(code, result, noDescription(), nested)
{}
YxError::YxError(int32_t code, const YxString& description, const YxError& nested)
    : YxError(code, resultByRule(code, nested), description, nested)
{}
YxError::YxError(int32_t code, YxResult result, const YxString& description, const YxError& nested)
    : YxObject(new YxErrorData(code, result, description, nested))
{}

YxError YxError::ok() { return YxError(0, yx::kOk); }

YxError YxError::create(int32_t code, YxResult result, const char16_t* format, ...)
{
    YxString description;
    if (format) {
        va_list args;
        va_start(args, format);
        description.formatva(format, args);
        va_end(args);
    }
    description.formatAppend(u" [Err = %hs]", getYxErrorString(result).c_str());
    return YxError(code, result, description);
}
