// The spreadsheet's own clipboard: a copy of cells or drawing objects goes whole into a
// private workbook and as text onto the platform clipboard; a paste takes the private copy
// while the platform still holds the text that copy put there, and the platform's text as
// cells otherwise. While a cell is edited, copy, cut and paste act on the edit text.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"

class xlsBook;
class xlsGroup;
class xlsSheet;
class xlsSSController;
class xlsTRange;

// The platform clipboard record the user interface passes through: the text as UTF-16 units
// ending in 0 with their count, its kind (1 drawing objects, else 0), and the same buffer as
// bytes with their count.
struct xlsClipRecord {
    std::vector<uint16_t> text;
    int32_t count = 0;
    int32_t kind = 0;
    std::vector<uint8_t> bytes;
    int32_t byteCount = 0;
};

class xlsClipboardData {
public:
    // What the private workbook holds.
    static constexpr int kNothing = 0;  // nothing, or text only
    static constexpr int kObjects = 1;
    static constexpr int kCells = 2;
    // Paste kinds: 7 a plain paste; 2 a paste of text into the cells that exist.
    static constexpr short kPlainPaste = 7;
    static constexpr short kIntoExisting = 2;
    // The longest text GetClipboardText hands out.
    static constexpr int kLongestText = 1024;

    // Keeps the text and becomes the current clipboard record.
    explicit xlsClipboardData(const BString& text);
    const BString& getText() const { return m_text; }

    static void staticDelete();
    static void clipboardChanged() { s_copyKind = kNothing; }
    static xlsBook* getBook();
    static bool checkCanEditCopy(xlsSSController* controller);
    static BString GetClipboardText(void* record);
    static void SetClipboardText(const BString& text, void* record);
    // 1 copied, 0 without a clipboard record, -1 when the selection cannot be copied.
    static int copy(xlsSSController* controller, void* record);
    // 1 cut, -1 when it cannot be copied or its cells are locked.
    static int cut(xlsSSController* controller, void* record);
    static bool isCanEditPasteSpecial(xlsSSController* controller, void* record);
    static bool isCanEditPaste(xlsSSController* controller, void* record);
    // 1 pasted, 0 when there is nothing to paste, -1 for a selection of several ranges, the
    // paste check's refusal (-1 no room, -2 merged cells in the way), or the lock check's
    // (xlsAction::kArrayInTheWay over part of an array formula).
    static int paste(short kind, xlsSSController* controller, void* record);
    static const xlsTRange* getRange(xlsSSController* controller);

    static int getCopyKind() { return s_copyKind; }
    static int getCopyCount() { return s_copyCount; }

private:
    static xlsClipboardData* Current() { return s_current; }
    static BString PlatformText(void* record);
    static int CopyEditText(xlsSSController* controller, bool cut);
    static int PasteEditText(xlsSSController* controller, void* record);
    static BString CopyObjects(xlsSSController* controller, xlsSheet* target);
    static BString CopyCells(xlsSSController* controller, xlsSheet* target);
    static int PasteChosen(short kind, xlsSSController* controller, void* record);
    // A pending cut's cells put back where they were cut from, the cut then a copy.
    static void UndoCut();
    static int PasteCells(short kind, xlsSSController* controller);
    // The block of `from` written over the same cells of `into`.
    static void PutBlock(xlsSheet* into, xlsSheet* from, const xlsTRange& block);
    // book made (again, for another group) or emptied to one sheet: the sheet, or null.
    static xlsSheet* FreshSheet(xlsBook*& book, xlsGroup* group);
    // The copied block written onto target entirely, or the sheet left as it was: 1 or -1.
    // block is target widened to the cells the paste writes.
    static int WriteWholeOrNone(xlsSheet* sheet, xlsTRange& target, const xlsTRange& block, xlsSheet* copied,
                                const xlsTRange& from, xlsSheet* cut, short kind);
    static int PasteText(short kind, xlsSSController* controller, void* record);

    BString m_text;

    static xlsClipboardData* s_current;
    static xlsBook* s_book;
    // Where a paste keeps what its target held until the paste is whole.
    static xlsBook* s_held;
    static int s_copyKind;
    static int s_copyCount;
};
