#include "yx/base/timezone.h"

#include "yx/base/hash.h"
#include "yx/base/streams.h"
#include "yx/base/string.h"

namespace {

struct NamedZone {
    const char* name;
    YxTimeZoneFields fields;
};

// clang-format off
constexpr NamedZone kZones[YxTimeZoneData::kZoneCount] = {
    {"Afghanistan", {-270, {}, -330, {}}},
    {"Alaskan", {540, {11,1,0,2,0}, 480, {3,2,0,2,0}}},
    {"Arab", {-180, {}, -240, {}}},
    {"Arabian", {-240, {}, -300, {}}},
    {"Arabic", {-180, {10,1,0,4,0}, -240, {4,1,0,3,0}}},
    {"Atlantic", {240, {11,1,0,2,0}, 180, {3,2,0,2,0}}},
    {"AUS Central", {-570, {}, -630, {}}},
    {"AUS Eastern", {-600, {3,5,0,3,0}, -660, {10,5,0,2,0}}},
    {"Azerbaijan", {-240, {10,5,0,5,0}, -300, {3,5,0,4,0}}},
    {"Azores", {60, {10,5,0,3,0}, 0, {3,5,0,2,0}}},
    {"Canada Central", {360, {}, 300, {}}},
    {"Cape Verde", {60, {}, 0, {}}},
    {"Caucasus", {-240, {10,5,0,3,0}, -300, {3,5,0,2,0}}},
    {"Cen. Australia", {-570, {3,5,0,3,0}, -630, {10,5,0,2,0}}},
    {"Central America", {360, {}, 300, {}}},
    {"Central Asia", {-360, {}, -420, {}}},
    {"Central Brazilian", {240, {2,5,0,2,0}, 180, {11,1,0,2,0}}},
    {"Central Europe", {-60, {10,5,0,3,0}, -120, {3,5,0,2,0}}},
    {"Central European", {-60, {10,5,0,3,0}, -120, {3,5,0,2,0}}},
    {"Central Pacific", {-660, {}, -720, {}}},
    {"Central", {360, {11,1,0,2,0}, 300, {3,2,0,2,0}}},
    {"Central Standard Time (Mexico)", {360, {10,5,0,2,0}, 300, {4,1,0,2,0}}},
    {"China", {-480, {}, -540, {}}},
    {"Dateline", {720, {}, 660, {}}},
    {"E. Africa", {-180, {}, -240, {}}},
    {"E. Australia", {-600, {}, -660, {}}},
    {"E. Europe", {-120, {10,5,0,3,0}, -180, {3,5,0,2,0}}},
    {"E. South America", {180, {2,5,0,2,0}, 120, {11,1,0,2,0}}},
    {"Eastern", {300, {11,1,0,2,0}, 240, {3,2,0,2,0}}},
    {"Egypt", {-120, {9,5,4,23,59}, -180, {4,5,4,23,59}}},
    {"Ekaterinburg", {-300, {10,5,0,3,0}, -360, {3,5,0,2,0}}},
    {"Fiji", {-720, {}, -780, {}}},
    {"FLE", {-120, {10,5,0,4,0}, -180, {3,5,0,3,0}}},
    {"Georgian", {-180, {}, -240, {}}},
    {"GMT", {0, {10,5,0,2,0}, -60, {3,5,0,1,0}}},
    {"Greenland", {180, {10,5,0,2,0}, 120, {4,1,0,2,0}}},
    {"Greenwich", {0, {}, -60, {}}},
    {"GTB", {-120, {10,5,0,4,0}, -180, {3,5,0,3,0}}},
    {"Hawaiian", {600, {}, 540, {}}},
    {"India", {-330, {}, -390, {}}},
    {"Iran", {-210, {9,4,2,2,0}, -270, {3,1,0,2,0}}},
    {"Israel", {-120, {9,3,0,2,0}, -180, {3,5,5,2,0}}},
    {"Jordan", {-120, {9,5,5,1,0}, -180, {3,5,4,0,0}}},
    {"Korea", {-540, {}, -600, {}}},
    {"Mexico", {360, {10,5,0,2,0}, 300, {4,1,0,2,0}}},
    {"Mexico 2", {420, {10,5,0,2,0}, 360, {4,1,0,2,0}}},
    {"Mid-Atlantic", {120, {9,5,0,2,0}, 60, {3,5,0,2,0}}},
    {"Middle East", {-120, {10,5,6,23,59}, -180, {3,5,0,0,0}}},
    {"Montevideo", {180, {3,2,0,2,0}, 120, {10,1,0,2,0}}},
    {"Mountain", {420, {11,1,0,2,0}, 360, {3,2,0,2,0}}},
    {"Mountain Standard Time (Mexico)", {420, {10,5,0,2,0}, 360, {4,1,0,2,0}}},
    {"Myanmar", {-390, {}, -450, {}}},
    {"N. Central Asia", {-360, {10,5,0,3,0}, -420, {3,5,0,2,0}}},
    {"Namibia", {-120, {4,1,0,2,0}, -60, {9,1,0,2,0}}},
    {"Nepal", {-345, {}, -405, {}}},
    {"New Zealand", {-720, {3,3,0,3,0}, -780, {10,1,0,2,0}}},
    {"Newfoundland", {210, {10,5,0,2,0}, 150, {4,1,0,2,0}}},
    {"North Asia East", {-480, {10,5,0,3,0}, -540, {3,5,0,2,0}}},
    {"North Asia", {-420, {10,5,0,3,0}, -480, {3,5,0,2,0}}},
    {"Pacific SA", {240, {3,2,6,23,59}, 180, {10,2,6,23,59}}},
    {"Pacific", {480, {11,1,0,2,0}, 420, {3,2,0,2,0}}},
    {"Pacific Standard Time (Mexico)", {480, {10,5,0,2,0}, 420, {4,1,0,2,0}}},
    {"Romance", {-60, {10,5,0,3,0}, -120, {3,5,0,2,0}}},
    {"Russian", {-180, {10,5,0,3,0}, -240, {3,5,0,2,0}}},
    {"SA Eastern", {180, {}, 120, {}}},
    {"SA Pacific", {300, {}, 240, {}}},
    {"SA Western", {240, {}, 180, {}}},
    {"Samoa", {660, {}, 600, {}}},
    {"SE Asia", {-420, {}, -480, {}}},
    {"Singapore", {-480, {}, -540, {}}},
    {"South Africa", {-120, {}, -180, {}}},
    {"Sri Lanka", {-330, {}, -390, {}}},
    {"Taipei", {-480, {}, -540, {}}},
    {"Tasmania", {-600, {3,5,0,3,0}, -660, {10,1,0,2,0}}},
    {"Tokyo", {-540, {}, -600, {}}},
    {"Tonga", {-780, {}, -840, {}}},
    {"US Eastern", {300, {}, 240, {}}},
    {"US Mountain", {420, {}, 360, {}}},
    {"Vladivostok", {-600, {10,5,0,3,0}, -660, {3,5,0,2,0}}},
    {"W. Australia", {-480, {}, -540, {}}},
    {"W. Central Africa", {-60, {}, -120, {}}},
    {"W. Europe", {-60, {10,5,0,3,0}, -120, {3,5,0,2,0}}},
    {"West Asia", {-300, {}, -360, {}}},
    {"West Pacific", {-600, {}, -660, {}}},
    {"Yakutsk", {-540, {10,5,0,3,0}, -600, {3,5,0,2,0}}},
    {"Rio de Janeiro", {180, {2,3,0,0,0}, 120, {10,3,0,0,0}}},
};
// clang-format on

using yx::floorMod;

// The instant of a rule's transition in the given year and month, found from an instant t of
// that month (its day and day of week place the weekdays).
int64_t transitionInstant(const YxTimeZoneRule& rule, const YxDateComponents& t)
{
    int64_t day;
    if (rule.weekday >= 0 && rule.weekday <= 6) {
        day = 7 * int64_t{rule.week} + floorMod(rule.weekday + t.day - t.dayOfWeek + 6, 7) - 6;
        if (day > YxDateTimeData::daysInMonth(t.month, t.year))
            day -= 7;
    } else {
        day = rule.week;
    }
    return YxDateTimeData::millisFromComponents(t.year, t.month, static_cast<int32_t>(day), rule.hour, rule.minute, 0,
                                                0);
}

const char* const kOrdinals[] = {"1st", "2nd", "3rd", "4th", "last"};
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void appendOffset(YxString& text, int16_t bias)
{
    const int32_t magnitude = bias < 0 ? -bias : bias;
    text.formatAppend(u"%c%d:%02d", bias <= 0 ? '+' : '-', magnitude / 60, magnitude % 60);
}

void appendRule(YxString& text, const YxTimeZoneRule& rule)
{
    const char* month = rule.month >= 1 && rule.month <= 12 ? kMonths[rule.month - 1] : "?";
    if (rule.weekday >= 0 && rule.weekday <= 6 && rule.week >= 1 && rule.week <= 5)
        text.formatAppend(u"%hs %hs of %hs %d:%02d", kOrdinals[rule.week - 1], kWeekdays[rule.weekday], month,
                          rule.hour, rule.minute);
    else
        text.formatAppend(u"%hs %d %d:%02d", month, rule.week, rule.hour, rule.minute);
}

// The twelve fields in their order, as the wire and the hash take them.
void fieldsInOrder(const YxTimeZoneFields& f, uint16_t out[12])
{
    const int32_t values[12] = {f.bias,          f.standard.month,   f.standard.week, f.standard.weekday,
                                f.standard.hour, f.standard.minute,  f.daylightBias,  f.daylight.month,
                                f.daylight.week, f.daylight.weekday, f.daylight.hour, f.daylight.minute};
    for (int i = 0; i < 12; ++i)
        out[i] = static_cast<uint16_t>(values[i]);
}

// The twelve fields as 24 bytes, each in the given byte order: big-endian on the wire,
// the memory order of the phone (little-endian) for the hash.
void fieldBytes(const YxTimeZoneFields& f, bool bigEndian, unsigned char out[24])
{
    uint16_t values[12];
    fieldsInOrder(f, values);
    for (int i = 0; i < 12; ++i) {
        out[2 * i + (bigEndian ? 1 : 0)] = static_cast<unsigned char>(values[i]);
        out[2 * i + (bigEndian ? 0 : 1)] = static_cast<unsigned char>(values[i] >> 8);
    }
}

}  // namespace

