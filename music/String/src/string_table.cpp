#include "music/string/string_table.h"

#include <tinyxml.h>

#include <array>
#include <cstdio>
#include <memory>

#include "kwd/base/numbers.h"
#include "kwd/io/file.h"
#include "kwd/io/file_attributes.h"
#include "kwd/locales/time_zone.h"
#include "kwd/system/info.h"
#include "kwd/system/system_time.h"
#include "music/util/log.h"

using Kwd::Base::String;

namespace {

constexpr const char* kStringTableTag = "StringTable";
constexpr const char* kRoot = "/Res/String/";

// The country whose dates are written numerically, year first.
constexpr const char* kNumericDateCountry = "KR";

bool IsUsableFile(const String& path)
{
    Kwd::Io::FileAttributes attributes;
    return !IsFailed(Kwd::Io::File::GetAttributes(path, attributes)) && attributes.GetFileSize() > 0;
}

// Every "&" taken literally: the files hold no entities.
std::string EscapeAmpersands(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == '&') {
            out += "amp;";
        }
    }
    return out;
}

bool IsValidUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto c = static_cast<unsigned char>(bytes[i]);
        int follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (follow < 0 || (follow == 1 && c < 0xC2) || i + static_cast<std::size_t>(follow) >= bytes.size()) {
            return false;
        }
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= bytes.size() || (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

// The whole file, or nothing when it cannot be read.
bool ReadWholeFile(const String& path, std::string& bytes)
{
    Kwd::Io::FileAttributes attributes;
    Kwd::Io::File file;
    if (IsFailed(file.Construct(path, String("r"))) || IsFailed(Kwd::Io::File::GetAttributes(path, attributes)) ||
        attributes.GetFileSize() <= 0) {
        return false;
    }
    bytes.assign(static_cast<std::size_t>(attributes.GetFileSize()), '\0');
    int read = file.Read(bytes.data(), static_cast<int>(bytes.size()));
    if (read <= 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(read));
    return true;
}

String Formatted(const char* format, int a, int b = 0, int c = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b, c);
    return String(text);
}

// Wall-clock time in the phone's zone of an instant; 0 or less is now.
Kwd::Base::DateTime LocalTime(long long milliseconds)
{
    Kwd::Base::DateTime when;
    if (milliseconds > 0) {
        when.SetValue(1970, 1, 1);
        when.AddMilliseconds(milliseconds);
        Kwd::Locales::LocaleManager locales;
        locales.Construct();
        return locales.GetSystemTimeZone().UtcTimeToWallTime(when);
    }
    Kwd::System::SystemTime::GetCurrentTime(Kwd::Locales::WALL_TIME, when);
    return when;
}

long long ParseMilliseconds(const String& text)
{
    long long value = 0;
    return IsFailed(Kwd::Base::LongLong::Parse(text, value)) ? 0 : value;
}

}  // namespace

StringTable* StringTable::ms_this = nullptr;
const String StringTable::STR_NULL;
const String StringTable::STR_SPACE(" ");
const String StringTable::STR_COMMA(",");

bool StringTable::Create()
{
    if (ms_this != nullptr) {
        return false;
    }
    ms_this = new StringTable();
    return true;
}

void StringTable::Destroy()
{
    delete ms_this;
    ms_this = nullptr;
}

StringTable::StringTable()
{
    Kwd::Locales::LocaleManager locales;
    locales.Construct();
    m_Locale = locales.GetSystemLocale();
    LoadStringTable();
}

String StringTable::GetStringFilePath() const
{
    String language = m_Locale.GetLanguageCodeString();
    String country = m_Locale.GetCountryCodeString();
    MUSIC_LOG(LOGTYPE_INFO, kStringTableTag, "Locale - language : %ls %ls, country : %ls", language.GetPointer(),
              language.GetPointer(), country.GetPointer());
    std::array<String, 2> localised;
    localised[0] = String(kRoot);
    localised[0].Append("values-");
    localised[0].Append(language);
    localised[1] = localised[0];
    localised[0].Append("-r");
    localised[0].Append(country);
    for (String folder : localised) {
        folder.Append("/strings.xml");
        if (IsUsableFile(folder)) {
            MUSIC_LOG(LOGTYPE_INFO, kStringTableTag, "Use language string( %ls ).", folder.GetPointer());
            return folder;
        }
    }
    String english(kRoot);
    english.Append("values-en/strings.xml");
    if (IsUsableFile(english)) {
        MUSIC_LOG(LOGTYPE_INFO, kStringTableTag, "Language code not found. Use default language string( %ls ).",
                  english.GetPointer());
        return english;
    }
    MUSIC_LOG(LOGTYPE_INFO, kStringTableTag, "Language code not found. Use default language ( %ls ).", L"values");
    String fallback(kRoot);
    fallback.Append("values/strings.xml");
    return fallback;
}

