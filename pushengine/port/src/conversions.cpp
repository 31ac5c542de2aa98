#include "yx/port/conversions.h"

#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "kwd/io/file.h"
#include "kwd/locales/locale.h"
#include "kwd/log.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"

namespace {

struct ResultRow {
    unsigned long kwd;
    YxResult yx;
};

constexpr ResultRow kResults[] = {
    {0x00000000, yx::kOk},
    {0xA000044E, 0xC004000E},  // Socket call already pending
    {0xA0000581, 0xC004000F},  // Hostname resolution failed
    {0xA0000642, 0xC0080004},  // File already exists
    {0xA0000643, 0xC0080003},  // File or directory not found
    {0xA000076C, 0xC0080007},  // Access denied
    {0xA0000775, yx::kInvalidParameter},
    {0xA000077D, yx::kInvalidParameter},
    {0xA0000785, yx::kInvalidParameter},
    {0xA00008FC, yx::kInvalidParameter},
    {0xA0000B60, yx::kInvalidParameter},
    {0xA0000C22, yx::kInvalidParameter},
    {0xA0000C23, yx::kInvalidParameter},
    {0xA0000C24, yx::kInvalidParameter},
    {0xA0000786, 0xC004000C},  // Socket error
    {0xA0000964, 0xC004000C},
    {0xA0000961, 0xC004000D},  // Net link established error
    {0xA00009C4, 0xC001000F},  // Already exists
    {0xA00009C5, yx::kNotFound},
    {0xA00009CA, 0xC0080002},  // End of file
    {0xA0000B5E, 0xC0080005},  // Disk full
    {0xA0000B61, yx::kFailed},
    {0xA0000CE4, yx::kFailed},
};

constexpr int64_t kPlatformEpoch = Kwd::Base::DateTime::kUnixEpochTicks;

YxTimeZoneRule ruleToYx(const Kwd::Locales::TimeRule& rule)
{
    YxTimeZoneRule out;
    out.month = static_cast<uint16_t>(rule.GetMonth());
    out.hour = static_cast<int16_t>(rule.GetHour());
    out.minute = static_cast<int16_t>(rule.GetMinute());
    if (rule.GetDayOfWeek() == 0) {
        out.weekday = -1;
        out.week = static_cast<uint16_t>(rule.GetDay());
        return out;
    }
    out.weekday = static_cast<int16_t>(rule.GetDayOfWeek() - 1);
    if (rule.GetWeek() == Kwd::Locales::TimeRule::LAST_WEEK)
        out.week = 5;
    else if (rule.GetWeek() > 0)  // the n-th weekday of the month
        out.week = static_cast<uint16_t>(rule.GetWeek());
    else if (rule.IsOnOrAfterDay())
        out.week = static_cast<uint16_t>((rule.GetDay() - 1) / 7 + 1);
    else
        out.week = static_cast<uint16_t>(rule.GetDay() / 7);
    return out;
}

Kwd::Locales::TimeRule ruleToKwd(const YxTimeZoneRule& rule)
{
    using Kwd::Locales::TimeRule;
    using Kwd::Locales::WALL_TIME;
    if (rule.weekday == -1)
        return TimeRule(rule.month, rule.week, rule.hour, rule.minute, WALL_TIME);
    if (rule.week == 5)
        return TimeRule(rule.month, TimeRule::LAST_WEEK, rule.weekday + 1, rule.hour, rule.minute, WALL_TIME);
    return TimeRule(rule.month, 7 * rule.week - 6, rule.weekday + 1, true, rule.hour, rule.minute, WALL_TIME);
}

// The first platform zone id with that standard offset, or the empty string.
Kwd::Base::String zoneIdForOffset(int rawOffset)
{
    Kwd::Locales::LocaleManager manager;
    const Kwd::result constructed = manager.Construct();
    if (IsFailed(constructed)) {
        AppLog("yxTimeZoneToKwdTimeZone() - LocaleManager::Construct failed (result(0x%lx, %s))", constructed,
               GetErrorMessage(constructed));
        return Kwd::Base::String();
    }
    std::unique_ptr<Kwd::Base::Collection::IList> ids(manager.GetAvailableTimeZonesN(rawOffset));
    if (!ids) {
        AppLog("yxTimeZoneToKwdTimeZone() - GetAvailableTimeZonesN failed (result(0x%lx, %s)).", Kwd::GetLastResult(),
               GetErrorMessage(Kwd::GetLastResult()));
        return Kwd::Base::String();
    }
    Kwd::Base::String id;
    for (int i = 0; i < ids->GetCount(); ++i)
        if (const auto* text = dynamic_cast<const Kwd::Base::String*>(ids->GetAt(i))) {
            id = *text;
            break;
        }
    ids->RemoveAll(true);
    return id;
}

}  // namespace

YxResult kwdResultToYxResult(unsigned long kwdResult)
{
    for (const ResultRow& row : kResults)
        if (row.kwd == kwdResult)
            return row.yx;
    AppLog("kwdResultToYxResult() received unexpected result(0x%lx)", kwdResult);
    return yx::kFailed;
}

