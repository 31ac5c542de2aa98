// The DrawingML shape properties a chart record of a binary workbook carries: the bytes parsed
// as the chart reader parses them, twice, then a third time with the engine pool refusing its
// request of the number the first byte gives (1 to 256). A line width outside DrawingML's
// range, a no-fill other than 0 or 1, two parses that read differently, or a block left in the
// pool aborts.
#include <climits>
#include <cstdlib>

#include "harness.h"
#include "rt/mem_pool_seams.h"
#include "sheetbiff/xls_props_xml.h"
#include "support/engine_pictures.h"

namespace {

// EMU: the widest line DrawingML has.
constexpr int32_t kWidestLine = 20116800;

void ExpectSound(const xlsPropsXml& props)
{
    if (props.lineWidth < 0 || props.lineWidth > kWidestLine || props.noFill > 1) {
        std::abort();
    }
}

}  // namespace

int FuzzChartShapeProps(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    const int length = static_cast<int>(size);
    fuzz_pictures::ExpectNothingLeft([&] {
        xlsPropsXml first;
        const bool parsed = first.parseMemXml(data, length);
        ExpectSound(first);
        xlsPropsXml again;
        if (again.parseMemXml(data, length) != parsed || again.lineWidth != first.lineWidth ||
            again.noFill != first.noFill) {
            std::abort();
        }
    });
    if (size == 0) {
        return 0;
    }
    fuzz_pictures::ExpectNothingLeft([&] {
        rt::RefuseHeapPoolRequest(long{data[0]} + 1);
        xlsPropsXml refused;
        refused.parseMemXml(data, length);
        rt::RefuseHeapPoolRequest(0);
        ExpectSound(refused);
    });
    rt::RefuseHeapPoolRequest(0);
    return 0;
}
