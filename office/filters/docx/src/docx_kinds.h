// The kind words the DOCX readers hand to the XML glue with each receiver: the kind names
// the routine that reads an element's children. One table, so that no two readers take
// the same word.
#pragma once

#include <cstdint>
#include <cstring>

namespace docx_kind {

constexpr int kFontTable = 1;
constexpr int kFont = 2;
constexpr int kStyles = 3;
constexpr int kStyle = 4;
constexpr int kNumberingPart = 5;
constexpr int kAbstractNumbering = 6;
constexpr int kParagraphProperties = 7;
constexpr int kRunProperties = 8;
constexpr int kLevel = 9;
constexpr int kTabList = 10;
constexpr int kNumberingReference = 11;
constexpr int kNumberingInstance = 12;
constexpr int kBodyContent = 14;
constexpr int kSection = 15;
constexpr int kParagraph = 16;
constexpr int kTable = 30;
constexpr int kRow = 31;
constexpr int kCell = 32;
constexpr int kCellProperties = 33;
constexpr int kCellBorders = 34;
constexpr int kRowProperties = 36;
constexpr int kTableProperties = 37;
constexpr int kTableGrid = 38;
constexpr int kTableBorders = 39;
constexpr int kCellMargins = 40;
constexpr int kRun = 41;
constexpr int kFootnotes = 28;
constexpr int kTableCellMargins = 49;
constexpr int kTableStyleFormat = 51;
constexpr int kCompat = 50;
constexpr int kPageBorders = 53;
constexpr int kSectionScan = 55;
constexpr int kFootnoteSettings = 56;
constexpr int kParagraphBorders = 57;
// VML drawings: a text box's content, a drawing's descendants, a w:pict's drawings and a
// group's children.
constexpr int kVmlTextBox = 23;
constexpr int kVmlDrawing = 26;
constexpr int kPict = 58;
constexpr int kVmlGroup = 59;
// A DrawingML drawing's elements (w:drawing) and a word-processing shape's children.
constexpr int kDrawing = 46;
constexpr int kDrawingShape = 47;

}  // namespace docx_kind

namespace docx_char {

constexpr uint16_t kTab = 9;
constexpr uint16_t kParagraphEnd = 10;
constexpr uint16_t kLineBreak = 11;
// The subtype of the characters of a list number or bullet.
constexpr uint8_t kListCharacter = 8;
// The subtype of a paragraph end that also ends its page.
constexpr uint8_t kPageBreakMark = 2;
// The live page number (its code says the format) and the subtype that marks it.
constexpr uint16_t kPageNumber = 132;
constexpr uint16_t kPageNumberLowerRoman = 133;
constexpr uint16_t kPageNumberUpperRoman = 134;
constexpr uint8_t kPageNumberSubType = 16;

}  // namespace docx_char

// An element's name as written is `name`.
inline bool DocxIs(const char* element, const char* name) { return std::strcmp(element, name) == 0; }
