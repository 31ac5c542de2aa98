#include <algorithm>
#include <cstdio>
#include <memory>

#include "yx/base/format.h"
#include "yx/base/layout.h"
#include "yx/base/nonref_string.h"
#include "yx/base/string_encoding.h"

const char* YxSimpleLayout::format(const YxLogEvent* event)
{
    output_.clear();
    if (event) {
        output_ += event->getLevelString();
        output_ += " - ";
        output_ += event->getMessage();
    }
    return output_.c_str();
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void appendSpaces(YxNarrowBuilder& out, int32_t count)
{
    static constexpr char kSpaces[] = "                                ";
    for (; count > 0; count -= static_cast<int32_t>(sizeof kSpaces - 1))
        out.append(kSpaces, static_cast<uint32_t>(std::min<int32_t>(count, sizeof kSpaces - 1)));
}

// The text after the n-th dot from the end; the whole name with fewer dots; empty for 0.
const char* lastComponents(const char* name, int n)
{
    if (n == 0)
        return "";
    for (size_t i = std::char_traits<char>::length(name); i > 1; --i)
        if (name[i - 1] == '.' && --n == 0)
            return name + i;
    return name;
}

}  // namespace

void YxPatternLayout::setFormat(const char* pattern)
{
    if (!pattern)
        return;
    pattern_ = pattern;
    header_.clear();
    const uint32_t n = pattern_.length();
    for (uint32_t i = 0; i + 2 < n; ++i) {
        if (pattern_[i] != '%')
            continue;
        if (pattern_[i + 1] == '%') {
            ++i;
            continue;
        }
        if (pattern_[i + 1] != 'd' || pattern_[i + 2] != '{')
            continue;
        bool quoted = false;
        for (uint32_t j = i + 3; j < n; ++j) {
            if (pattern_[j] == '\'') {
                quoted = !quoted;  // '' closes and reopens: one quote, still quoted text
            } else if (pattern_[j] == '}' && !quoted) {
                dateFormat_.setDateFormat(pattern_.substring(i + 3, j - i - 3).c_str());
                pattern_.deleteRange(i + 2, j - i - 1);
                return;
            }
        }
        return;  // only the first date field with braces counts
    }
}

const char* YxPatternLayout::getHeader()
{
    if (header_.isEmpty())
        header_ = format(nullptr);
    return header_.c_str();
}

const char* YxPatternLayout::convert(char conversion, const YxLogEvent* event, uint32_t& at)
{
    switch (conversion) {
        case 'd': return event ? dateFormat_.format(event->getTimestamp()) : "Date";
        case 'p': return event ? event->getLevelString() : "Priority";
        case 'c': {
            int components = -1;
            if (at + 2 < pattern_.length() && pattern_[at] == '{' && isDigit(pattern_[at + 1]) &&
                pattern_[at + 2] == '}') {
                components = pattern_[at + 1] - '0';
                at += 3;
            }
            if (!event)
                return "Category";
            return components < 0 ? event->getCategory() : lastComponents(event->getCategory(), components);
        }
        case 'm': return event ? event->getMessage() : "Message";
        case 't':
            if (!event)
                return "Thread";
            scratch_.clear();
            scratch_.format("%u", event->getThreadId());
            return scratch_.c_str();
        case 'l': return event ? "" : "Label";
        default: return nullptr;
    }
}

const char* YxPatternLayout::format(const YxLogEvent* event)
{
    output_.clear();
    YxNarrowBuilder& literal = literal_;
    literal.clear();
    const uint32_t n = pattern_.length();
    uint32_t i = 0;
    while (i < n) {
        if (pattern_[i] != '%') {
            const uint32_t start = i;
            while (i < n && pattern_[i] != '%')
                ++i;
            literal.append(pattern_.c_str() + start, i - start);
            continue;
        }
        ++i;
        if (i >= n)
            break;
        if (pattern_[i] == '%') {
            literal.append('%');
            ++i;
            continue;
        }
        bool rightAlign = false;
        int32_t minimum = -1, maximum = -1;
        if (pattern_[i] == '-') {
            rightAlign = true;
            minimum = 0;
            ++i;
        }
        for (; i < n && isDigit(pattern_[i]); ++i)
            minimum = (minimum < 0 ? 0 : minimum) * 10 + (pattern_[i] - '0');
        if (i < n && pattern_[i] == '.') {
            maximum = 0;
            for (++i; i < n && isDigit(pattern_[i]); ++i)
                maximum = maximum * 10 + (pattern_[i] - '0');
        }
        if (i >= n)
            break;
        const char conversion = pattern_[i++];
        const char* value = convert(conversion, event, i);
        if (!value)
            continue;  // the literal stays pending
        output_.append(literal);
        literal.clear();
        const int32_t length = static_cast<int32_t>(std::char_traits<char>::length(value));
        const auto measured = static_cast<uint32_t>(length);  // measured once: the message is most of a line
        if (minimum > length) {
            if (rightAlign)
                appendSpaces(output_, minimum - length);
            output_.append(value, measured);
            if (!rightAlign)
                appendSpaces(output_, minimum - length);
        } else if (maximum >= 0 && maximum < length) {
            output_.append(value + (length - maximum), static_cast<uint32_t>(maximum));
        } else {
            output_.append(value, measured);
        }
    }
    output_.append(literal);
    return output_.c_str();
}

bool YxPatternLayout::applyConfiguration(YxConfigurationProvider* provider)
{
    if (!provider)
        return true;
    YxIteratorBase* params = provider->getChildren(u"param");
    if (!params)
        return true;
    YxUTF8StringEncoding utf8;
    for (void* node = nullptr; params->getNext(&node);) {
        auto* param = static_cast<YxConfigurationProvider*>(node);
        const char16_t* name = param->getAttribute(u"name");
        const char16_t* value = param->getAttribute(u"value");
        if (!name || !value || !YxWideString(name).equalsIgnoreCase(YxWideString(u"ConversionPattern")))
            continue;
        YxNarrowString converted;
        unsigned char* bytes = nullptr;
        int32_t length = 0;
        if (yx::succeeded(utf8.encode(value, -1, &bytes, &length))) {
            converted.append(reinterpret_cast<const char*>(bytes), static_cast<uint32_t>(length));
            delete[] bytes;
            setFormat(converted.c_str());
        }
    }
    params->release();
    return true;
}
