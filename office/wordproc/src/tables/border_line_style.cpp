#include "wordproc/tables/cell_line.h"

namespace {

constexpr int32_t kThinWidth = 10;
constexpr int32_t kThickWidth = 60;

struct CodeRow {
    int code;
    uint8_t dash;
    bool thick;          // read: wider than the thin width
    uint32_t writeWord;  // written style word
    int32_t writeWidth;
};

// The dialog's codes. Codes 8, 10 and 12 are written as a thin single line, so they read
// back as code 1.
constexpr CodeRow kCodes[] = {
    {1, 1, false, 0x0101, kThinWidth}, {2, 1, true, 0x0101, kThickWidth},  {3, 4, false, 0x0104, kThinWidth},
    {4, 2, false, 0x0102, kThinWidth}, {8, 4, true, 0x0101, kThinWidth},   {9, 5, false, 0x0105, kThinWidth},
    {10, 5, true, 0x0101, kThinWidth}, {11, 9, false, 0x0109, kThinWidth}, {12, 9, true, 0x0101, kThinWidth},
};

}  // namespace

int GetBorderLineStyle(const CCellLine& line)
{
    if (line.style < 0x100 || line.style > 0x9FF) {
        return 0;
    }
    const bool thick = line.width > kThinWidth;
    for (const CodeRow& row : kCodes) {
        // Kind 2 has one code whatever the width.
        if (row.dash == line.lineStyle() && (row.thick == thick || row.dash == 2)) {
            return row.code;
        }
    }
    return 0;
}

void SetBorderLineStyle(CCellLine& line, int code)
{
    for (const CodeRow& row : kCodes) {
        if (row.code == code) {
            line.style = row.writeWord;
            line.width = row.writeWidth;
            return;
        }
    }
    line.style = 0;
    line.width = 0;
}