YxTimeZoneData::YxTimeZoneData(int32_t index)
{
    if (index >= 0 && index < kZoneCount)
        fields = kZones[index].fields;
}

bool YxTimeZoneData::isInDaylightSaving(int64_t millis) const
{
    const uint16_t s = fields.standard.month, d = fields.daylight.month;
    if (s == 0 || s == d)
        return false;
    const YxDateComponents t = YxDateTimeData(millis).components();
    const int32_t m = t.month;
    if (m == d)
        return compareAbsoluteDate(millis) >= 0;
    if (m == s)
        return compareAbsoluteDate(millis) < 0;
    return d > s ? (m > d || m < s) : (m > d && m < s);
}

int32_t YxTimeZoneData::compareAbsoluteDate(int64_t millis) const
{
    const YxDateComponents t = YxDateTimeData(millis).components();
    const YxTimeZoneRule& rule = t.month == fields.standard.month ? fields.standard : fields.daylight;
    const int64_t instant = transitionInstant(rule, t);
    return millis < instant ? -1 : millis > instant ? 1 : 0;
}

int64_t YxTimeZoneData::convertFromUTC(int64_t utc) const
{
    const int64_t standard = yx::addWrapping(utc, -int64_t{fields.bias} * 60000);
    const int64_t inDaylight = yx::addWrapping(utc, -int64_t{fields.daylightBias} * 60000);
    return isInDaylightSaving(inDaylight) && isInDaylightSaving(standard) ? inDaylight : standard;
}

