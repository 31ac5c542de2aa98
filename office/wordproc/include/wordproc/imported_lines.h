// What the importers that build the body line by line share: the line list the body goes
// on in, a new line at its end, and a list item's number put before its text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CFrame;
class CLine;
class CLineList;
class CSectionInfomation;
class FennikDoc;

// The list of the body's last line, else the list of body page 1's first body frame (its
// first column, where the text starts); null when there is neither.
CLineList* BodyLineList(FennikDoc& doc);
// A new line marked for layout after `after` when `after` is in `list`, else at the list's
// end; null when there is no list or memory fails.
CLine* AppendImportedLine(CLineList* list, CLine* after);
// A new line at the body's end, marked for layout; the section, when one is given, starts
// there (the line takes it). Null when there is no body or memory fails (the section then
// deleted).
CLine* AppendBodyLine(FennikDoc& doc, CSectionInfomation* section);
// For a reader that sets body page 1 up at the body's first line: `setUp` run once, before
// that line (`ready` then set; a section the file started earlier is the first page's own,
// so `sectionPending` is cleared). False when setting up failed.
bool FirstPageReady(bool& ready, bool& sectionPending, const std::function<bool()>& setUp);
// A new line at the body's end that starts, when `pending` is set, a new section filled by
// `fill` (`pending` then cleared). Null when there is no body or memory fails.
CLine* AppendSectionLine(FennikDoc& doc, bool& pending, const std::function<void(CSectionInfomation&)>& fill);
// A header or footer frame (kind 19 or 20) on body page 1 for a page of `info`: a header
// from `distance` down to the top margin, a footer of no height at `distance` from the
// foot, both following their text once laid out. Null when memory fails.
CFrame* NewFurnitureFrame(FennikDoc& doc, bool header, const CSectionInfomation& info, int32_t distance);
// Body page 1's footnote frame, made when missing: the notes' paragraphs, numbered, wait
// there for the layout to place them by their references. Null when there is no body page
// or memory fails.
CFrame* FirstPageFootnoteFrame(FennikDoc& doc);
// The lines of `lines` moved, in order, to the body's end; a page break that ended the
// body's last paragraph moves to the last of them. False when there is no body.
bool MoveLinesToBodyEnd(FennikDoc& doc, CLineList& lines);
// The frame's lines laid out and the frame given to the document's page furniture, which
// owns it from then on; its index there.
int32_t AddFurnitureFrame(FennikDoc& doc, CFrame* frame);
// Body page 1 (and the first header and footer page) set to the first section's page: its
// size, paper kind, orientation and columns, and a basic frame; the viewer sized to it.
// False when memory ran out.
bool SetUpFirstPage(FennikDoc& doc, const CSectionInfomation& info, int paperKind, bool landscape);
// A section's page as a file gives it (twips), held to what the page layout takes: the page
// from half an inch to 22 inches a side, each margin absolute and at most two fifths of
// the page, and from 1 to 14 columns of equal width, as many as the text width holds.
void FitSectionToPage(CSectionInfomation& info, int32_t width, int32_t height, const int32_t (&margins)[4],
                      int32_t columns, int32_t gap);
// The link subtype of the characters of a list item's number or bullet.
constexpr uint8_t kListNumberSubType = 8;
// `text` at the start of `line`, each character with `attId` and the list number's subtype;
// false when memory fails, the line then as it was.
bool InsertListNumber(CLine* line, const std::u16string& text, uint16_t attId);
