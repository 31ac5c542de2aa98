// Pictures from files in the word editor: one inserted at the caret (or on the page), sized
// by its pixels at the document's resolution, fitted into the page and centred in it; or the
// selected picture's replaced, as one undo step.
#pragma once

#include <cstdint>

struct Painter;

// The picture of `path` (8-bit) inserted, or with `replace` put in place of the selected
// picture when there is one: 1 done, 0 failed (no current page, a file that holds no
// picture, or memory).
int DezizEvavido_InsertImage_ZAD(Painter* painter, uint16_t ignored, const char* path, uint8_t replace);
// The selected picture frame's picture replaced by the file's, recorded for undo: 1 done, 0
// without a selected picture or a picture in the file.
int DezizEvavido_ReplaceImage_ZAD(Painter* painter, const char* path);