YxString kwdStringToYxString(const Kwd::Base::String& text)
{
    const std::u16string& units = text.GetUnits();
    return YxString(units.data(), static_cast<int32_t>(units.size()));
}

Kwd::Base::String yxStringToKwdString(const YxString& text)
{
    if (text.isNull())
        return Kwd::Base::String();
    return Kwd::Base::String(std::u16string(text.c_str(), text.length()));
}

int64_t kwdDateTimeToYxMillis(const Kwd::Base::DateTime& time) { return time.GetTime().GetTicks() - kPlatformEpoch; }

YxDateTime kwdDateTimeToYxDateTime(const Kwd::Base::DateTime& time) { return YxDateTime(kwdDateTimeToYxMillis(time)); }

Kwd::Base::DateTime yxDateTimeToKwdDateTime(const YxDateTime& time)
{
    Kwd::Base::DateTime out;
    if (time.isNull())
        return out;
    const Kwd::result r = out.SetValue(Kwd::Base::TimeSpan(yx::addWrapping(time.getMillisValue(), kPlatformEpoch)));
    if (IsFailed(r)) {
        AppLog("yxDateTimeToKwdDateTime().SetValue returns %lu)", r);
        return Kwd::Base::DateTime();
    }
    return out;
}

YxTimeZone kwdTimeZoneToYxTimeZone(const Kwd::Locales::TimeZone& zone)
{
    YxTimeZoneFields fields;
    fields.bias = static_cast<int16_t>(-zone.GetRawOffset());
    const Kwd::Locales::TimeRule* starting = zone.GetDstStartingRule();
    const Kwd::Locales::TimeRule* ending = zone.GetDstEndingRule();
    if (zone.IsDstUsed() && starting && ending) {
        fields.daylightBias = static_cast<int16_t>(-zone.GetRawOffset() - zone.GetDstSavings());
        fields.standard = ruleToYx(*ending);
        fields.daylight = ruleToYx(*starting);
    }
    return YxTimeZone(fields);
}

Kwd::Locales::TimeZone yxTimeZoneToKwdTimeZone(const YxTimeZone& zone)
{
    const YxTimeZoneFields& f = zone.getTimeZoneInformation();
    AppLog("yxTimeZoneToKwdTimeZone - standardBias = %d, daylightBias = %d", f.bias, f.daylightBias);
    Kwd::Locales::TimeZone out(-f.bias, Kwd::Base::String());
    out.SetDstSavings(f.bias - f.daylightBias);
    if (f.standard.month != 0)
        out.SetDstEndingRule(ruleToKwd(f.standard));
    if (f.daylight.month != 0)
        out.SetDstStartingRule(ruleToKwd(f.daylight));
    const Kwd::Base::String id = zoneIdForOffset(-f.bias);
    if (id.GetLength() > 0) {
        out.SetId(id);
        AppLog("yxTimeZoneToKwdTimeZone - SetId %ls", id.GetPointer());
    }
    return out;
}

YxResult yxObjectToByteBuffer(const YxObject& object, Kwd::Base::ByteBuffer& buffer)
{
    YxDynamicBufferOutputStream out;
    const YxResult serialised = object.serializeAll(&out);
    if (yx::failed(serialised))
        return serialised;
    Kwd::result r = buffer.Construct(static_cast<int>(out.getLength()));
    if (!IsFailed(r) && out.getLength() > 0)
        r = buffer.SetArray(out.getBuffer(), 0, static_cast<int>(out.getLength()));
    buffer.Rewind();
    return kwdResultToYxResult(r);
}

YxResult byteBufferToYxObject(Kwd::Base::ByteBuffer& buffer, YxObject& object)
{
    YxMemoryBufferInputStream in(buffer.GetPointer(), static_cast<uint32_t>(buffer.GetLimit()));
    YxResult result = yx::kOk;
    object = YxObject::createFromStream(&in, &result);
    return result;
}

YxResult kwdByteBufferToYxBlob(const Kwd::Base::ByteBuffer& buffer, YxBlob& blob)
{
    const uint32_t size = static_cast<uint32_t>(buffer.GetLimit());
    YxBlob copy(buffer.GetPointer(), size);
    if (size > 0 && !copy.getData())
        return yx::kOutOfMemory;
    blob = copy;
    return yx::kOk;
}

YxResult yxBlobToKwdByteBuffer(const YxBlob& blob, Kwd::Base::ByteBuffer& buffer)
{
    const uint32_t size = blob.isNull() ? 0 : blob.getSize();
    Kwd::result r = buffer.Construct(static_cast<int>(size));
    if (!IsFailed(r) && size > 0)
        r = buffer.SetArray(blob.getData(), 0, static_cast<int>(size));
    buffer.Rewind();
    return kwdResultToYxResult(r);
}

YxString getRootMsgDirectory()
{
    if (Kwd::Io::File::IsFileExist(Kwd::Base::String("/User/Mass/Msg/Email")))
        return YxString(u"/User/Mass/Msg/Yx");
    if (Kwd::Io::File::IsFileExist(Kwd::Base::String("/User/Msg")))
        return YxString(u"/User/Msg/Yx");
    return YxString(u"/Home");
}
