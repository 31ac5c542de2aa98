// Calculation groups: the books that may refer to each other share one group, which holds
// the cache of open books with the formula engine, pooled string parsers, scratch
// formatters and the function libraries by class number. Groups may carry a name; books
// whose group names are equal share one group.
#pragma once

#include <cstdint>
#include <vector>

#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_date_time.h"
#include "sheetmodel/xls_double_to_digits.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_region.h"

class xlsGroup;

class xlsMember {
public:
    virtual ~xlsMember() = default;
    virtual xlsGroup* getGroup() const = 0;
    virtual void setGroup(xlsGroup* group) = 0;
};

class xlsRunnable {
public:
    virtual ~xlsRunnable() = default;
    virtual void run() {}
};

// A cursor over UTF-16 text: on a string of its own, or on a stretch of characters.
class xlsBook;

class xlsStringParser : public xlsBaseObj {
public:
    const char* className() const override { return "xlsStringParser"; }
    void set(const BString& text);
    void set(const BChar* units, int start, int n);
    int getPos() const { return m_pos; }
    void setPos(int pos) { m_pos = pos; }
    int getEnd() const { return static_cast<int>(m_text.length()); }
    bool atEnd() const { return m_pos >= getEnd(); }
    BChar charAt(int i) const { return m_text.at(static_cast<uint32_t>(i)); }
    // The unread rest.
    BString rest() const { return m_text.mid(static_cast<uint32_t>(m_pos)); }

    // The formula lexer's character level: each clip consumes what it reads and leaves the
    // position where it was when it fails.
    static bool isDigit(BChar c) { return c.unicode >= '0' && c.unicode <= '9'; }
    static bool isLetter(BChar c);
    static bool isLetterOrDigit(BChar c) { return isDigit(c) || isLetter(c); }
    static bool isSymbol(BChar c) { return isLetterOrDigit(c) || c.unicode == '_'; }
    static bool isWhiteSpace(BChar c)
    {
        return c.unicode == 9 || c.unicode == 10 || c.unicode == 13 || c.unicode == 32;
    }
    // Printable: not the control ranges 0..31 and 127..159.
    static bool isCellChar(BChar c) { return (c.unicode >= 32 && c.unicode <= 126) || c.unicode >= 160; }
    int getNrCharsLeft() const { return getEnd() - m_pos; }
    // Whether the unread rest holds a character beyond 8 bits.
    bool hasWideChar() const;
    BChar getChar(int i) const { return i >= 0 && i < getEnd() ? charAt(i) : BChar(); }
    BChar getNextCharWithoutAdvance() const { return getChar(m_pos); }
    BChar getCharFromOffset(int k) const { return getChar(m_pos + k); }
    bool isNextChar(BChar c) const { return !atEnd() && charAt(m_pos) == c; }
    void advance() { ++m_pos; }
    void skip(int n) { m_pos += n; }
    void unclipToken() { m_pos = m_tokenStart; }
    void clipWhiteSpace();
    void clipSpaces();
    bool clipDigits();
    bool clipChar(BChar c);
    bool clipInt();
    bool clipInt(int min, int max);
    // clipInt into 16 bits: true only when the value fits, the digits consumed either way.
    bool clipShort();
    bool clipHex();
    bool clipHex(int min, int max);
    bool clipDouble(bool locale);
    // A keyword compared without case; it does not match the start of a longer word.
    bool clipToken(const BString& keyword);
    // clipToken that also reaches the end of the text.
    bool equalsToken(const BString& keyword);
    // clipToken without the word boundary: SUM matches the start of SUMIF.
    bool clipString(const BString& keyword);
    int getIntValue() const { return m_intValue; }
    int16_t getShortValue() const { return m_shortValue; }
    double getNumberValue() const { return m_numberValue; }

    bool m_onString = false;
    xlsStringParser* m_link = nullptr;

private:
    BString m_text;
    int32_t m_pos = 0;
    int32_t m_tokenStart = 0;
    int32_t m_intValue = 0;
    int16_t m_shortValue = 0;
    double m_numberValue = 0;

    bool clipKeyword(const BString& keyword, bool wordBoundary);
    bool clipBounded(bool (xlsStringParser::*clip)(), int min, int max);
};

class xlsFormatDigits : public xlsStringParser {
public:
    const char* className() const override { return "xlsFormatDigits"; }
};

class xlsModel : public xlsBaseArray, public xlsMember {
public:
    xlsGroup* getGroup() const override { return m_group; }
    void setGroup(xlsGroup* group) override { m_group = group; }
    void joinGroup(xlsGroup* group);
    void quitGroup();
    xlsObj* getView(int index) const { return getObject(index); }
    const char* className() const override { return "xlsModel"; }

private:
    xlsGroup* m_group = nullptr;
};

// The group's set of open books and the owner of the formula engine.
class xlsCache : public xlsArray, public xlsCalcEngine {
public:
    static constexpr int kClassNumber = 2;
    ~xlsCache() override { delete m_engine; }
    bool instanceof (int classNumber) const override { return classNumber == kClassNumber; }
    const char* className() const override { return "xlsCache"; }
    void remove(xlsObj* book) override;
    using xlsArray::remove;
    // Takes the engine; the books of the group send their requests to it.
    void setEngine(xlsCalcEngine* engine);
    xlsCalcEngine* getEngine() const { return m_engine; }
    void setGroupLink(xlsGroup* group) { m_group = group; }
    xlsGroup* getGroupLink() const { return m_group; }
    // The open book of that name: an exact match (with its path) first, else one by its
    // name alone; null when none.
    xlsBook* findBook(xlsStringParser* name) const;
    xlsBook* findBook(const BString& name) const;
    void* m_listener = nullptr;

private:
    xlsRgn m_regions[2];
    xlsGroup* m_group = nullptr;
    xlsCalcEngine* m_engine = nullptr;
};