int64_t YxTimeZoneData::convertToUTC(int64_t local) const
{
    const int64_t shifted = yx::addWrapping(local, (int64_t{fields.daylightBias} - fields.bias) * 60000);
    const int64_t offset = isInDaylightSaving(local) && isInDaylightSaving(shifted) ? fields.daylightBias : fields.bias;
    return yx::addWrapping(local, offset * 60000);
}

void YxTimeZoneData::getTimeZoneInformation(int16_t* bias, uint16_t* standardMonth, uint16_t* standardWeek,
                                            int16_t* standardWeekday, int16_t* standardHour, int16_t* standardMinute,
                                            int16_t* daylightBias, uint16_t* daylightMonth, uint16_t* daylightWeek,
                                            int16_t* daylightWeekday, int16_t* daylightHour,
                                            int16_t* daylightMinute) const
{
    auto put = [](auto* out, auto v) {
        if (out)
            *out = v;
    };
    put(bias, fields.bias);
    put(standardMonth, fields.standard.month);
    put(standardWeek, fields.standard.week);
    put(standardWeekday, fields.standard.weekday);
    put(standardHour, fields.standard.hour);
    put(standardMinute, fields.standard.minute);
    put(daylightBias, fields.daylightBias);
    put(daylightMonth, fields.daylight.month);
    put(daylightWeek, fields.daylight.week);
    put(daylightWeekday, fields.daylight.weekday);
    put(daylightHour, fields.daylight.hour);
    put(daylightMinute, fields.daylight.minute);
}

