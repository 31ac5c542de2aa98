// The text records the text tests build: text headers, UTF-16 text atoms and runs of
// 16- or 32-bit words.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "ebase/bstring.h"
#include "ppt/ppt_text_records.h"
#include "ppt_fixture.h"

namespace ppt_test {

inline Bytes Words(std::initializer_list<uint32_t> words, int width = 2)
{
    Bytes out;
    for (uint32_t w : words) {
        width == 2 ? Put16(out, w) : Put32(out, w);
    }
    return out;
}

inline Bytes TextHeader(uint32_t type) { return Atom(PPT_PST_TextHeaderAtom, Words({type}, 4)); }

inline Bytes Chars(const std::u16string& text)
{
    Bytes body;
    for (char16_t c : text) {
        Put16(body, c);
    }
    return Atom(PPT_PST_TextCharsAtom, body);
}

// A string's characters below 0x80 as they are, the others as "?".
inline std::string Narrow(const BString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const uint16_t c = text.at(i).unicode;
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

}  // namespace ppt_test
