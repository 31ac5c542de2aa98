// The host's text clipboard: the plain text that copy and paste exchange with other
// applications, kept as the file "text.clp" of the clipboard directory
// (BGetClipboardDirectory), so every program of the host sees the same text.
#pragma once

#include <cstdint>

extern "C" {

// The clipboard's text becomes the `characters` UTF-16 units at `text`; no units empty it.
// 1, or 0 when the text could not be kept (the clipboard then holds its old text).
int BSetClipboardText(const uint16_t* text, int characters);
// The text's length in units, its first `capacity` units copied into `buffer` when given;
// 0 for an empty clipboard or one that cannot be read.
int BGetClipboardText(uint16_t* buffer, int capacity);

}  // extern "C"
