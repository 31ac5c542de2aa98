#include "yx/base/date_format.h"

namespace {

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

bool isFieldLetter(char c)
{
    switch (c) {
        case 'y':
        case 'M':
        case 'd':
        case 'H':
        case 'h':
        case 'm':
        case 's':
        case 'S':
        case 'E': return true;
        default: return false;
    }
}

// A date's text, gathered on the stack and handed to the output in large pieces: a date is
// some twenty short runs, each an append of its own otherwise.
template <typename T, typename Text>
class Staging {
public:
    explicit Staging(Text& output) : output_(output) {}

    void append(T c)
    {
        if (used_ == kSize)
            flush();
        buffer_[used_++] = c;
    }
    void append(const T* text, uint32_t count)
    {
        for (uint32_t k = 0; k < count; ++k)
            append(text[k]);
    }
    void flush()
    {
        output_.append(buffer_, used_);
        used_ = 0;
    }

private:
    static constexpr uint32_t kSize = 64;
    Text& output_;
    T buffer_[kSize];
    uint32_t used_ = 0;
};

// Zero-padded to the run (at most 20 digits); a longer number is never cut ("yy" prints the
// whole year). Every line of the log prints seven of these: no printf.
template <typename T, typename Output>
void appendPadded(Output& output, int32_t value, uint32_t run)
{
    T digits[24];
    T* const end = digits + sizeof digits / sizeof digits[0];
    T* at = end;
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        *--at = static_cast<T>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    const uint32_t width = (run > 20 ? 20 : run) - (value < 0 ? 1 : 0);
    while (static_cast<uint32_t>(end - at) < width)
        *--at = '0';
    if (value < 0)
        *--at = '-';
    output.append(at, static_cast<uint32_t>(end - at));
}

}  // namespace

template <typename T>
const T* YxDateFormat<T>::format(const YxDateTime& dateTime)
{
    if (pattern_.isEmpty() || dateTime.isNull())
        return nullptr;
    const YxDateComponents c = dateTime.dt()->components();
    output_.clear();
    Staging<T, Builder> out(output_);
    const uint32_t n = pattern_.length();
    for (uint32_t i = 0; i < n;) {
        const T ch = pattern_[i];
        if (ch == '\'') {
            if (i + 1 < n && pattern_[i + 1] == '\'') {
                out.append(ch);
                i += 2;
                continue;
            }
            // Quoted text up to the next lone quote; '' inside stands for one quote.
            for (++i;; ++i) {
                if (i >= n)
                    return nullptr;
                if (pattern_[i] != '\'') {
                    out.append(pattern_[i]);
                } else if (i + 1 < n && pattern_[i + 1] == '\'') {
                    out.append(pattern_[i]);
                    ++i;
                } else {
                    break;
                }
            }
            ++i;
            continue;
        }
        if (ch == 'a') {
            out.append(c.hour < 12 ? "AM" : "PM", 2);
            ++i;
            continue;
        }
        if (!isFieldLetter(static_cast<char>(ch))) {
            out.append(ch);
            ++i;
            continue;
        }
        uint32_t run = 1;
        while (i + run < n && pattern_[i + run] == ch)
            ++run;
        i += run;
        const char* name = ch == 'E'               ? kDayNames[c.dayOfWeek]
                           : ch == 'M' && run >= 3 ? kMonthNames[c.month - 1]
                                                   : nullptr;
        if (name) {
            T text[16];
            uint32_t k = 0;
            for (; k < run && k < sizeof text / sizeof text[0] && name[k]; ++k)
                text[k] = static_cast<T>(name[k]);
            out.append(text, k);
            continue;
        }
        int32_t value = 0;
        switch (ch) {
            case 'y': value = c.year; break;
            case 'M': value = c.month; break;
            case 'd': value = c.day; break;
            case 'H': value = c.hour; break;
            case 'h': value = c.hour % 12 == 0 ? 12 : c.hour % 12; break;
            case 'm': value = c.minute; break;
            case 's': value = c.second; break;
            default: value = c.millis; break;
        }
        appendPadded<T>(out, value, run);
    }
    out.flush();
    return output_.c_str();
}

template class YxDateFormat<char>;
