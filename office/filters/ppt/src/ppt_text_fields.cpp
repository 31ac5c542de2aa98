#include "ppt/ppt_text_fields.h"

#include <algorithm>
#include <cstdio>

#include "ebase/tq_file.h"

namespace {

constexpr const char* kFormats[] = {
    "M/d/yyyy",       "EEEE, MMMM d, yyyy", "d MMMM yyyy", "MMMM d, yyyy", "d-MMM-yy", "MMMM yy", "MMM-yy",
    "M/d/yyyy h:m a", "M/d/yyyy h:m:s a",   "hh:mm",       "hh:mm:ss",     "h:m a",    "h:m:s a",
};
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

void AppendNumber(BString& out, int value, bool twoDigits)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, twoDigits ? "%02d" : "%d", value);
    out += BString(digits);
}

// The 12-hour clock: midnight and noon show as 12, the hours from noon on are PM.
int TwelveHour(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

void AppendToken(BString& out, char letter, int run, const PptDateTime& when)
{
    const int month = when.month >= 1 && when.month <= 12 ? when.month - 1 : 0;
    switch (letter) {
        case 'E': out += BString(kWeekdays[when.weekday >= 0 && when.weekday < 7 ? when.weekday : 0]); return;
        case 'M':
            if (run <= 2) {
                AppendNumber(out, when.month, run == 2);
            } else if (run == 3) {
                out += BString(kMonths[month]).left(3);
            } else if (run == 4) {
                out += BString(kMonths[month]);
            }
            return;
        case 'd':
            if (run <= 2) {
                AppendNumber(out, when.day, run == 2);
            }
            return;
        case 'y':
            if (run == 4) {
                AppendNumber(out, when.year, false);
            } else if (run == 2) {
                AppendNumber(out, when.year % 100, true);
            }
            return;
        case 'h':
            if (run == 1) {
                AppendNumber(out, TwelveHour(when.hour), false);
            } else if (run == 2) {
                AppendNumber(out, when.hour, true);
            }
            return;
        case 'm':
        case 's':
            if (run <= 2) {
                AppendNumber(out, letter == 'm' ? when.minute : when.second, run == 2);
            }
            return;
        case 'a': out += BString(when.hour >= 12 ? "PM" : "AM"); return;
        default: return;
    }
}

bool IsToken(char c)
{
    return c == 'E' || c == 'M' || c == 'd' || c == 'y' || c == 'h' || c == 'm' || c == 's' || c == 'a';
}

}  // namespace

const char* PPTFieldEntry::DateTimeFormat(uint32_t formatIndex)
{
    return kFormats[formatIndex > 12 ? 12 : formatIndex];
}

BString PPTFieldEntry::FormatDateTime(const char* format, const PptDateTime& when)
{
    BString out;
    for (const char* p = format; *p != '\0';) {
        if (!IsToken(*p)) {
            out += *p++;
            continue;
        }
        const char letter = *p;
        int run = 0;
        while (*p == letter) {
            ++run;
            ++p;
        }
        AppendToken(out, letter, run, when);
    }
    return out;
}

void PPTFieldEntry::SetDateTime(uint32_t formatIndex)
{
    PptDateTime now;
    TqGetSystemTime(&now.year, &now.month, &now.day, &now.weekday, &now.hour, &now.minute, &now.second);
    text = FormatDateTime(DateTimeFormat(formatIndex), now);
}

void PPTApplyFieldTexts(std::vector<PPTReadParagraph>& paragraphs, const std::vector<PPTFieldEntry>& fields)
{
    for (const PPTFieldEntry& field : fields) {
        for (auto p = paragraphs.rbegin(); p != paragraphs.rend(); ++p) {
            std::vector<PPTCharPropSet>& runs = p->portions;
            auto run = std::find_if(runs.rbegin(), runs.rend(), [&](const PPTCharPropSet& r) {
                return field.position >= r.firstPos && field.position < r.firstPos + r.text.length();
            });
            if (run == runs.rend()) {
                continue;
            }
            const uint32_t at = field.position - run->firstPos;
            if (run->text.at(at) == BChar('*')) {
                PPTCharPropSet after = *run;
                after.firstPos = field.position + 1;
                after.text = run->text.mid(at + 1);
                run->text = run->text.left(at);
                run->text += field.text;
                if (!after.text.isEmpty()) {
                    runs.insert(run.base(), after);
                }
            } else {
                const int star = run->text.findRev(BChar('*'));
                const uint32_t replaced = star >= 0 ? static_cast<uint32_t>(star) : run->text.length() - 1;
                run->text.remove(replaced, 1);
                run->text.insert(replaced, field.text);
            }
            break;
        }
    }
}

void PPTCutHyperlinks(std::vector<PPTReadParagraph>& paragraphs, const std::vector<PPTFieldEntry>& hyperlinks)
{
    for (const PPTFieldEntry& link : hyperlinks) {
        for (PPTReadParagraph& paragraph : paragraphs) {
            std::vector<PPTCharPropSet>& runs = paragraph.portions;
            // A range may count the paragraph's end mark, which no run's text holds (writers
            // end a link that closes its paragraph one past the text): it ends with the text.
            auto linkEnd = [&](const PPTCharPropSet& r) {
                const uint32_t textEnd = r.firstPos + r.text.length();
                return &r == &runs.back() && link.end == textEnd + 1 ? textEnd : uint32_t{link.end};
            };
            auto run = std::find_if(runs.begin(), runs.end(), [&](const PPTCharPropSet& r) {
                const uint32_t end = linkEnd(r);
                return !r.hasHyperlink && link.position >= r.firstPos && end > link.position &&
                       end <= r.firstPos + r.text.length();
            });
            if (run == runs.end()) {
                continue;
            }
            const uint32_t linkedEnd = linkEnd(*run);
            const uint32_t start = link.position - run->firstPos;
            const uint32_t end = linkedEnd - run->firstPos;
            PPTCharPropSet middle = *run;
            middle.firstPos = link.position;
            middle.text = run->text.mid(start, end - start);
            middle.hasHyperlink = true;
            middle.hyperlink.start = link.position;
            middle.hyperlink.end = linkedEnd;
            middle.hyperlink.target = link.text;
            middle.attributes.style |= 4;
            middle.attributes.mask |= 4 | 1u << 18;
            middle.attributes.colour = 0x00FF0000;
            PPTCharPropSet tail = *run;
            tail.firstPos = linkedEnd;
            tail.text = run->text.mid(end);
            run->text = run->text.left(start);
            size_t index = static_cast<size_t>(run - runs.begin());
            if (run->text.isEmpty()) {
                runs.erase(run);
            } else {
                ++index;
            }
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(index), middle);
            if (!tail.text.isEmpty()) {
                runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(index + 1), tail);
            }
            break;
        }
    }
}
