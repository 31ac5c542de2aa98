#include "ebase/sv_stream.h"
#include "ppt/ppt_text_levels.h"

SvStream& operator>>(SvStream& stream, PPTExtParaLevel& level)
{
    level.valid = 1;
    stream >> level.mask;
    if ((level.mask & 1u << 23) != 0) {
        stream >> level.bulletPictureRef;
    }
    if ((level.mask & 1u << 25) != 0) {
        stream >> level.hasScheme;
    }
    if ((level.mask & 1u << 24) != 0) {
        stream >> level.scheme;
    }
    if ((level.mask & 1u << 26) != 0) {
        stream >> level.further;
    }
    stream >> level.charMask;
    if ((level.charMask & 1u << 20) != 0) {
        stream >> level.charMaskWord;
    }
    return stream;
}
