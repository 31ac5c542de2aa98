// Each network's emoticon vocabulary: the codes users type and the pictures drawn for them,
// one table for pictures inside text and one for the picker's icons, with the same codes in
// the same rows. A code that contains another code of its table stands in an earlier row,
// so trying the rows in order makes the longer code win.
#pragma once

#include <vector>

#include "kwd/base/string.h"

struct EmoticonRow {
    Kwd::Base::String code;
    Kwd::Base::String path;  // below "/Res/Image_480x800/"
};
using EmoticonTable = std::vector<EmoticonRow>;

extern const EmoticonTable emoticon_msn;
extern const EmoticonTable emoticon_yahoo;
extern const EmoticonTable emoticon_gtalk;
extern const EmoticonTable emoticon_aim;
extern const EmoticonTable emoticon_icq;
extern const EmoticonTable emoticon_list_msn;
extern const EmoticonTable emoticon_list_yahoo;
extern const EmoticonTable emoticon_list_gtalk;
extern const EmoticonTable emoticon_list_aim;
extern const EmoticonTable emoticon_list_icq;

// The inline table of a network (0 MSN to 4 ICQ), or null for any other value: such an
// account shows no emoticons.
const EmoticonTable* InlineEmoticons(int isp);
// The picker's table of a network; any value but 0 to 3 picks ICQ's, as the picker does.
const EmoticonTable& PickerEmoticons(int isp);
// Yahoo's codes match in any letter case, the others exactly.
inline bool EmoticonsIgnoreCase(int isp) { return isp == 1; }
