// Slides as pages of the editable document (FennikDoc), for the slide editor: what the steps
// of the conversion share (bwpconv*.cpp), and its codes.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/brect.h"

class CPage;
class QbShape;
class FennikDoc;
class QbTextAttTable;

// One slide's conversion: the document it goes into, the slide model's text attributes,
// and the pictures the page took so far (the temporary picture list: image-table ids by
// the order they were made, so that a fill naming an earlier picture reuses it).
struct QbZadEnv {
    FennikDoc* doc = nullptr;
    const QbTextAttTable* attributes = nullptr;
    // The master page the slide follows, whose placeholder frames give the alignment of
    // placeholders without text; null for a master or when it has none.
    CPage* masterPage = nullptr;
    // Converting a PPTX layout into its master page: only its own background is taken.
    bool convertingLayout = false;
    std::vector<int32_t> pictures;
    // Groups being converted, one inside the other.
    int groupDepth = 0;
};

// A cell or border line of a table being converted, with its box as snapped.
struct QbTableMember {
    QbShape* shape;
    BRect box;
    bool line;
};

namespace bwpconv {

// Character codes of the slide model's text.
constexpr uint16_t kTab = 9;
constexpr uint16_t kParagraphEnd = 10;
constexpr uint16_t kLineBreak = 11;
constexpr uint16_t kCarriageReturn = 13;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kFieldPlaceholder = 42;  // "*"

// Link subtypes of the editable text: a bullet character, a field's start, text and end,
// the live page number (of link type 0) and its character.
constexpr uint8_t kBulletCharacter = 8;
constexpr uint8_t kFieldStart = 193;
constexpr uint8_t kFieldText = 196;
constexpr uint8_t kFieldEnd = 194;
constexpr uint8_t kPageNumber = 16;
constexpr uint16_t kPageNumberCode = 132;

// Frame kinds the slides are made of.
constexpr uint8_t kGroupFrame = 1;
constexpr uint8_t kShapeFrame = 3;
constexpr uint8_t kPictureFrame = 6;
constexpr uint8_t kTableFrame = 15;
constexpr uint8_t kCellFrame = 16;
constexpr uint8_t kFieldFrame = 20;
constexpr uint8_t kNotesFrame = 23;

// Shape types with a meaning here.
constexpr int16_t kRectangle = 1;
constexpr int16_t kLineShape = 20;
constexpr int16_t kPictureShape = 75;
constexpr int16_t kFreeForm = 100;

// Frame flag byte 2: the frame is not shown.
constexpr uint8_t kNotShown = 0x08;

// Groups nest at most this deep in the document, as the reader reads them; the members of
// a group deeper still stand in the group around it.
constexpr int kDeepestGroup = 64;

// The z-order that appends a frame at the tail of its list.
constexpr int32_t kAtTail = -99999;

}  // namespace bwpconv
