// The faces this host draws a family with: what fontconfig matches to a family name, read by
// FreeType. A document naming a face the engine has no width row for measures its text with
// the face the host would draw it with, as other readers of the document do.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct HostFace {
    std::string file;  // empty: no face
    int index = 0;
};

// The face fontconfig matches to the UTF-8 `family` (its bold, italic or bold-italic face where
// asked); none for an empty name or when fontconfig cannot start.
HostFace HostFaceOf(const std::string& family, bool bold, bool italic);

// Hands the host's face, opened by FreeType as a scalable face with its units per em, to
// `read`; false when there is no face or it does not open so.
bool ReadHostFace(const HostFace& host, const std::function<void(FT_Face)>& read);

// The units of a host face's advances to the em: ten times the width tables' 200, since a
// table's rounding of one part in 200 a glyph moves a line's end by a word in some forty lines.
constexpr int32_t kHostRowUnitsPerEm = 2000;

// What the host draws a family with: the face and its advances, in 1/kHostRowUnitsPerEm of the
// font size, in the width tables' 98 columns (the space, characters 33 to 127, a CJK ideograph, a Hangul
// syllable; a column the face has no glyph for is 0). Measuring and drawing both take it, so
// text is drawn in the face it was measured by; a face slanted by design is drawn unsheared.
struct HostFaceMatch {
    HostFace face;
    int16_t widths[98] = {};
    bool slanted = false;
};

// The match of the UTF-8 `family` (its bold, italic or bold-italic face where asked); null when
// no scalable face matches. Each family and style is looked up once a process; the match lives
// as long as the process.
const HostFaceMatch* HostFaceMatchOf(const std::string& family, bool bold, bool italic);

// Whether `row`, a width table's row in 1/200 em, describes the match's face: every character
// both have within a rounding of the table's. A name's row holds for the faces metric-compatible
// with the named one; any other face the host falls back to sets lines of other lengths.
bool HostFaceFitsRow(const HostFaceMatch& match, const int16_t* row);

// The bytes of the match's file, read whole on the first call for the file and kept for the
// process (read, not mapped: see the built-in faces); empty when the file cannot be read.
std::span<const uint8_t> HostFaceBytes(const HostFaceMatch& match);