void StringTable::LoadStringTable()
{
    m_StringMap.clear();
    String path = GetStringFilePath();
    std::string bytes;
    if (!ReadWholeFile(path, bytes) || !IsValidUtf8(bytes)) {
        MUSIC_LOG(LOGTYPE_ERROR, kStringTableTag, "Failed to load string table (%ls).", path.GetPointer());
        return;
    }
    TiXmlDocument document;
    document.Parse(EscapeAmpersands(bytes).c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement* root = document.RootElement();
    if (root == nullptr || std::string(root->Value()) != "resources") {
        return;
    }
    for (TiXmlElement* entry = root->FirstChildElement(); entry != nullptr; entry = entry->NextSiblingElement()) {
        const char* name = entry->Attribute("name");
        const char* content = entry->GetText();
        String text(content != nullptr ? content : "");
        MUSIC_LOG(LOGTYPE_DETAIL, kStringTableTag, "Add StringTable ( %ls, %ls )",
                  String(name != nullptr ? name : "").GetPointer(), text.GetPointer());
        text.Replace(String("\\n"), String("\n"));
        text.Replace(String("%s"), String("%ls"));
        // The first text of an id holds.
        m_StringMap.emplace(name != nullptr ? name : "", text);
    }
    MUSIC_LOG(LOGTYPE_INFO, kStringTableTag, "String table loading completed.");
}

String StringTable::Text(const wchar_t* id) { return ms_this != nullptr ? ms_this->GetString(String(id)) : String(id); }

String StringTable::GetString(const String& id) const
{
    auto found = m_StringMap.find(id.ToUtf8());
    return found != m_StringMap.end() ? found->second : String();
}

String StringTable::GetGenreString(GenreType genre) const
{
    static constexpr std::array<const char*, 18> kIds = {"STR_GENRE_POP",
                                                         "STR_GENRE_ROCK",
                                                         "STR_GENRE_INDIE_ALTERNATIVE",
                                                         "STR_GENRE_ELECTRONICA",
                                                         "STR_GENRE_DANCE",
                                                         "STR_GENRE_JAZZ",
                                                         "STR_GENRE_HIP_HOP",
                                                         "STR_GENRE_COMEDY",
                                                         "STR_GENRE_BLUES",
                                                         "STR_GENRE_RANDB_SOUL",
                                                         "STR_GENRE_METAL_AND_HARD_ROCK",
                                                         "STR_GENRE_WORLD",
                                                         "STR_GENRE_FOLK",
                                                         "STR_GENRE_REGGAE",
                                                         "STR_GENRE_SOUNDTRACKS",
                                                         "STR_GENRE_COMPILATIONS",
                                                         "STR_GENRE_NEW_AGE",
                                                         "STR_GENRE_CLASSIC"};
    return genre < kIds.size() ? GetString(String(kIds[genre])) : String();
}

String StringTable::GetMonthSmallText(int month) const
{
    static constexpr std::array<const char*, 12> kIds = {"STR_JAN", "STR_FEB", "STR_MAR", "STR_APR",
                                                         "STR_MAY", "STR_JUN", "STR_JUL", "STR_AUG",
                                                         "STR_SEP", "STR_OCT", "STR_NOV", "STR_DEC"};
    return month >= 1 && month <= 12 ? GetString(String(kIds[static_cast<std::size_t>(month - 1)])) : String();
}

String StringTable::GetDateFormatText(int year, int month, int day) const
{
    if (m_Locale.GetCountryCodeString() == String(kNumericDateCountry)) {
        return Formatted("%04d.%02d.%02d", year, month, day);
    }
    String setting;
    Kwd::System::SettingInfo::GetValue(String("DateFormat"), setting);
    String monthText = GetMonthSmallText(month);
    String text;
    if (setting == String("MMM/DD/YYYY")) {
        text = monthText;
        text.Append(Formatted(" %02d %04d", day, year));
    } else if (setting == String("YYYY/MMM/DD")) {
        text = Formatted("%04d ", year);
        text.Append(monthText);
        text.Append(Formatted(" %02d", day));
    } else if (setting == String("YYYY/DD/MMM")) {
        text = Formatted("%04d %02d ", year, day);
        text.Append(monthText);
    } else {
        text = Formatted("%02d ", day);
        text.Append(monthText);
        text.Append(Formatted(" %04d", year));
    }
    return text;
}

String StringTable::GetTimeFormatText(int hour, int minute) const
{
    bool twentyFour = false;
    Kwd::System::SettingInfo::GetValue(String("TimeFormat"), twentyFour);
    if (twentyFour) {
        return Formatted("%02d:%02d", hour, minute);
    }
    String text = GetString(String(hour >= 12 && hour <= 23 ? "STR_PM" : "STR_AM"));
    int shown = hour == 24 ? 0 : hour > 12 ? hour - 12 : hour;
    text.Append(" ");
    text.Append(Formatted("%02d:%02d ", shown, minute));
    return text;
}

String StringTable::GetTimeText(long long milliseconds) const
{
    Kwd::Base::DateTime when = LocalTime(milliseconds);
    return GetTimeFormatText(when.GetHour(), when.GetMinute());
}

String StringTable::GetTimeText(const String& milliseconds) const
{
    return GetTimeText(ParseMilliseconds(milliseconds));
}

String StringTable::GetDateTimeText(long long milliseconds) const
{
    Kwd::Base::DateTime when = LocalTime(milliseconds);
    String text = GetDateFormatText(when.GetYear(), when.GetMonth(), when.GetDay());
    text.Append(STR_SPACE);
    text.Append(GetTimeFormatText(when.GetHour(), when.GetMinute()));
    return text;
}

String StringTable::GetDateTimeText(const String& milliseconds) const
{
    return GetDateTimeText(ParseMilliseconds(milliseconds));
}

bool StringTable::IsToday(long long milliseconds) const
{
    Kwd::Base::DateTime when = LocalTime(milliseconds);
    Kwd::Base::DateTime now = LocalTime(0);
    return when.GetYear() == now.GetYear() && when.GetMonth() == now.GetMonth() && when.GetDay() == now.GetDay();
}

bool StringTable::IsToday(const String& milliseconds) const { return IsToday(ParseMilliseconds(milliseconds)); }
