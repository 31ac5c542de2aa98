// Number formats: a format code such as '#,##0.00;[Red]-#,##0.00' parsed into up to four
// sections, each with an optional condition and colour and a sequence of elements that the
// formatter walks; written back as text; and the buffer the formatter writes display text
// into, with the colour, the fill position, spaces of a character's width and the span of a
// General number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_index_array.h"
#include "sheetmodel/xls_value.h"

class xlsCalcGroup;
class xlsDateTime;
class xlsFormatBuffer;

// One section of a format code.
class xlsSingleFormat : public xlsBaseObj {
public:
    enum Kind : int16_t {
        kGeneral = 0,
        kNumber = 1,
        kCurrency = 2,
        kDate = 3,
        kTime = 4,
        kPercent = 5,
        kFraction = 6,
        kScientific = 7,
        kText = 8,
        kUndecided = 9,
    };
    enum Operator : int16_t {
        kLessEqual,
        kGreaterEqual,
        kNotEqual,
        kLess,
        kEqual,
        kGreater,
        kAlwaysAssigned,
        kAlways,
    };
    enum Colour : int16_t { kBlack, kBlue, kCyan, kGreen, kMagenta, kRed, kWhite, kYellow, kPaletteColour, kNoColour };
    // Placeholders a part keeps, and the scale a code may ask for; what lies beyond is text.
    static constexpr int kMostPlaceholders = 30;
    static constexpr int kMostScale = 308;
    // A literal that is a currency character of the code (it makes the section kind 2).
    static constexpr uint8_t kCurrencyLiteral = 1;
    // The hour, minute or second code written in brackets: the elapsed unit.
    static constexpr uint8_t kElapsedCode = 4;
    // The colour names a code may write, in the order of the colour numbers.
    static const char* const m_colourNames[9];

    struct Digits {
        int32_t count = 0;
        bool mark = false;      // part 1: a decimal point; part 2: a "?" or fixed denominator
        bool grouping = false;  // thousands separators between the digits
    };

    enum class Code : uint8_t {
        General,
        Zero,
        Hash,
        Question,
        Decimal,
        CurrencySymbol,
        Exponent,
        Percent,
        FractionBar,
        MonthInitial,
        MonthLong,
        MonthShort,
        Month2,
        Month1,
        WeekdayLong,
        WeekdayShort,
        Day2,
        Day1,
        Year4,
        Year2,
        Hour2,
        Hour1,
        Minute2,
        Minute1,
        Second2,
        Second1,
        AmPm,
        AP,
        LocaleAmPm,
        Literal,
        Quoted,
        TextPlaceholder,
        Fill,
        Space,
        DateSeparator,
        TimeSeparator,
        Bracketed,
    };
    struct Element {
        explicit Element(Code c) : code(c) {}
        Code code;
        int8_t part = 0;           // digit placeholders
        uint8_t flags = 0;         // exponent: 1 lower-case, 2 "+"; hours: 1 an AM/PM follows; literals: 1 currency
        std::u16string text;       // literal, quoted and bracketed texts, fill and space characters
        int32_t localeNumber = 0;  // bracketed texts
        int32_t fixedDenominator = 0;
    };

    void clear() override;
    const char* className() const override { return "xlsSingleFormat"; }
    bool equals(const xlsSingleFormat* other) const;
    using xlsObj::equals;
    void TqCopy(const xlsSingleFormat* other) { *this = *other; }

    // Parses one section from `at` up to ";" or the end; false when the code fails, with
    // `at` on the offending character.
    bool parse(const xlsCharBuffer& code, int* at, bool fileMode);
    void unparse(xlsCharBuffer* out, int flags) const;
    void format(xlsCalcGroup* group, const xlsValue* value, const class xlsValueFormat* owner,
                xlsFormatBuffer* buffer) const;
    bool meetsCriteria(double number) const;
    void setPrecisionAsDisplayed(double* number) const;
    bool isNumeric() const;
    int getDigitsValue() const { return m_digits[1].count; }

    int16_t m_kind = kUndecided;
    int16_t m_elapsed = 0;  // 0 none, 1 "[h]", 2 "[m]", 3 "[s]"
    int16_t m_operator = kAlways;
    double m_conditionValue = 0;
    bool m_hasDecimal = false;
    bool m_hasFill = false;
    bool m_hasColour = false;
    bool m_hasDate = false;
    bool m_hasTime = false;
    bool m_hasCondition = false;
    int16_t m_colour = kNoColour;
    int32_t m_paletteNumber = 0;  // n - 1 for "Color n"
    int32_t m_scale = 0;          // numbers: the power of ten the value is divided by
    int32_t m_subSecondDigits = 0;
    int32_t m_fixedDenominator = 0;
    Digits m_digits[3];
    std::vector<Element> m_elements;
};

