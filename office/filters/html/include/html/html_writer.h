// CHtmlWriter: the editable document saved as HTML, which is always a web archive (MHT) with
// its pictures, and the HTML fragment a copy puts on the clipboard.
#pragma once

#include <cstdint>

class FennikDoc;
class CLineList;
class CFrameList;

class CHtmlWriter {
public:
    CHtmlWriter() = default;
    virtual ~CHtmlWriter() = default;
    CHtmlWriter(const CHtmlWriter&) = delete;
    CHtmlWriter& operator=(const CHtmlWriter&) = delete;

    // The document (or the lines) as an archive at `path`; 1, or 0 with the file as it was.
    int save(const char* path, FennikDoc* doc, CLineList* lines);
    // A new zero-terminated UTF-16 fragment (free it with TqFree) of the lines or frames,
    // pictures written into the clipboard folder and named by path; null for none.
    uint16_t* GetHtmlText(FennikDoc* doc, CLineList* lines, CFrameList* frames);
};

// The writer put in the HTML slot of the save dispatch.
void RegisterHtmlWriter();
