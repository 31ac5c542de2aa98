// Picture frames from encoded bytes (PNG, JPEG, GIF, BMP), shared by pictures and the
// form controls' box pictures: the bytes go to the document's picture table, which decodes
// them only when a page draws the frame.
#pragma once

#include <cstdint>

#include "ebase/HString.h"
#include "ebase/bstring.h"

class CFrame;
class CImageObject;
class FennikDoc;

namespace html_picture {

// A new frame holding the bytes (none: an empty frame); null when the bytes are no picture
// the document can show or memory is short.
CImageObject* NewPictureFrame(FennikDoc& doc, const uint8_t* data, int32_t length, const BString& name);
// A new frame owned, with its table entry, until it is placed: taken out again on every
// other way out, returned or unwound.
class PendingPicture {
public:
    PendingPicture(FennikDoc& doc, CImageObject* frame) : m_doc(doc), m_frame(frame) {}
    ~PendingPicture();
    PendingPicture(const PendingPicture&) = delete;
    PendingPicture& operator=(const PendingPicture&) = delete;
    CImageObject* get() const { return m_frame; }
    CImageObject* release()
    {
        CImageObject* frame = m_frame;
        m_frame = nullptr;
        return frame;
    }

private:
    FennikDoc& m_doc;
    CImageObject* m_frame;
};

// The frame placed at the caret in the line at the size (twips), now the document's; null
// when it could not be placed. The caret is at the container's text end after it: the
// placement lays lines out, which may take the caret's line away.
CImageObject* PlaceInLine(FennikDoc& doc, CFrame* container, PendingPicture& frame, int32_t width, int32_t height);

// Only the body's lines are cut round floating objects: elsewhere an object stays in its
// line, where a float would stand over the text.
bool FloatsBesideText(const CFrame* container);

// The bytes as the whole file at the path (created or emptied); false when any step fails.
bool WriteWhole(const CHString& path, const uint8_t* data, uint32_t length);

// The placed frame floats at the left or right edge of its line's frame, text wrapping beside
// it, and its line is laid out again so.
void FloatBeside(FennikDoc& doc, CFrame& frame, bool right);

}  // namespace html_picture
