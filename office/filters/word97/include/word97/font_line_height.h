// The line height a font's family has on this host: the face fontconfig matches to the
// family, as FreeType reads its ascender, descender and line gap. A document's "single"
// spacing is its font's own line height, which the layout counts in ems.
#pragma once

#include <string>

// The line height in ems of the face the host draws `family` with (1.15 for a face whose
// ascender, descender and line gap make 1.15 em); 0 when no face can be read for it. Each
// family is looked up once a process.
double HostFontLineHeight(const std::u16string& family);
