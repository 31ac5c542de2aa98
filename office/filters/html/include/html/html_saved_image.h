// A picture of the document as the writer saves it: its bytes written as a file of the save's
// own folder (or of the clipboard's), listed for the archive, and an img element naming it.
#pragma once

#include <cstdint>

#include "ebase/HString.h"
#include "html/html_object.h"

class CHtmlSavedImage : public CHtmlObject {
public:
    CHtmlSavedImage() : CHtmlObject(kHtmlImage) {}
    // The frame's picture written under the page's image root; 1, or 0 when the frame has no
    // picture or the file cannot be written (nothing listed then).
    int saveImage(CHtmlPage* page, FennikDoc* doc, CFrame* frame);
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    // The file extension of a picture's bytes by their signature; "bin" when unknown.
    static const char* extensionOf(const uint8_t* bytes, int32_t size);

    // "cid:" and the part's content id in an archive, the file's path on the clipboard.
    CHString m_src;
    int32_t m_nWidth = 0;   // pixels
    int32_t m_nHeight = 0;  // pixels
};
