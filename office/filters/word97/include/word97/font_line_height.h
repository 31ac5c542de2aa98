// The lines a font's family has on this host: the face fontconfig matches to the family, as
// FreeType reads its ascender, descender and line gap. A document's "single" spacing is its
// font's own line, which the layout counts in ems.
#pragma once

#include <string>

// A face's lines in ems: `line` from ascender to descender with the line gap (1.15 for a
// face whose three make 1.15 em), `extent` without the gap; 0 each when unknown.
struct HostFontLines {
    double line = 0;
    double extent = 0;
};

// The lines of the face the host draws `family` with; zeros when no face can be read for
// it. Each family is looked up once a process.
HostFontLines HostFontLineHeight(const std::u16string& family);
