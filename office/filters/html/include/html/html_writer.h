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

// The progress a save or a copy shows: out of 100, started at 1 whatever the work before
// left, raised to each step's share (never lowered, never added to), each step a yield.
namespace html_save_progress {
void Start();
void RaiseTo(int percent);
}  // namespace html_save_progress
