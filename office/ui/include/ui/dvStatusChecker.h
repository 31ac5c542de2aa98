// Which editing actions the engine's editing state allows, for the editors' menus and bars.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"

// The engine's editing state record: 14 words, read field by field from its bytes.
struct _tagEV_BWPOPINFO {
    static constexpr size_t kBytes = 56;
    int32_t state = 0;          // word 0
    uint8_t canCutCopy = 0;     // byte 4
    uint8_t enginePaste = 0;    // byte 5: the engine holds content to paste
    uint32_t flags = 0;         // word 2: bit 0 redo, bit 1 undo, 0x020 and 0x800 cells
    uint16_t selectedKind = 0;  // 16 bits at offset 52

    // The record from the engine's bytes (little-endian, as the engine writes them).
    static _tagEV_BWPOPINFO FromBytes(const uint8_t (&bytes)[kBytes]);
};

class dvStatusChecker : public common_IHeapOpInline {
public:
    // The object type of a selection that takes no text attributes.
    static constexpr int kNoTextObject = 10;

    dvStatusChecker(const _tagEV_BWPOPINFO& info, int objectType) : info_(info), objectType_(objectType) {}

    int CanUndo() const;
    int CanRedo() const;
    int CanCut() const;
    int CanCopy() const;
    static int CanClipboard();
    int CanPaste() const;
    int CanFont() const;
    int CanParagraph() const;
    int CanBulletNumber() const;
    int CanInsertWithCaret() const;
    static int CanInsert() { return 1; }
    int CanCellAttribute() const;
    int CanShape() const;
    int CanEdit() const;
    static int IsModified();

private:
    // A caret or selection in text: the state is none of 0, 5 and 7.
    bool InText() const;
    bool CellsSelected() const;
    _tagEV_BWPOPINFO info_;
    int objectType_;
};
