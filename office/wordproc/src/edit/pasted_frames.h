// The frames anchored in a clipboard record's text, copied for one paste of that text: the
// record keeps its own for the next paste.
#pragma once

class CCharSetArray;
class CDataTransfer;
class FennikDoc;
struct ErasedFrames;

// A copy of the record's frames for each anchor entry of `entries`, in order, each with a new
// id that its entry now names and its pictures and text mapped into the document; `copies`
// then holds them in order, to be put in with the text (`ErasedFrames::putBack`). 1 (copies
// null when the text holds no anchor), or 0 with nothing made when a copy is refused or the
// entries and the frames do not pair up.
int CopyPastedFrames(FennikDoc* doc, CDataTransfer* record, CCharSetArray& entries, ErasedFrames*& copies);