uint32_t YxTimeZoneData::getHash() const
{
    unsigned char bytes[24];
    fieldBytes(fields, false, bytes);
    return YxsuperFastHash(bytes, sizeof bytes);
}

int32_t YxTimeZoneData::compare(const YxObjectData* other) const
{
    const YxTimeZoneFields& theirs = static_cast<const YxTimeZoneData*>(other)->fields;
    if (fields.daylightBias != theirs.daylightBias)
        return fields.daylightBias - theirs.daylightBias;
    uint16_t a[12], b[12];
    fieldsInOrder(fields, a);
    fieldsInOrder(theirs, b);
    for (int i = 0; i < 12; ++i)
        if (a[i] != b[i])
            return 1;
    return 0;
}

YxResult YxTimeZoneData::serializeData(YxOutputStream* out) const
{
    unsigned char bytes[24];
    fieldBytes(fields, true, bytes);
    return out->write(bytes, sizeof bytes);
}

YxResult YxTimeZoneData::appendDataToString(YxString& text) const
{
    text.append(u"UTC ");
    appendOffset(text, fields.bias);
    const uint16_t s = fields.standard.month;
    if (s < 1 || s > 12)
        return yx::kOk;
    text.append(u" / ");
    appendOffset(text, fields.daylightBias);
    text.append(u" (from ");
    appendRule(text, fields.daylight);
    text.append(u" to ");
    appendRule(text, fields.standard);
    text.append(u")");
    return yx::kOk;
}

void YxTimeZoneData::dump(YxWriter& writer) const
{
    uint16_t values[12];
    fieldsInOrder(fields, values);
    writer.beginElement("timezone");
    for (uint16_t v : values)
        writer.writeShort(static_cast<int16_t>(v));
    writer.endElement();
}

YxTimeZone YxTimeZone::getTimeZoneByName(const char* name)
{
    if (!name)
        return YxTimeZone();
    for (int32_t i = 0; i < YxTimeZoneData::kZoneCount; ++i)
        if (qxv_stricmp(kZones[i].name, name) == 0)
            return YxTimeZone(i);
    return YxTimeZone();
}

const char* YxTimeZone::getTimeZoneName(int32_t index)
{
    return index >= 0 && index < YxTimeZoneData::kZoneCount ? kZones[index].name : nullptr;
}

YxTimeZone::YxTimeZone(int16_t bias, uint16_t standardMonth, uint16_t standardWeek, int16_t standardWeekday,
                       int16_t standardHour, int16_t standardMinute, int16_t daylightBias, uint16_t daylightMonth,
                       uint16_t daylightWeek, int16_t daylightWeekday, int16_t daylightHour, int16_t daylightMinute)
    : YxTimeZone(YxTimeZoneFields{bias,
                                  {standardMonth, standardWeek, standardWeekday, standardHour, standardMinute},
                                  daylightBias,
                                  {daylightMonth, daylightWeek, daylightWeekday, daylightHour, daylightMinute}})
{}

YxDateTime yx::wallClockTime(const YxDateTime& utc)
{
    const YxTimeZone zone = YxTimeZone::getCurrentTimeZone();
    return zone.isNull() || utc.isNull() ? utc : zone.convertFromUTC(utc);
}
