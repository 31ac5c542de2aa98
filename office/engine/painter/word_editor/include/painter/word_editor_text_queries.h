// What the word and slide editors' interface asks of the text at the caret: the selected
// text, the text around the caret, the list at the caret, the character attributes there,
// and whether a bookmark may go there. Texts are UTF-8, cut to their buffers and terminated.
#pragma once

#include <cstdint>

struct Painter;

// Bytes of the caret-text buffers.
constexpr int kCaretTextBytes = 128;

// The selected text in `size` bytes (empty without a selection): 1, 0 for no buffer or no
// document.
int GetMarkingString_ZAD(Painter* painter, char* text, int size);
// Up to `count` characters before or after the caret: 1, 0 (the text empty) when there are
// none.
int GetCaretBeforeString_ZAD(Painter* painter, char* text, int count);
int GetCaretAfterString_ZAD(Painter* painter, char* text, int count);
// The selection's first word, with a text selection; otherwise nothing is written. 1 written.
int GetSeparateMarkString_ZAD(char* text);
// The list of the caret's paragraph: 1 with its type (0 bullet, 1 numbering) and kind, for a
// caret or a selection; otherwise the level is -1 and the answer 0.
int GetBulletType_ZAD(int32_t* type, int32_t* level);
// The character attributes at the caret (or of the selected objects): the face (31 bytes),
// the size in points, the style bits as the font command takes them, the text and highlight
// colours, and the extra bits (0x8000 highlight on). 1, 0 without a document.
int GetFontAtt_ZAD(char* face, uint16_t* points, uint32_t* styleBits, uint32_t* textColour, uint32_t* highlight,
                   uint32_t* extraBits);
// 1 when the caret (or selection) stands in the body text or a table cell.
int CanInsertBookmark_ZAD();
