#include "tq_dc_format_lines.h"

#include "ebase/tq_chars.h"
#include "model/script_thai.h"

namespace {

bool IsThai(uint16_t c) { return c >= 0x0E01 && c <= 0x0E5B; }
bool IsCombiningMark(uint16_t c) { return c >= 0x0300 && c <= 0x036F; }

int32_t WidthOf(const int16_t* w, int32_t from, int32_t to)
{
    int32_t sum = 0;
    for (int32_t i = from; i < to; ++i) {
        sum += w[i];
    }
    return sum;
}

// The line that ends where character p no longer fits, breaking at spaces: after the last
// space of the line, else before the last character a Thai or combined text may break at,
// else at p.
TqFormatLine BreakAtSpace(const BString& s16, const int16_t* w, int32_t n, int32_t s, int32_t p, int32_t running)
{
    auto text = [&s16](int32_t i) { return s16.at(static_cast<uint32_t>(i)).unicode; };
    if (TqIsWSpace(text(p)) != 0) {
        return {s, p, running + w[p]};
    }
    int32_t candidate = -1;
    for (int32_t k = p; k > s; --k) {
        if (TqIsWSpace(text(k)) != 0) {
            return {s, k + 1, WidthOf(w, s, k + 1)};
        }
        bool breakable = IsThai(text(k)) || (k + 1 < n && IsCombiningMark(text(k + 1)));
        if (candidate < 0 && breakable && isCompositeChar(text(k - 1), text(k)) == 0) {
            candidate = k;
        }
    }
    if (candidate >= 0) {
        return {s, candidate, WidthOf(w, s, candidate)};
    }
    return {s, p, running + w[p]};
}

}  // namespace

int TqWalkFormatLines(const BString& text, const int16_t* w, int32_t n, int32_t available, bool breakAtSpace,
                      const std::function<void(const TqFormatLine&)>& line)
{
    int lines = 0;
    int32_t s = 0;
    int32_t running = 0;
    int32_t p = 0;
    while (p < n) {
        if (running + w[p] <= available) {
            running += w[p++];
            continue;
        }
        TqFormatLine broken = breakAtSpace ? BreakAtSpace(text, w, n, s, p, running) : TqFormatLine{s, p, running};
        line(broken);
        ++lines;
        // The next line starts at the break; a first character wider than the box makes an
        // empty first line and then a line of its own.
        s = broken.end;
        running = w[s];
        p = s + 1;
    }
    if (running > 0) {
        line({s, n, running});
        ++lines;
    }
    return lines;
}