class xlsCache2 : public xlsBaseObj {
public:
    bool instanceof (int classNumber) const override { return classNumber == 4; }
    const char* className() const override { return "xlsCache2"; }
};

// A function library of the formula engine, known here by its class number only.
class xlsFunctionLibrary : public xlsBaseObj {
public:
    explicit xlsFunctionLibrary(int classNumber) : m_classNumber(classNumber) {}
    bool instanceof (int classNumber) const override { return classNumber == m_classNumber; }
    const char* className() const override { return "xlsFunctionLibrary"; }

private:
    int m_classNumber;
};

class xlsClass {
public:
    static xlsObj* newInstance(int classNumber);
    static xlsObj* newInstance(int classNumber, xlsSheet* sheet);
};

// The books linked by external references and calculated together.
class xlsRelatedBooks : public xlsBaseObj {
public:
    explicit xlsRelatedBooks(xlsBook* book) { m_books.push_back(book); }
    const char* className() const override { return "xlsRelatedBooks"; }
    const std::vector<xlsBook*>& getBooks() const { return m_books; }

private:
    std::vector<xlsBook*> m_books;
    int16_t m_state = 0;
    bool m_flag = false;
    void* m_pointer = nullptr;
    int32_t m_values[2] = {};
};

// Jobs run at once: the engine runs on one thread's fibers.
class xlsThreadPool : public xlsBaseObj {
public:
    static constexpr int kSlots = 8;
    xlsThreadPool() = default;
    xlsThreadPool(int minimum, int maximum) : m_minimum(minimum), m_maximum(maximum) {}
    const char* className() const override { return "xlsThreadPool"; }
    void invokeLater(xlsRunnable* job) { job->run(); }
    void runAllRunnables();
    void run() {}
    void addThread() {}
    void killThreads() { m_target = m_threads; }
    int getMinimum() const { return m_minimum; }
    int getMaximum() const { return m_maximum; }

    // The process-wide pool, made on first use.
    static xlsThreadPool* shared();

private:
    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    xlsRunnable* m_ring[kSlots] = {};
    int32_t m_read = 0;
    int32_t m_jobs = 0;
    int32_t m_threads = 0;
    int32_t m_target = 0;
};

class xlsGroup : public xlsBaseArray, public xlsParseConstants {
public:
    xlsGroup() = default;
    xlsGroup(const xlsGroup&) = delete;
    xlsGroup& operator=(const xlsGroup&) = delete;
    ~xlsGroup() override;
    const char* className() const override { return "xlsGroup"; }

    using xlsBaseArray::add;
    using xlsBaseArray::append;
    using xlsBaseArray::remove;
    // Members are not owned: the array's slots are let go of, never destroyed.
    void add(xlsMember* member);
    void remove(xlsMember* member);
    int getMemberCount() const { return getSize(); }
    xlsMember* getMember(int index) const;
    void setName(const BString& name, xlsMember* member);
    BString getName() const { return m_name; }

    xlsStringParser* getStringParser();
    xlsStringParser* getStringParser(const BString* text);
    xlsStringParser* getStringParser(const BChar* units, int start, int n);
    xlsStringParser* getStringParser(const xlsStringParser* other, int start, int n);
    xlsStringParser* getStringParser(const xlsStringParser* other);
    xlsStringParser* getStringParser(const xlsCharBuffer* buffer);
    void release(xlsStringParser* parser);
    void gc();

    void append(double number, xlsCharBuffer* buffer, int digits);
    void init(double number, xlsCharBuffer* buffer, int digits);
    // The group's object of the class, made on first use when the model knows the class;
    // null for a class it does not know, which then takes no slot.
    xlsObj* getTLS(int classNumber);
    // A class of a library above the model: the group keeps and later deletes the object,
    // found again by getTLS of any class number it answers to.
    void addTLS(xlsObj* object);
    xlsObj* DeleteMember(int classNumber);
    void useThreadPool() { m_threadPool = xlsThreadPool::shared(); }
    xlsThreadPool* getThreadPool() const { return m_threadPool; }

    static void addToList(xlsGroup* group);
    static void removeFromList(xlsGroup* group);
    // The named group of exactly that name, null when none.
    static xlsGroup* findNamed(const BString& name);

private:
    xlsStringParser* Borrow(bool onString);
    bool IsListed() const;

    static xlsGroup* first;

    BString m_name;
    xlsGroup* m_next = nullptr;
    xlsStringParser* m_freeOnString = nullptr;
    xlsStringParser* m_freeOnBuffer = nullptr;
    xlsCharBuffer m_text;
    xlsDateTime m_dateTime[2];
    xlsDoubleToDigits m_digits[2];
    std::vector<xlsObj*> m_classObjects;
    xlsFormatDigits m_formatDigits[4];
    xlsThreadPool* m_threadPool = nullptr;
};
