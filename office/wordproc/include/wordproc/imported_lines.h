// What the importers that build the body line by line share: the line list the body goes
// on in, a new line at its end, and a list item's number put before its text.
#pragma once

#include <cstdint>
#include <string>

class CLine;
class CLineList;
class CSectionInfomation;
class FennikDoc;

// The list of the body's last line, else the list of body page 1's last body frame; null
// when there is neither.
CLineList* BodyLineList(FennikDoc& doc);
// A new line marked for layout after `after` when `after` is in `list`, else at the list's
// end; null when there is no list or memory fails.
CLine* AppendImportedLine(CLineList* list, CLine* after);
// Body page 1 (and the first header and footer page) set to the first section's page: its
// size, paper kind, orientation and columns, and a basic frame; the viewer sized to it.
// False when memory ran out.
bool SetUpFirstPage(FennikDoc& doc, const CSectionInfomation& info, int paperKind, bool landscape);
// The link subtype of the characters of a list item's number or bullet.
constexpr uint8_t kListNumberSubType = 8;
// `text` at the start of `line`, each character with `attId` and the list number's subtype;
// false when memory fails, the line then as it was.
bool InsertListNumber(CLine* line, const std::u16string& text, uint16_t attId);
