#pragma once

#include <string>
#include <unordered_map>

#include "kwd/base/string.h"
#include "kwd/locales/locale.h"
#include "music/request/request_manager.h"

// Every text the music app shows, by id ("STR_OK"), in the phone's language: loaded once at
// start from "/Res/String/values-xx-rYY/strings.xml" or its fall-backs; also the genre,
// month, date and time texts.
class StringTable {
public:
    static StringTable* ms_this;
    static const Kwd::Base::String STR_NULL;
    static const Kwd::Base::String STR_SPACE;
    static const Kwd::Base::String STR_COMMA;

    static bool Create();
    static void Destroy();
    virtual ~StringTable() = default;

    // The text of `id`; empty when the id is unknown or nothing was loaded.
    Kwd::Base::String GetString(const Kwd::Base::String& id) const;
    // The current table's text of `id`; the id itself while no table exists.
    static Kwd::Base::String Text(const wchar_t* id);
    Kwd::Base::String GetGenreString(GenreType genre) const;
    Kwd::Base::String GetMonthSmallText(int month) const;
    Kwd::Base::String GetDateFormatText(int year, int month, int day) const;
    Kwd::Base::String GetTimeFormatText(int hour, int minute) const;
    // Instants in milliseconds since 1970 UTC, shown in the phone's zone; 0 or less is now.
    Kwd::Base::String GetTimeText(long long milliseconds) const;
    Kwd::Base::String GetTimeText(const Kwd::Base::String& milliseconds) const;
    Kwd::Base::String GetDateTimeText(long long milliseconds) const;
    Kwd::Base::String GetDateTimeText(const Kwd::Base::String& milliseconds) const;
    bool IsToday(long long milliseconds) const;
    bool IsToday(const Kwd::Base::String& milliseconds) const;

    // The file the table is read from, chosen by the locale (public for the tests).
    Kwd::Base::String GetStringFilePath() const;

private:
    StringTable();
    void LoadStringTable();

    Kwd::Locales::Locale m_Locale;
    std::unordered_map<std::string, Kwd::Base::String> m_StringMap;
};
