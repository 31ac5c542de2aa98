// The style sheet the Word 97 writer makes: its header (CSTSHI, with the writer's values)
// and one STD a style, each a paragraph or a character style with its base, its next style,
// its name and its property exceptions.
#pragma once

#include <cstdint>
#include <string>

// A style's property exceptions: a paragraph style's PAPX (its istd and sprms) and CHPX, a
// character style's CHPX alone.
struct MsUPD {
    std::string papx;
    std::string chpx;
};

struct MsSTD {
    enum Kind : uint16_t { kParagraph = 1, kCharacter = 2 };
    static constexpr uint16_t kNoStyle = 0x0FFF;
    // The sti of a style of the document's own, none of the built-in ones.
    static constexpr uint16_t kUserStyle = 0x0FFE;

    uint16_t sti = kUserStyle;
    uint16_t kind = kParagraph;
    uint16_t istdBase = kNoStyle;
    uint16_t istdNext = 0;
    std::u16string name;
    MsUPD upd;

    // The STD with its 16-bit length before it, each UPX on an even offset of the STD.
    std::string Serialize() const;
};

namespace w97 {

// The style-sheet slots the format fixes: Normal, the nine headings, then the default
// paragraph font. The document's other styles take the slots from kFixedStyles on, its
// headings among them: a built-in heading would be numbered by a reader's outline.
constexpr uint16_t kNormalStyle = 0;
constexpr uint16_t kDefaultParagraphFont = 10;
constexpr uint16_t kFixedStyles = 15;

}  // namespace w97
