#include "painter/reflow_rows.h"

namespace {

// The end of the row that starts at `start` and its width.
ReflowRow NextRow(const ReflowChar* chars, int32_t count, int32_t start, int32_t limit)
{
    int64_t used = 0;
    int32_t breakEnd = -1;  // where the row ends at its last break point
    int64_t usedAtBreak = 0;
    int32_t end = start;
    for (; end < count; ++end) {
        const ReflowChar& c = chars[end];
        if (c.opensLine && end > start) {
            breakEnd = end;
            usedAtBreak = used;
        }
        if (end > start && used + c.width > limit) {
            break;
        }
        used += c.width;
        if (c.space && end > start) {
            breakEnd = end + 1;
            usedAtBreak = used;
        }
        if (c.endsRow) {
            return {start, end + 1 - start, static_cast<int32_t>(used)};
        }
    }
    if (end < count && breakEnd != -1) {
        end = breakEnd;
        used = usedAtBreak;
    }
    return {start, end - start, static_cast<int32_t>(used)};
}

}  // namespace

int32_t BreakReflowRows(const ReflowChar* chars, int32_t count, int32_t firstWidth, int32_t width, ReflowRow* rows,
                        int32_t capacity)
{
    int32_t made = 0;
    int32_t start = 0;
    while (start < count) {
        const ReflowRow row = NextRow(chars, count, start, made == 0 ? firstWidth : width);
        if (made < capacity) {
            rows[made] = row;
        }
        ++made;
        start = row.first + row.count;
    }
    return made;
}
