#include "imchat/bidi_classes.h"

#include <algorithm>
#include <iterator>

namespace {

struct BidiRange {
    unsigned short first;
    unsigned short last;
    unsigned char type;
};

// Covers every unit from 0 to 0xFFFF, in order.
constexpr BidiRange kBidiRanges[] = {
#include "bidi_ranges.inc"
};

}  // namespace

unsigned short WmLngGetBidiCharType(unsigned short c)
{
    const BidiRange* range = std::upper_bound(std::begin(kBidiRanges), std::end(kBidiRanges), c,
                                              [](unsigned short unit, const BidiRange& r) { return unit < r.first; });
    return std::prev(range)->type;
}

bool WmLngGetBidiBaseLevel(const unsigned short* pTxtBuf, unsigned short nBufLen)
{
    if (pTxtBuf == nullptr) {
        return true;
    }
    for (unsigned short i = 0; i < nBufLen; ++i) {
        const unsigned short type = WmLngGetBidiCharType(pTxtBuf[i]);
        if (type == BIDI_CT_L) {
            return true;
        }
        if (type == BIDI_CT_R || type == BIDI_CT_AL) {
            return false;
        }
    }
    return true;
}
