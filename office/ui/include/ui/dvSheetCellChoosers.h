// The sheet editor's choosers that act at once: clearing the selected cells (contents,
// formats or both), deleting them and inserting cells, each item an engine operation; the
// popup closes after it. A date style picker and the column-width field answer instead.
#pragma once

#include "ui/dvChooserPopup.h"
#include "ui/dvSheetNumberField.h"
#include "ui/dvSheetPicker.h"

// A chooser whose item ids each stand for one value of its operation.
class dvSheetCellChooser : public dvChooserPopup {
public:
    struct Item {
        const char* id;
        int value;
    };

    using dvChooserPopup::Create;
    int Create(dvViewGroup* parent) { return dvChooserPopup::Create(parent, layoutId_); }
    // The chosen item's value sent (`fallback` for an item outside the table), then closed.
    int OnListItemSelected(const dvListItem& item) override;

protected:
    dvSheetCellChooser(const char* layoutId, const Item* items, int count, int fallback)
        : layoutId_(layoutId), items_(items), count_(count), fallback_(fallback)
    {}
    // The operation with the chosen value; returns nothing the chooser needs.
    virtual void Send(int value) = 0;

private:
    const char* layoutId_;
    const Item* items_;
    int count_;
    int fallback_;  // -1: an item outside the table does nothing
};

// "all" clears both (2), "contents" the contents (0), any other item the formats (1).
class dvClear final : public dvSheetCellChooser {
public:
    dvClear();

private:
    void Send(int kind) override;
};

// Deletes the selected cells: shift left (0), up (1), entire rows (2) or columns (3).
class dvSheetDeleteCells final : public dvSheetCellChooser {
public:
    dvSheetDeleteCells();

private:
    void Send(int kind) override;
};

// Inserts cells: shift right (0), down (1), entire rows (2) or columns (3); other items do
// nothing.
class dvSheetInsertCells final : public dvSheetCellChooser {
public:
    dvSheetInsertCells();

private:
    void Send(int kind) override;
};

// The date styles "date1" to "date8", answered as 0 to 7.
class dvSheetDate final : public dvSheetPicker {
public:
    static constexpr const char* kLayout = "dvSheetDate";
    using dvSheetPicker::Create;
    int Create(dvViewGroup* parent) { return dvSheetPicker::Create(parent, kLayout); }
    int OnListItemSelected(const dvListItem& item) override;
};

class dvSheetColumnWidth final : public dvSheetNumberField {
public:
    dvSheetColumnWidth() : dvSheetNumberField("dvSheetColumnWidth", "edittext_input", 1, 1440) {}
};
