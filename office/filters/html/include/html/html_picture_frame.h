// Picture frames from encoded bytes (PNG, JPEG, GIF, BMP), shared by pictures and the
// form controls' box pictures: the bytes go to the document's picture table, which decodes
// them only when a page draws the frame.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"

class CImageObject;
class FennikDoc;

namespace html_picture {

// A new frame holding the bytes (none: an empty frame); null when the bytes are no picture
// the document can show or memory is short.
CImageObject* NewPictureFrame(FennikDoc& doc, const uint8_t* data, int32_t length, const BString& name);
// The frame placed at the caret in the line at the size (twips); false, the frame deleted,
// when it could not be placed.
bool PlaceInLine(FennikDoc& doc, CImageObject* frame, int32_t width, int32_t height);

}  // namespace html_picture
