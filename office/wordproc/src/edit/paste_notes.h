// The notes of pasted note references brought in from the record's note lines: shared by
// the paste of running text and of column blocks.
#pragma once

class CCharSet;
class CDataTransfer;
class CLine;
class FennikDoc;

// The entries just put in at (line, index) of body text: the notes of their footnote and
// endnote references (numbered from 1 in the record's note lines, which give up the ones
// taken) pasted after the notes before them, the later ones renumbered up. False when they
// could not be; what was pasted of them stands then.
bool PasteNotesOfEntries(FennikDoc* doc, CLine* line, int index, const CCharSet* entries, int count,
                         CDataTransfer* record);
// Entries taken out of the text again at (line, index), with the frames anchored in them and
// the notes of their references.
void TakeOutEntriesWithNotes(FennikDoc* doc, CLine* line, int index, int count);
