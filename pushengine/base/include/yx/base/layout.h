// Layouts turn a log event into the text of one line, and may give a header line for the top
// of each new file and a footer for its end.
#pragma once

#include "yx/base/date_format.h"
#include "yx/base/logger.h"

class YxLayout : public YxReleasable {
public:
    virtual bool applyConfiguration(YxConfigurationProvider* provider) = 0;
    virtual const char* getHeader() { return nullptr; }
    virtual const char* getFooter() { return nullptr; }
    // Text owned by the layout until its next call.
    virtual const char* format(const YxLogEvent* event) = 0;
};

// "LEVEL - message".
class YxSimpleLayout : public YxLayout {
public:
    bool applyConfiguration(YxConfigurationProvider*) override { return true; }
    const char* format(const YxLogEvent* event) override;

private:
    YxNarrowString output_;
};

// A conversion pattern: %d date, %p level, %c category (c{N}: its last N parts), %m message,
// %t thread, %l label, %% a percent; each with an optional [-][min][.max] modifier.
class YxPatternLayout : public YxLayout {
public:
    static constexpr const char* kDefaultPattern = "[%d] [%p] [%c] [%t] %m";
    static constexpr const char* kDefaultDatePattern = "yyyy-MM-dd HH:mm:ss,SSS";

    YxPatternLayout() : YxPatternLayout(kDefaultPattern) {}
    explicit YxPatternLayout(const char* pattern) : dateFormat_(kDefaultDatePattern) { setFormat(pattern); }

    bool applyConfiguration(YxConfigurationProvider* provider) override;
    // The pattern formatted without an event: the conversions' names.
    const char* getHeader() override;
    const char* format(const YxLogEvent* event) override;
    const char* getFormat() const { return pattern_.c_str(); }
    // A date pattern in braces after the first %d is taken out into the date format.
    void setFormat(const char* pattern);

private:
    // The value of one conversion, or null for none.
    const char* convert(char conversion, const YxLogEvent* event, uint32_t& at);

    YxNarrowString pattern_;
    // Built again for every line: kept, and grown by doubling, so a line costs no allocation.
    YxNarrowBuilder output_;
    YxNarrowBuilder literal_;
    YxNarrowString header_;
    YxDateFormat<char> dateFormat_;
    YxNarrowBuilder scratch_;
};

class YxSimpleLayoutFactory : public YxLayoutFactory {
public:
    const char16_t* getName() override { return u"SimpleLayoutFactory"; }
    YxLayout* createLayoutInstance() override { return new YxSimpleLayout; }
};

class YxPatternLayoutFactory : public YxLayoutFactory {
public:
    const char16_t* getName() override { return u"PatternLayoutFactory"; }
    YxLayout* createLayoutInstance() override { return new YxPatternLayout; }
};
