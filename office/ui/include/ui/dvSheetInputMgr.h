// The two fields through which the user types into the sheet editor's cells: the function
// bar's edit field and the inline cell editor floating over the active cell with its font,
// colours and size. The two mirror each other while the user types; the engine reads and
// writes the function bar's text and selection, and keeps the edit-mode word in step.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvWidget.h"

class evCompInterface;

// What the input manager needs of the screen it serves.
class dvSheetInputHost {
public:
    // The form's content rectangle and the toolbar's top (screen pixels): how far the cell
    // field may grow right and down.
    virtual dvRect InputContentRect() const = 0;
    virtual int InputToolbarTop() const = 0;

protected:
    ~dvSheetInputHost() = default;
};

class dvSheetInputMgr : public common_IHeapOpInline, public dvIEditEventListener, public dvIClickEventListener {
public:
    // Edit-mode bits.
    static constexpr int32_t kSheetEdit = 1;
    static constexpr int32_t kEditInField = 4;
    static constexpr int32_t kEditInCell = 8;
    static constexpr int32_t kSelectionFunction = 16;
    static constexpr int32_t kSelectionChart = 32;
    // The text buffer of the copies between the fields, and what reaches the engine.
    static constexpr int kTextUnits = 1026;
    static constexpr int kEngineTextBytes = 1024;
    static constexpr int kMinimumTextSize = 20;
    // The function bar's edit style, and the cell field's.
    static constexpr uint32_t kFunctionStyle = 2;
    static constexpr uint32_t kCellStyle = 18;
    // The input field's keys as the engine takes them: 1 drops the entry, 6 enters it into
    // the active cell, which stays where it is.
    static constexpr int kInputEscape = 1;
    static constexpr int kInputEnter = 6;

    explicit dvSheetInputMgr(dvSheetInputHost* host);
    virtual ~dvSheetInputMgr() = default;
    dvSheetInputMgr(const dvSheetInputMgr&) = delete;
    dvSheetInputMgr& operator=(const dvSheetInputMgr&) = delete;

    void Create(dvEditTextWidget* functionField, dvEditTextWidget* cellField);

    // With `clear` 0 the word becomes `mode`; otherwise the bits of `mode` are removed.
    void SetEditMode(int32_t mode, int clear);
    int32_t GetEditMode() const { return mode_; }
    bool IsSheetEditMode() const { return mode_ != 0; }
    bool IsEditInFieldMode() const { return (mode_ & kEditInField) != 0; }
    bool IsEditInCellMode() const { return (mode_ & kEditInCell) != 0; }
    bool IsSelectionFunctionMode() const { return (mode_ & kSelectionFunction) != 0; }
    bool IsSelectionChartMode() const { return (mode_ & kSelectionChart) != 0; }

    void ActivateFunctionEdit(unsigned char showCellField);
    void ActivateInlineCellEdit();
    void DeactivateInlineCellEdit();
    void DeactivetaeFunctionEdit();
    void DeactivateEditMode();
    // The engine told to take the entry (`commit`) or drop it, then both fields left.
    // Nonzero `escape` drops the entry; 0 enters it (the "done" of the function bar).
    void Done(int escape);
    // The cell field laid over the active cell and shown or hidden.
    void ShowlineCellEdit(unsigned char visible);
    // The cell field over the active cell with its font, colours and size (InitInlineCelldata).
    void InitInlineCelldata();

    void SetInputFieldText(const char* utf8);
    void SetInputFieldText(const uint16_t* text);
    // The function bar's text as UTF-8 into `out` (1025 bytes): at most 1024 bytes, terminated.
    void GetInputFieldText(char* out);
    void SetInputFieldSelection(int start, int end);
    // The selection, or the cursor twice when there is none; ordered; either may be null.
    void GetInputFieldSelection(int* start, int* end) const;

    // The cell text size in pixels for a font of `points` at `zoom` percent.
    static int CellTextSize(int32_t points, int zoom);

    int OnWidgetClicked(const dvWidget& widget) override;
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 0; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 0; }

    dvEditTextWidget* GetFunctionField() const { return function_; }
    dvEditTextWidget* GetCellField() const { return cell_; }

private:
    // The engine starts editing the active cell, unless a field already has the focus.
    void FocusEngineUnlessEditing();
    // `from`'s text into `to`, its cursor at the end.
    void CopyText(const dvEditTextWidget& from, dvEditTextWidget& to);

    dvSheetInputHost* host_;
    dvEditTextWidget* function_ = nullptr;
    dvEditTextWidget* cell_ = nullptr;
    evCompInterface* engine_;
    int32_t mode_ = 0;
    bool mirroring_ = false;
    uint16_t text_[kTextUnits] = {};
};
