// What the word and slide editors' interface asks of the editable document: the caret's
// paragraph, where the caret stands in its text, whether the document changed.
#pragma once

#include <cstdint>

// The paragraph under the caret as the interface's paragraph dialog shows it; indents and
// spacings in points.
struct _tagGUISETPARAATTINFO {
    int32_t mask;           // the interface's own
    int32_t cellAlignment;  // 4 top, 5 centre, 6 bottom of the paragraph's cell; -1 no document
    int32_t alignment;      // 0, 1, 2, or 3 for any other
    int32_t leftIndent;
    int32_t rightIndent;
    int32_t hanging;  // 1 when the first line hangs out
    int32_t firstIndent;
    int32_t spacingIsPercent;
    int32_t lineSpacing;
    int32_t spaceBefore;
    int32_t spaceAfter;
    int32_t lineHeight;  // the caret line's height without anchored objects, -1 without one
    int32_t paragraphFlag;
};

// 1 filled from the caret's paragraph (the selection's anchor paragraph), 0 without a caret.
int GetParaAttInfo_ZAD(_tagGUISETPARAATTINFO* info);
// 1 with the caret's paragraph and its character index there (a plain caret), else 0.
int GetCharPos_ZAD(int32_t* paragraph, int32_t* character);
// 1 a plain caret at the very start of the text, 2 at its very end, 0 elsewhere.
int GetCaretPos_ZAD();
// The document's modified flag; 0 without a document.
int GetDocModified_ZAD();
int GetBookMarkCnt_ZAD();
