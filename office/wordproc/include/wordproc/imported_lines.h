// What the importers that build the body line by line share: the line list the body goes
// on in, and a new line at its end.
#pragma once

class CLine;
class CLineList;
class FennikDoc;

// The list of the body's last line, else the list of body page 1's last body frame; null
// when there is neither.
CLineList* BodyLineList(FennikDoc& doc);
// A new line marked for layout after `after` when `after` is in `list`, else at the list's
// end; null when there is no list or memory fails.
CLine* AppendImportedLine(CLineList* list, CLine* after);
