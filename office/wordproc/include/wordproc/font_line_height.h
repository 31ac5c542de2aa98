// The lines a font's family has on this host: the face fontconfig matches to the family, as
// FreeType reads its ascender, descender and line gap. A document's "single" spacing is its
// font's own line, which the layout counts in ems; the readers of word processing files
// share these lookups and the paragraph's own line they make of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A face's lines in ems: `line` from ascender to descender with the line gap (1.15 for a
// face whose three make 1.15 em), `extent` without the gap; 0 each when unknown.
struct HostFontLines {
    double line = 0;
    double extent = 0;
};

// A font's own lines in ems where the host has no face for it.
inline constexpr HostFontLines kNaturalFontLines = {1.15, 1.15};

// The lines of the face the host draws `family` with; zeros when no face can be read for
// it. Each family is looked up once a process.
HostFontLines HostFontLineHeight(const std::u16string& family);

// A document's fonts' lines by the document's own font index, each looked up once, up to
// kLookedUpFonts of them: a hostile file's thousands of names cost no more lookups. An
// unnamed font, one past the limit and one the host has no face for count
// kNaturalFontLines.
class FontLineHeights {
public:
    static constexpr size_t kLookedUpFonts = 256;
    static constexpr size_t kMostFonts = 65536;

    // `face` gives the font's family name; it is asked only on the font's first use.
    template <typename FaceName>
    HostFontLines of(size_t font, FaceName&& face)
    {
        if (font >= kMostFonts) {
            return kNaturalFontLines;
        }
        if (known.size() <= font) {
            known.resize(font + 1);
        }
        HostFontLines& lines = known[font];
        if (lines.line == 0) {
            lines = lookUp(face());
        }
        return lines;
    }

private:
    HostFontLines lookUp(const std::u16string& face);

    std::vector<HostFontLines> known;
    size_t lookedUp = 0;
};

// A paragraph's own line: its tallest characters' line in ems of its largest characters'
// size, as the layout spaces a line by the size of its largest characters.
class ParagraphLines {
public:
    // A shown character of `size` (any unit, the same for every call) in a face of `lines`.
    void add(int32_t size, const HostFontLines& lines);
    // The paragraph's own lines in ems; kNaturalFontLines before any character.
    HostFontLines own() const;
    int32_t largestSize() const { return largest; }
    void clear() { *this = ParagraphLines(); }

private:
    int32_t largest = 0;
    HostFontLines tallest;
};
