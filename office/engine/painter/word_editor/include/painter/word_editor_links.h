// The hyperlink at the caret as the interface's link dialog reads it: whether the caret
// stands in a link, its display text and target (UTF-8), or the selected text offered as a
// new link's display text; and the dialog's answer: a link made or edited, or taken away.
#pragma once

#include <cstdint>

struct Painter;

// Bytes of each text of the link record.
constexpr int kLinkTextBytes = 2082;

// 1 answered (with `isLink` 1 for a link at the caret, `fromSelection` 1 when the display
// text is the selection's), 0 without a caret.
int GetHyperLinkInfo_ZAD(int32_t* isLink, char* display, char* target, uint8_t* fromSelection);
// The link at screen point (x, y), the caret left exactly as it was: 1 when a link stands
// there, else 0 (the texts then unwritten).
int GetHyperLinkInfoWithPos_ZAD(int32_t x, int32_t y, char* display, char* target);
// With a target, a link of the display text to it at the caret (in place of the selection),
// or the link beside the caret given both texts; without one, the link at the caret
// replaced by its display text as plain text. 1 done, 0 without display text, without a link
// to take away, or when the command engine refused.
int DezizEvavido_HyperLinkEditor_ZAD(Painter* painter, const char* display, const char* target);
