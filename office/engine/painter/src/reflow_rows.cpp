#include "painter/reflow_rows.h"

int32_t BreakReflowRows(const ReflowChar* chars, int32_t count, int32_t firstWidth, int32_t width, ReflowRow* rows,
                        int32_t capacity)
{
    int32_t made = 0;
    int32_t start = 0;
    while (start < count) {
        const int32_t limit = made == 0 ? firstWidth : width;
        int64_t used = 0;
        int32_t breakAfter = -1;  // the last space inside the row
        int64_t usedAtBreak = 0;
        int32_t end = start;
        for (; end < count; ++end) {
            const int32_t w = chars[end].width;
            if (end > start && used + w > limit) {
                break;
            }
            used += w;
            if (chars[end].space && end > start) {
                breakAfter = end;
                usedAtBreak = used;
            }
        }
        if (end < count && breakAfter != -1) {
            end = breakAfter + 1;
            used = usedAtBreak;
        }
        if (made < capacity) {
            rows[made] = {start, end - start, static_cast<int32_t>(used)};
        }
        ++made;
        start = end;
    }
    return made;
}
