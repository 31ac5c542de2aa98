// Pictures from files and from memory in the word editor: one inserted at the caret (or on
// the page), sized by its pixels at the document's resolution, fitted into the page and
// centred in it; or the selected picture's replaced, as one undo step. Pixels from memory are
// kept as a JPEG picture of the document.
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
// Pixels from memory (tight rows of 16-bit RGB565, top row first, `width` x `height`) as a
// JPEG picture, shown at `shownWidth` x `shownHeight` pixels when both are given, else at its
// own size; with `replace` put in place of the selected picture when there is one. 1 done, 0
// failed (no current page, no pixels or a size that is none, or memory).
int DezizEvavido_InsertImageMem_ZAD(Painter* painter, const void* pixels, uint8_t format, int32_t width, int32_t height,
                                    int32_t shownWidth, int32_t shownHeight, uint8_t replace);
// The selected picture frame's picture replaced by the pixels (as above), recorded for undo:
// 1 done, 0 without a selected picture or pixels.
int DezizEvavido_ReplaceImageMem_ZAD(Painter* painter, const void* pixels, int32_t width, int32_t height);
