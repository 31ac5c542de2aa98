// The one process-wide locale of the spreadsheet engine, built for language "en" and
// country "US" with the fixed date pattern "yyyy-MM-dd" and time pattern "a h:mm":
// separators, currency, date order, month and day names, error texts, the 64 built-in
// number formats, and the text sort order.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "sheetmodel/xls_obj.h"

class xlsLocal;

class xlsLocalInfo : public xlsBaseObj {
public:
    static constexpr int kBuiltInFormats = 64;
    enum DateOrder : int16_t { kMonthDayYear = 0, kDayMonthYear = 1, kYearMonthDay = 2 };

    // The single locale object, made on first use; it lives until the process ends.
    static xlsLocal* getLocalInfo();

    virtual BString getLongDayName(int day) const = 0;
    virtual BString getShortDayName(int day) const = 0;
    virtual int getBuiltInFormatCount() const = 0;
    virtual BString getRawFormatString(int index) const = 0;
    virtual bool getBuiltInFormatHidden(int index) const = 0;
    virtual int getFormatMapping(int index) const = 0;
    virtual bool isBuiltInCurrencyFormat(int index) const = 0;
    // The built-in indexes whose format records a workbook stores, in writing order.
    virtual const int* getFormatsToWrite(int* count) const = 0;
    virtual BString getValueErrorText(int code) const = 0;
    virtual BString getLongMonthName(int month) const = 0;
    virtual BString getShortMonthName(int month) const = 0;

    // The built-in format with its placeholder codes (1 to 27) expanded for the locale;
    // empty outside 0 to 63. Made on each call: the locale keeps no heap texts.
    BString getBuiltInFormat(int index) const;

    // Affixes of the expansion: A the accounting-aligned form, C the form with currency.
    BString getCurrencyPrefix(bool negative) const;
    BString getCurrencySuffix(bool negative, bool currency) const;
    BString getPosPrefix(bool aligned, bool currency) const;
    BString getPosSuffix(bool aligned, bool currency) const;
    BString getNegPrefix(bool aligned, bool currency) const;
    BString getNegSuffix(bool aligned, bool currency) const;
    BString getAccountingAlignPrefix() const;
    BString getAccountingAlignSuffix() const;
    // Each character as "_" and the character: a space of its width.
    static BString toSpacers(const BString& text);

    BChar getDecimalSeparator() const { return m_decimalSeparator; }
    BChar getThousandsSeparator() const { return m_thousandsSeparator; }
    BChar getListSeparator() const { return m_listSeparator; }
    BChar getDateSeparator() const { return m_dateSeparator; }
    BChar getTimeSeparator() const { return m_timeSeparator; }
    BChar getArrayColSeparator() const { return m_arrayColSeparator; }
    BChar getArrayRowSeparator() const { return m_arrayRowSeparator; }
    BString getCurrencySymbol() const { return BString(m_currencySymbol); }
    BString getAmPmDesignator() const { return BString(m_amPm); }
    int16_t getDateOrder() const { return m_dateOrder; }
    bool isTwelveHourClock() const { return m_twelveHour; }
    bool isAmPmBeforeTime() const { return m_amPmFirst; }
    bool isMetric() const { return m_metric; }
    int getCurrencyDigits() const { return m_currencyDigits; }

    // The country table: names for a code ("en", "US" for codes not in it), and back.
    static BString getCountryName(int code);
    static BString getLangName(int code);
    static BString getLocaleName(int code);
    static int LangName2Country(const BString& name);

    // Hooks the engine calls; they show nothing here.
    static int showExceptionMessage(int code) { return code; }
    static void showFormulaErrorMessage() {}
    static void staticInit() {}
    static void initMonthAndDayNames() {}

protected:
    xlsLocalInfo() = default;

    // The locale outlives every engine heap, so it holds no heap texts: its strings are
    // fixed data, and the texts it hands out are made in the caller's heap.
    const char* m_amPm = "AM/PM";
    const char* m_currencySymbol = "$";
    bool m_currencyAfterPositive = false;
    bool m_currencyAfterNegative = false;
    bool m_signNextToNumber = false;
    bool m_spaceAfterCurrencyPositive = false;
    bool m_spaceAfterCurrencyNegative = false;
    int32_t m_currencyDigits = 0;
    bool m_minusAfterNumber = false;
    bool m_negativeInBrackets = false;
    BChar m_dateSeparator = BChar('-');
    int16_t m_dateOrder = kYearMonthDay;
    const char* m_dateCodes[3] = {"yyyy", "mm", "dd"};
    int32_t m_monthDigits = 2;
    int32_t m_dayDigits = 2;
    int32_t m_yearDigits = 4;
    int16_t m_dateType = 0;
    int32_t m_hourDigits = 1;
    bool m_amPmFirst = true;
    bool m_twelveHour = true;
    BChar m_decimalSeparator = BChar('.');
    BChar m_listSeparator = BChar(',');
    BChar m_thousandsSeparator = BChar(',');
    BChar m_timeSeparator = BChar(':');
    BChar m_arrayColSeparator = BChar(',');
    BChar m_arrayRowSeparator = BChar(';');
    bool m_metric = false;
    const char* m_language = "en";
    const char* m_country = "US";
};

class xlsLocal : public xlsLocalInfo {
public:
    xlsLocal() = default;

    BString getLongDayName(int day) const override;
    BString getShortDayName(int day) const override;
    int getBuiltInFormatCount() const override { return kBuiltInFormats; }
    BString getRawFormatString(int index) const override;
    bool getBuiltInFormatHidden(int index) const override;
    int getFormatMapping(int index) const override;
    bool isBuiltInCurrencyFormat(int index) const override;
    const int* getFormatsToWrite(int* count) const override;
    BString getValueErrorText(int code) const override;
    BString getLongMonthName(int month) const override;
    BString getShortMonthName(int month) const override;
    const char* className() const override { return "xlsLocal"; }

private:
    int32_t m_record = 0;
};

// The text sort order: by UTF-16 code units (of the lower-cased forms when ignoring case),
// a text before every longer text it begins.
// The locale's sort order: what a locale's comparison reads, cached by the locale's sort.
class xlsLocalSort : public xlsBaseObj {
public:
    // The one shared sort, the default one, made on first use.
    static xlsLocalSort* getLocalSort();
    virtual void initCachedInfo() = 0;
    int compare(const BChar* a, int na, const BChar* b, int nb, bool ignoreCase) const;
    using xlsObj::compare;
    const char* className() const override { return "xlsLocalSort"; }
    int getPasses() const { return m_passes; }
    bool isContracting() const { return m_contracting; }

protected:
    int m_passes = 0;
    bool m_contracting = false;
    // The characters the contraction switch looks at, empty while it is off.
    BChar m_contractFirst = 0;
    BChar m_contractLast = 0;
};

// The default order: four passes, no contracted characters.
class xlsDefaultSort : public xlsLocalSort {
public:
    xlsDefaultSort() { initCachedInfo(); }
    void initCachedInfo() override;
    static int checkCompressedChars(const BChar* /*text*/, int /*length*/) { return 0; }
    const char* className() const override { return "xlsDefaultSort"; }
};
