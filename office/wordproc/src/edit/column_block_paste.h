// A column block of the clipboard pasted line by line under a column: shared by the
// paste of the engine's record.
#pragma once

class CDataTransfer;
class CLine;
class FennikDoc;

// The record's lines put in one a target line from `line` downwards at the index under
// the caret's column, each piece one undo step; the lines left over appended as whole
// paragraphs (before the first note line of body text, else at the text's end). The
// caret goes to the start of the first pasted piece. 1, or 0 with nothing pasted.
int PasteColumnBlock(FennikDoc* doc, CDataTransfer* record, CLine* line, int index);
