// Which editing actions the sheet editor's cached state allows, for its menus and toolbars:
// built on the fly from the edit status word, the cell and format information and the object
// type; whether the sheet is protected is asked of the engine each time.
#pragma once

#include <cstdint>

#include "ui/dvSheetRecords.h"

class evCompInterface;

class dvSheetStatusChecker {
public:
    // Bits of the edit status word.
    static constexpr int32_t kRedoPossible = 0x1;
    static constexpr int32_t kUndoPossible = 0x2;
    // The object type of plain cells.
    static constexpr int kCellObject = 1;
    // Bit 5 of the cell-state word: the active cell is merged.
    static constexpr int32_t kMergedCell = 0x20;

    dvSheetStatusChecker(int32_t status, const dvSheetCellFields& cell, const dvSheetFormatFields& format,
                         int objectType, evCompInterface* engine)
        : status_(status), cell_(cell), format_(format), objectType_(objectType), engine_(engine)
    {}

    bool IsCellSelected() const;
    bool IsSingleCellSelected() const;
    bool IsEmptyCell() const;
    bool IsMergeCell() const;
    bool IsSingleMergeCell() const;
    bool IsModified() const;
    bool IsProtected() const;
    int CanUndo() const;
    int CanRedo() const;
    static int CanCopy() { return 1; }
    int CanCut() const;
    static int CanClipboard();
    int CanPaste() const;
    int CanFont() const;
    int CanAlignment() const;
    int CanNumber() const;
    int CanCellAttribute() const;
    int CanInsert() const;
    int CanMerge() const;
    int CanSplit() const;
    int CanEdit() const;

private:
    // Not protected and a cell is selected: what the format items need.
    int OnUnprotectedSelection() const;

    int32_t status_;
    dvSheetCellFields cell_;
    dvSheetFormatFields format_;
    int objectType_;
    evCompInterface* engine_;
};