class xlsValueFormat : public xlsIndexObj, public xlsParseConstants {
public:
    static constexpr int kFileModeFlags = 0xFF00;

    xlsValueFormat() = default;
    xlsValueFormat(int number, bool hidden) : m_hidden(hidden), m_formatNumber(number) {}
    xlsValueFormat(const xlsValueFormat&) = delete;
    xlsValueFormat& operator=(const xlsValueFormat&) = delete;
    ~xlsValueFormat() override;

    void clear() override;
    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    int compare(const xlsObj* other) const override;
    const char* className() const override { return "xlsValueFormat"; }

    // Parses a code; false when it fails, with the position of the offending character less
    // one in `errorPosition`. Any flag of 0xFF00 selects the file's fixed separators.
    bool parse(xlsCalcGroup* group, const xlsCharBuffer* code, int* errorPosition, int flags);
    // The code written back; the stored text of an invalid format. Flags 512 and 768 quote
    // the currency symbol, 768 escapes every literal.
    void unparse(xlsCalcGroup* group, int flags, xlsCharBuffer* out) const;
    void format(xlsCalcGroup* group, const xlsValue* value, xlsFormatBuffer* buffer) const;
    // The owner stores the code that failed to parse: the format then shows "#FMT!".
    void setInvalidText(const xlsCharBuffer* text);
    bool isInvalid() const { return m_invalidText != nullptr; }

    int getType() const;
    bool isDate() const;
    bool isTime() const;
    bool isDateOrTime() const { return isDate() || isTime(); }
    bool isHidden() const { return m_hidden; }
    void setPrecisionAsDisplayed(xlsCalcGroup* group, xlsValue* value) const;
    int getSectionCount() const { return m_sectionCount; }
    const xlsSingleFormat& getSection(int i) const { return m_sections[i]; }
    int getFormatNumber() const { return m_formatNumber; }
    void setSpecialKind(bool on) { m_specialKind = on; }
    bool isSpecialKind() const { return m_specialKind; }
    void setFromFile(bool on) { m_fromFile = on; }

private:
    bool AssignSections();

    bool m_hidden = false;
    xlsSingleFormat m_sections[4];
    int m_sectionCount = 0;
    bool m_specialKind = false;
    xlsCharBuffer* m_invalidText = nullptr;
    bool m_fromFile = false;
    int32_t m_formatNumber = 0;
    BString* m_sourceText = nullptr;
};

// A space the painter leaves of the width of a character.
struct xlsSpaceChar {
    BChar character;
    int32_t position;
};

class xlsFormatBuffer : public xlsCharBuffer {
public:
    static constexpr int32_t kDirectColour = 0x02000000;

    xlsFormatBuffer() = default;
    ~xlsFormatBuffer() override;

    void resetFormat();
    void setAllYearsYYYY() { m_allYearsFourDigits = true; }
    void setAllYearsNormal() { m_allYearsFourDigits = false; }
    bool areAllYearsFourDigits() const { return m_allYearsFourDigits; }
    void setColour(int32_t colour);
    bool hasColour() const { return m_hasColour; }
    int32_t getColour() const { return m_colour; }
    void setFill(BChar c);
    BChar getFillChar() const { return m_fillChar; }
    int32_t getFillPosition() const { return m_fillPosition; }
    bool hasFill() const { return m_hasFill; }
    void addSpaceChar(BChar c, int position);
    int getSpaceCount() const { return m_spaceCount; }
    const xlsSpaceChar& getSpaceChar(int i) const { return m_spaces[i]; }
    void insertFillChar(int count);
    void adjustIndexes(int from, int delta);
    // Marks the General number just written from `start`.
    void setGeneral(int start, double magnitude, int digits);
    bool hasGeneralNumber() const { return m_hasGeneral; }
    // Shortens the General number by one significant digit at a time until its text is
    // shorter; false below one digit.
    bool shrinkGeneralFormattedString();
    // The text with every space record written as a space: what the cell shows with the
    // spaces measured as blanks.
    BString toDisplayString() const;

private:
    bool m_allYearsFourDigits = false;
    bool m_hasColour = false;
    bool m_hasGeneral = false;
    bool m_hasFill = false;
    BChar m_fillChar;
    int32_t m_colour = 0;
    int32_t m_fillPosition = 0;
    int32_t m_generalEnd = 0;
    int32_t m_generalDigits = 0;
    int32_t m_generalStart = 0;
    double m_generalMagnitude = 0;
    int32_t m_spaceCount = 0;
    xlsSpaceChar* m_spaces = nullptr;
    int32_t m_spaceCapacity = 0;
};
