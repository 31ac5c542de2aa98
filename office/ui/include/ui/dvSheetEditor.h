// The editing screen of workbooks: the editor frame with a function bar for formulas and cell
// text, the inline cell editor over the active cell (both run by dvSheetInputMgr), a lock
// icon in the title bar of protected sheets, its toolbar and sub-toolbars enabled by what the
// sheet's state allows, and the sheet dialogs, opened through one seam.
#pragma once

#include <cstdint>

#include "ui/dvEditor.h"
#include "ui/dvEditorToolbar.h"
#include "ui/dvSheetInputMgr.h"
#include "ui/dvSheetRecords.h"
#include "ui/dvSheetStatusChecker.h"

class dvSheetList;
class dvSheetSubToolbar;

// The dialogs the sheet editor opens.
enum class dvSheetDialog : uint8_t {
    kZoom,
    kSettings,
    kSheetList,
    kNumber,
    kCurrency,
    kDate,
    kTime,
    kPercent,
    kFraction,
    kScientific,
    kInsertCells,
    kDeleteCells,
    kInsertChart,
    kInsertFunction,
    kClear,
    kSort,
    kRowHeight,
    kColumnWidth,
    kFont,
    kAlignment,
    kFillBorders,
};

class dvSheetEditor : public dvEditor, public dvSheetInputHost {
public:
    static constexpr const char* kLayout = "dvSheetEditor";
    static constexpr const char* kMainMenu = "dvSheetMainMenu";
    // What the open dialog's answer means.
    enum PendingDialog : uint8_t {
        kPendingNone = 0,
        kPendingNumber = 1,
        kPendingCurrency = 2,
        kPendingDate = 3,
        kPendingTime = 4,
        kPendingPercent = 5,
        kPendingFraction = 6,
        kPendingScientific = 7,
        kPendingFunction = 8,
        kPendingColumnWidth = 9,
        kPendingRowHeight = 10,
    };
    // The sheet editor's commands.
    enum : uint8_t {
        kCommandGeneral = 37,
        kCommandNumber = 38,
        kCommandCurrency = 39,
        kCommandDate = 40,
        kCommandTime = 41,
        kCommandPercent = 42,
        kCommandFraction = 43,
        kCommandScientific = 44,
        kCommandText = 45,
        kCommandInsertCells = 46,
        kCommandInsertChart = 47,
        kCommandInsertSheet = 48,
        kCommandInsertFunction = 49,
        kCommandClear = 50,
        kCommandDeleteCells = 51,
        kCommandMergeSplit = 52,
    };
    // Engine events of the sheet editor.
    static constexpr int kRecalculate = 772;
    static constexpr int kRowHeightEvent = 782;
    static constexpr int kColumnWidthEvent = 783;
    // The merge question's box.
    static constexpr int kMergeQuestion = kDocMsgBoxConfirm12;
    // The screen update that tells of another page shown.
    static constexpr int kPageShown = 11;

    dvSheetEditor() : dvEditor(kModeSheet), input_(this) {}
    ~dvSheetEditor() override;

    int Create(dvViewGroup* parent);
    void Destroy() override;

    dvEditorToolbar* OnCreateToolbar(dvViewGroup* toolbar) override;
    void UpdateToolbar() override;
    // The engine's sheet records copied in.
    void UpdateSheetInfo();
    const char* OnOpenMenu() override { return kMainMenu; }
    int OnBeforeShowMenu(dvMainMenuContext* menu) override;
    int OnMenuClicked(const dvWidget& item) override;
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
    int OnPopupPositive(const dvWidget& button) override;
    int OnEVCompMsgProcess(int message, intptr_t a, intptr_t b) override;
    int OnInterfaceHandler(int request, int value, int* out) override;
    int OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetLongTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetDoubleTouch(const dvWidget& widget, const dvTouchEventInfo& info) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;
    // A page shown (request kPageShown) lets the open sheet list go on with what waited for it.
    int UpdateViewScreen(int request, const void* bitmap, int width, int height) override;
    void Pivot() override;
    void OnSaveSuccess() override;

    // Every dialog opens here, over this editor with it as the dismiss (and, for those that
    // answer, popup) listener; null when it could not be made or is not part of the
    // application yet.
    virtual dvViewGroup* OpenDialog(dvSheetDialog which);
    // The decimal places of the format information.
    int Decimals() const;
    dvSheetSubToolbar* OpenSubToolbar(const dvWidget& button, const char* layoutId);

    // The format information's kind and parameters sent to the engine.
    void ApplyChangedFormat();
    // The function bar active, showing `text` with `start` to `end` selected.
    void InsertFunction(const uint16_t* text, int start, int end);
    void MergeSplitCell();
    // The chart form filled with the selected chart's settings, to change them.
    void EditChart();
    // The cell edit ended without its entry; the edit-mode word 16.
    void EndEdit();
    void EnableFunctionBar(unsigned char on);
    void SetLockIconPosition();

    dvSheetStatusChecker SheetChecker() const;
    int32_t GetSheetStatus() const { return status_; }
    const _tagEV_SHEET_CELL_INFO& GetSheetCellInfo() const { return cellInfo_; }
    const _tagEV_SHEET_FORMAT_INFO& GetSheetFormatInfo() const { return formatInfo_; }
    const _tagEV_SHEET_INFO& GetSheetSheetInfo() const { return sheetInfo_; }
    dvSheetInputMgr& GetInputMgr() { return input_; }
    uint8_t GetPendingDialog() const { return pending_; }
    dvSheetList* GetSheetList() const { return sheetList_; }

    dvRect InputContentRect() const override;
    int InputToolbarTop() const override;

private:
    // The dialog of a format command, with the answer it leaves pending.
    void OpenFormatDialog(dvSheetDialog which, PendingDialog pending);
    void AnswerPending(long first, long second);
    // The format kind with one parameter, sent.
    void ApplyFormatKind(int16_t kind, int parameter, int index);

    dvSheetInputMgr input_;
    dvViewGroup* functionBar_ = nullptr;
    dvSheetList* sheetList_ = nullptr;
    uint8_t pending_ = kPendingNone;
    uint8_t recalculatePending_ = 0;
    int32_t status_ = 0;
    _tagEV_SHEET_CELL_INFO cellInfo_{};
    _tagEV_SHEET_FORMAT_INFO formatInfo_{};
    _tagEV_SHEET_INFO sheetInfo_{};
};

// The sheet editor's main toolbar: its items enabled by the sheet's checker.
class dvSheetEditorToolbar final : public dvEditorToolbar {
public:
    dvSheetEditorToolbar(dvViewGroup* toolbar, dvSheetEditor* editor) : dvEditorToolbar(toolbar, editor), sheet_(editor)
    {}
    void OnUpdateToolbarItem(dvWidget& item) override;
    // Whether `item` is enabled under `can`.
    static int ItemEnabled(const dvWidget& item, const dvSheetStatusChecker& can);

private:
    dvSheetEditor* sheet_;
};
