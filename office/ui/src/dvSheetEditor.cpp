#include "ui/dvSheetEditor.h"

#include <new>

#include "engine/results.h"
#include "ui/dvAlignment.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvFileUtils.h"
#include "ui/dvInsertChart.h"
#include "ui/dvInsertFunction.h"
#include "ui/dvMenu.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvSettings.h"
#include "ui/dvSheetCellChoosers.h"
#include "ui/dvSheetFormatPickers.h"
#include "ui/dvSheetList.h"
#include "ui/dvSheetNumber.h"
#include "ui/dvSheetNumberField.h"
#include "ui/dvSheetSort.h"
#include "ui/dvSheetSubToolbar.h"
#include "ui/dvTextWidget.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/dvUtil.h"
#include "ui/dvWidget.h"
#include "ui/dvZoom.h"
#include "ui/evCompInterface.h"
#include "result_words.h"
#include "ui_strings.h"

namespace {

// The sub-toolbar a toolbar button opens.
const char* SubToolbarOf(const dvWidget& button)
{
    static const struct {
        const char* button;
        const char* layout;
    } kSubToolbars[] = {
        {"save", "dvSheetEditor_SubToolbar_Save"},     {"undo", "dvSheetEditor_SubToolbar_Undo"},
        {"edit", "dvSheetEditor_SubToolbar_Edit"},     {"numbers", "dvSheetEditor_SubToolbar_Number"},
        {"insert", "dvSheetEditor_SubToolbar_Insert"}, {"cells", "dvSheetEditor_SubToolbar_Cell"},
    };
    for (const auto& entry : kSubToolbars) {
        if (button.IsID(entry.button)) {
            return entry.layout;
        }
    }
    return nullptr;
}

// The format dialog of a command and the answer it leaves pending.
struct FormatCommand {
    uint8_t command;
    dvSheetDialog dialog;
    dvSheetEditor::PendingDialog pending;
};

constexpr FormatCommand kFormatCommands[] = {
    {dvSheetEditor::kCommandNumber, dvSheetDialog::kNumber, dvSheetEditor::kPendingNumber},
    {dvSheetEditor::kCommandCurrency, dvSheetDialog::kCurrency, dvSheetEditor::kPendingCurrency},
    {dvSheetEditor::kCommandDate, dvSheetDialog::kDate, dvSheetEditor::kPendingDate},
    {dvSheetEditor::kCommandTime, dvSheetDialog::kTime, dvSheetEditor::kPendingTime},
    {dvSheetEditor::kCommandPercent, dvSheetDialog::kPercent, dvSheetEditor::kPendingPercent},
    {dvSheetEditor::kCommandFraction, dvSheetDialog::kFraction, dvSheetEditor::kPendingFraction},
    {dvSheetEditor::kCommandScientific, dvSheetDialog::kScientific, dvSheetEditor::kPendingScientific},
    {dvSheetEditor::kCommandInsertFunction, dvSheetDialog::kInsertFunction, dvSheetEditor::kPendingFunction},
};

// The dialogs of commands that answer nothing the editor keeps.
bool PlainDialogOfCommand(uint8_t command, dvSheetDialog& which)
{
    switch (command) {
        case dvSheetEditor::kCommandInsertCells: which = dvSheetDialog::kInsertCells; return true;
        case dvSheetEditor::kCommandInsertChart: which = dvSheetDialog::kInsertChart; return true;
        case dvSheetEditor::kCommandClear: which = dvSheetDialog::kClear; return true;
        case dvSheetEditor::kCommandDeleteCells: which = dvSheetDialog::kDeleteCells; return true;
        default: return false;
    }
}

// Format kinds of the commands and answers, as SheetFormat takes them.
constexpr int16_t kGeneralFormat = 0;
constexpr int16_t kTextFormat = 8;
// Which format parameter each kind with one value writes: date and time their layout,
// percent and scientific their decimal places, fraction its type.
constexpr int kDecimalsParameter = 1;
constexpr int kDateParameter = 5;
constexpr int kTimeParameter = 6;
constexpr int kFractionParameter = 7;
// Engine message kinds of the function bar, the edit mode and the sheet commands' answers.
enum : int {
    kReadFieldText = 8,
    kSetFieldText = 9,
    kReadFieldSelection = 10,
    kSetFieldSelection = 11,
    kShowCellField = 14,
    kSetEditMode = 17,
    kSheetCommandResult = 18,
    kToolbarChanged = 19,
    kMoveResult = 22,
    kFormulaResult = 35,
};
constexpr int kEditModeQuery = 6;
constexpr int kInvalidFormula = -20;
constexpr intptr_t kSheetEditRequest = 773;
constexpr int kPressAndHold = 4;

bool RelaysTheCellField(intptr_t code)
{
    return (code >= 12 && code <= 20) || (code >= 30 && code <= 32) || code == 44;
}

}  // namespace

dvSheetEditor::~dvSheetEditor() { Destroy(); }

int dvSheetEditor::Create(dvViewGroup* parent)
{
    if (dvEditor::Create(parent, kLayout) == 0) {
        return 0;
    }
    dvViewGroup* view = GetView();
    functionBar_ = view != nullptr ? view->FindViewGroupById("functionbar") : nullptr;
    dvEditTextWidget* function = nullptr;
    if (functionBar_ != nullptr) {
        for (const char* button : {"function", "done"}) {
            if (dvWidget* w = functionBar_->FindWidgetById(button)) {
                w->SetOnClickListener(this);
            }
        }
        function = dynamic_cast<dvEditTextWidget*>(functionBar_->FindWidgetById("function_edit"));
    }
    dvViewGroup* content = view != nullptr ? view->FindViewGroupById("content") : nullptr;
    auto* cell =
        content != nullptr ? dynamic_cast<dvEditTextWidget*>(content->FindWidgetById("inlinecell_edit")) : nullptr;
    input_.Create(function, cell);
    if (cell != nullptr) {
        cell->SetVisible(0);
    }
    return 1;
}

void dvSheetEditor::Destroy()
{
    EndEdit();
    dvEditor::Destroy();
}

dvEditorToolbar* dvSheetEditor::OnCreateToolbar(dvViewGroup* toolbar)
{
    return new (std::nothrow) dvSheetEditorToolbar(toolbar, this);
}

void dvSheetEditor::UpdateSheetInfo()
{
    evCompInterface* engine = Engine();
    if (engine == nullptr) {
        return;
    }
    int status = 0;
    if (ui_result::Succeeded(engine->GetEditStauts_Editor(&status))) {
        status_ = status;
    }
    engine->GetCellInfo(&cellInfo_);
    engine->GetFormatInfo(&formatInfo_);
    int index = 0;
    if (ui_result::Succeeded(engine->GetCurrentSheetIndex(&index))) {
        engine->GetSheetInfo(&sheetInfo_, index);
    }
}

dvSheetStatusChecker dvSheetEditor::SheetChecker() const
{
    return dvSheetStatusChecker(status_, dvSheetCellFields::From(cellInfo_), dvSheetFormatFields::From(formatInfo_),
                                GetObjectType(), Engine());
}

void dvSheetEditor::UpdateToolbar()
{
    UpdateSheetInfo();
    dvEditor::UpdateToolbar();
    SetLockIconPosition();
    const bool locked = dvSheetInfoFields::From(sheetInfo_).isProtected != 0;
    if (dvViewGroup* title = GetTitleBar()) {
        if (dvWidget* lock = title->FindWidgetById("title_lock")) {
            lock->SetVisible(locked ? 1 : 0);
        }
    }
    EnableFunctionBar(!locked && GetObjectType() < 3 ? 1 : 0);
}

void dvSheetEditor::EnableFunctionBar(unsigned char on)
{
    if (functionBar_ == nullptr) {
        return;
    }
    for (dvWidget* w = functionBar_->GetFirstWidget(); w != nullptr; w = w->GetNextWidget()) {
        w->SetEnable(on);
    }
}

void dvSheetEditor::SetLockIconPosition()
{
    dvViewGroup* title = GetTitleBar();
    auto* name = title != nullptr ? dynamic_cast<dvTextWidget*>(title->FindWidgetById("filename")) : nullptr;
    dvWidget* lock = title != nullptr ? title->FindWidgetById("title_lock") : nullptr;
    if (name == nullptr || lock == nullptr) {
        return;
    }
    dvRect padding, lockBox, lockMargin;
    name->GetTextPadding(padding);
    lock->GetRect(lockBox);
    const bool locked = dvSheetInfoFields::From(sheetInfo_).isProtected != 0;
    const int right = locked ? padding.left + lockBox.Width() : padding.left;
    name->SetTextPadding(static_cast<uint16_t>(padding.left), static_cast<uint16_t>(padding.top),
                         static_cast<uint16_t>(right), static_cast<uint16_t>(padding.bottom));
    name->RequestLayout();
    dvRect text;
    name->GetTextRect(text);
    tqSize drawn{};
    name->GetDrawTextSize(drawn);
    lock->GetMargin(lockMargin);
    lock->SetMargin(text.left + text.Width() / 2 + drawn.cx / 2 + 1, lockMargin.top, lockMargin.right,
                    lockMargin.bottom);
    lock->RequestLayout();
}

int dvSheetEditor::OnBeforeShowMenu(dvMainMenuContext* menu)
{
    dvViewGroup* view = menu != nullptr ? menu->GetView() : nullptr;
    if (view == nullptr) {
        return 1;
    }
    const dvSheetStatusChecker can = SheetChecker();
    const bool locked = can.IsProtected();
    if (auto* freeze = dynamic_cast<dvTextWidget*>(view->FindWidgetById("freeze"))) {
        freeze->SetEnable(locked ? 0 : 1);
        if (!locked) {
            const bool frozen = dvSheetInfoFields::From(sheetInfo_).isFrozen != 0;
            if (const uint16_t* label = ui_strings::Get(frozen ? "UNFREEZE" : "FREEZE")) {
                freeze->SetText(label);
            }
        }
    }
    if (dvWidget* sort = view->FindWidgetById("sort")) {
        const bool range = can.IsCellSelected() && !can.IsSingleCellSelected() && !can.IsEmptyCell();
        sort->SetEnable(!locked && range ? 1 : 0);
    }
    if (dvWidget* recalculate = view->FindWidgetById("recalculate")) {
        recalculate->SetEnable(locked ? 0 : 1);
    }
    return 1;
}

int dvSheetEditor::Decimals() const { return dvSheetFormatFields::From(formatInfo_).format[kDecimalsParameter]; }

dvViewGroup* dvSheetEditor::OpenDialog(dvSheetDialog which)
{
    dvViewGroup* dialog = nullptr;
    switch (which) {
        case dvSheetDialog::kZoom: dialog = dvOpenCreated(new (std::nothrow) dvZoom, this, "dvSheetZoom"); break;
        case dvSheetDialog::kSettings: dialog = dvOpenCreated(new (std::nothrow) dvSettings, this); break;
        case dvSheetDialog::kSort: dialog = dvOpenCreated(new (std::nothrow) dvSheetSort, this); break;
        case dvSheetDialog::kPercent:
            dialog = dvOpenCreated(new (std::nothrow) dvSheetPercent, this, Decimals());
            break;
        case dvSheetDialog::kScientific:
            dialog = dvOpenCreated(new (std::nothrow) dvSheetScientific, this, Decimals());
            break;
        case dvSheetDialog::kRowHeight:
            dialog = dvOpenCreated(new (std::nothrow) dvSheetRowHeight, this,
                                   static_cast<int>(dvSheetCellFields::From(cellInfo_).rowHeight));
            break;
        case dvSheetDialog::kFraction: dialog = dvOpenCreated(new (std::nothrow) dvSheetFraction, this); break;
        case dvSheetDialog::kTime: dialog = dvOpenCreated(new (std::nothrow) dvSheetTime, this); break;
        case dvSheetDialog::kDate: dialog = dvOpenCreated(new (std::nothrow) dvSheetDate, this); break;
        case dvSheetDialog::kNumber: dialog = dvOpenCreated(new (std::nothrow) dvSheetNumber, this); break;
        case dvSheetDialog::kCurrency: dialog = dvOpenCreated(new (std::nothrow) dvSheetCurrency, this); break;
        case dvSheetDialog::kSheetList:
            dialog = sheetList_ = dvOpenCreated(new (std::nothrow) dvSheetList, this);
            break;
        case dvSheetDialog::kAlignment: dialog = dvOpenCreated(new (std::nothrow) dvAlignment, this); break;
        case dvSheetDialog::kInsertChart: dialog = dvOpenCreated(new (std::nothrow) dvInsertChart, this); break;
        case dvSheetDialog::kInsertFunction: dialog = dvOpenCreated(new (std::nothrow) dvInsertFunction, this); break;
        case dvSheetDialog::kClear: dialog = dvOpenCreated(new (std::nothrow) dvClear, this); break;
        case dvSheetDialog::kDeleteCells: dialog = dvOpenCreated(new (std::nothrow) dvSheetDeleteCells, this); break;
        case dvSheetDialog::kInsertCells: dialog = dvOpenCreated(new (std::nothrow) dvSheetInsertCells, this); break;
        case dvSheetDialog::kColumnWidth:
            dialog = dvOpenCreated(new (std::nothrow) dvSheetColumnWidth, this,
                                   static_cast<int>(dvSheetCellFields::From(cellInfo_).colWidth));
            break;
        case dvSheetDialog::kFont: dialog = dvEditor::OpenFormatDialog(FormatDialog::kFont); break;
        case dvSheetDialog::kFillBorders: dialog = dvEditor::OpenFormatDialog(FormatDialog::kFillBorders); break;
    }
    if (dialog != nullptr) {
        dialog->SetOnDismissListener(this);
    }
    // A popup's answer is the editor's to apply (by the pending kind).
    if (auto* popup = dynamic_cast<dvPopupWindow*>(dialog)) {
        popup->SetPopupEventListener(this);
    }
    return dialog;
}

int dvSheetEditor::OnMenuClicked(const dvWidget& item)
{
    if (dvEditor::OnMenuClicked(item) != 0) {
        return 1;
    }
    evCompInterface* engine = Engine();
    if (item.IsID("readmode")) {
        ChangeMode(1);
    } else if (item.IsID("zoom")) {
        OpenDialog(dvSheetDialog::kZoom);
    } else if (item.IsID("findreplace")) {
        PostCommand(kCommandFindReplace);
    } else if (item.IsID("sheetlist")) {
        OpenDialog(dvSheetDialog::kSheetList);
    } else if (item.IsID("recalculate")) {
        if (engine != nullptr) {
            engine->SetBaseEvent(kRecalculate);
        }
    } else if (item.IsID("sort")) {
        OpenDialog(dvSheetDialog::kSort);
    } else if (item.IsID("freeze")) {
        if (engine != nullptr) {
            engine->SheetFixFrame();
        }
    } else if (item.IsID("setting")) {
        OpenDialog(dvSheetDialog::kSettings);
    } else if (item.IsID("auto_fit_col_width") || item.IsID("auto_fit_row_height")) {
        if (engine != nullptr) {
            engine->SheetSetRowColSize(item.IsID("auto_fit_col_width") ? kColumnWidthEvent : kRowHeightEvent, 0, 1);
        }
    } else if (item.IsID("hide_rows") || item.IsID("hide_columns")) {
        if (engine != nullptr) {
            engine->SheetShowHideRowCol(item.IsID("hide_columns") ? 1 : 0, 0);
        }
    } else if (item.IsID("row_height")) {
        if (OpenDialog(dvSheetDialog::kRowHeight) != nullptr) {
            pending_ = kPendingRowHeight;
        }
    } else if (item.IsID("column_width")) {
        if (OpenDialog(dvSheetDialog::kColumnWidth) != nullptr) {
            pending_ = kPendingColumnWidth;
        }
    } else if (item.IsID("edit_chart")) {
        EditChart();
    } else {
        return 0;
    }
    return 1;
}

dvSheetSubToolbar* dvSheetEditor::OpenSubToolbar(const dvWidget& button, const char* layoutId)
{
    return OpenSubToolbarFor<dvSheetSubToolbar>(this, button, layoutId);
}

int dvSheetEditor::OnWidgetClicked(const dvWidget& widget)
{
    if (dvEditor::OnWidgetClicked(widget) != 0 && !widget.IsID("menu")) {
        return 1;
    }
    if (&widget != GetMainWidget()) {
        EndEdit();
    }
    if (const char* layout = SubToolbarOf(widget)) {
        OpenSubToolbar(widget, layout);
    } else if (widget.IsID("font")) {
        OpenDialog(dvSheetDialog::kFont);
    } else if (widget.IsID("alignment")) {
        OpenDialog(dvSheetDialog::kAlignment);
    } else if (widget.IsID("fill_border")) {
        OpenDialog(dvSheetDialog::kFillBorders);
    } else if (widget.IsID("function")) {
        PostCommand(kCommandInsertFunction);
    }
    return 0;
}

void dvSheetEditor::OpenFormatDialog(dvSheetDialog which, PendingDialog pending)
{
    if (OpenDialog(which) != nullptr) {
        pending_ = pending;
    }
}

int dvSheetEditor::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    if (dvEditor::OnCommand(command, value) != 0) {
        return 1;
    }
    const auto code = static_cast<uint8_t>(command);
    if (code < kCommandGeneral || code > kCommandMergeSplit) {
        return 0;
    }
    if (evCompInterface* engine = Engine()) {
        engine->GetFormatInfo(&formatInfo_);
    }
    for (const FormatCommand& entry : kFormatCommands) {
        if (entry.command == code) {
            OpenFormatDialog(entry.dialog, entry.pending);
            return 1;
        }
    }
    dvSheetDialog which{};
    if (PlainDialogOfCommand(code, which)) {
        OpenDialog(which);
        return 1;
    }
    switch (code) {
        case kCommandGeneral: ApplyFormatKind(kGeneralFormat, 0, -1); return 1;
        case kCommandText: ApplyFormatKind(kTextFormat, 0, -1); return 1;
        case kCommandInsertSheet:
            if (evCompInterface* engine = Engine()) {
                engine->SheetEdit(0, nullptr, 0, 0, 0, 0);
            }
            return 1;
        case kCommandMergeSplit: {
            const dvSheetStatusChecker can = SheetChecker();
            if (can.CanMerge() != 0 && !can.IsSingleCellSelected() && !can.IsEmptyCell()) {
                // Merging keeps only the first cell's content: asked first.
                OpenMsgbox(kMergeQuestion, "MERGE_CELL", "MERGE_CELLS_MSG");
            } else {
                MergeSplitCell();
            }
            return 1;
        }
        default: return 0;
    }
}

void dvSheetEditor::ApplyFormatKind(int16_t kind, int parameter, int index)
{
    dvSheetFormatFields fields = dvSheetFormatFields::From(formatInfo_);
    fields.format[0] = kind;
    if (index > 0 && index < dvSheetFormatFields::kFormatValues) {
        fields.format[index] = static_cast<int16_t>(parameter);
    }
    dvSheetFormatFields::PutFormat(formatInfo_, fields.format);
    ApplyChangedFormat();
}

void dvSheetEditor::ApplyChangedFormat()
{
    evCompInterface* engine = Engine();
    if (engine == nullptr) {
        return;
    }
    const dvSheetFormatFields fields = dvSheetFormatFields::From(formatInfo_);
    const int16_t* f = fields.format;
    engine->SheetFormat(f[0], static_cast<uint16_t>(f[1]), static_cast<uint8_t>(f[2]), static_cast<uint16_t>(f[3]),
                        static_cast<uint16_t>(f[4]), static_cast<uint16_t>(f[5]), static_cast<uint16_t>(f[6]),
                        static_cast<uint16_t>(f[7]));
}

void dvSheetEditor::InsertFunction(const uint16_t* text, int start, int end)
{
    input_.ActivateFunctionEdit(1);
    input_.SetInputFieldText(text);
    input_.SetInputFieldSelection(start, end);
}

void dvSheetEditor::MergeSplitCell()
{
    if (evCompInterface* engine = Engine()) {
        engine->SheetMerge();
    }
}

void dvSheetEditor::AnswerPending(long first, long second)
{
    (void)second;
    switch (pending_) {
        case kPendingNumber:
        case kPendingCurrency:
            if (first != 0) {
                formatInfo_ = *reinterpret_cast<const _tagEV_SHEET_FORMAT_INFO*>(first);
            }
            ApplyFormatKind(static_cast<int16_t>(pending_), 0, -1);
            break;
        case kPendingDate: ApplyFormatKind(3, static_cast<int>(first & 0xFFFF), kDateParameter); break;
        case kPendingTime: ApplyFormatKind(4, static_cast<int>(first & 0xFFFF), kTimeParameter); break;
        case kPendingPercent: ApplyFormatKind(5, static_cast<int>(first), kDecimalsParameter); break;
        case kPendingFraction: ApplyFormatKind(6, static_cast<int>(first), kFractionParameter); break;
        case kPendingScientific: ApplyFormatKind(7, static_cast<int>(first), kDecimalsParameter); break;
        case kPendingFunction:
            if (first != 0) {
                const auto* answer = reinterpret_cast<const dvFunctionAnswer*>(first);
                InsertFunction(answer->text, answer->start, answer->end);
            }
            break;
        case kPendingColumnWidth:
        case kPendingRowHeight:
            if (evCompInterface* engine = Engine()) {
                engine->SheetSetRowColSize(pending_ == kPendingColumnWidth ? kColumnWidthEvent : kRowHeightEvent,
                                           static_cast<int>(first), 0);
            }
            break;
        default: break;
    }
}

int dvSheetEditor::OnPopupPositive(const dvWidget& button)
{
    if (dvEditor::OnPopupPositive(button) != 0) {
        return 1;
    }
    if (GetMsgBoxType() == kMergeQuestion) {
        MergeSplitCell();
        return 1;
    }
    if (pending_ == kPendingNone) {
        return 0;
    }
    long first = 0, second = 0;
    if (const dvUserData* data = button.GetUserData()) {
        data->GetParam(first, second);
    }
    AnswerPending(first, second);
    pending_ = kPendingNone;
    return 1;
}

int dvSheetEditor::OnEVCompMsgProcess(int message, intptr_t a, intptr_t b)
{
    switch (message) {
        case kReadFieldText: input_.GetInputFieldText(reinterpret_cast<char*>(a)); return 1;
        case kSetFieldText: input_.SetInputFieldText(reinterpret_cast<const char*>(a)); return 1;
        case kReadFieldSelection:
            input_.GetInputFieldSelection(reinterpret_cast<int*>(a), reinterpret_cast<int*>(b));
            return 1;
        case kSetFieldSelection: input_.SetInputFieldSelection(static_cast<int>(a), static_cast<int>(b)); return 1;
        case kShowCellField:
            if (a != 0) {
                input_.ShowlineCellEdit(1);
            } else {
                input_.DeactivateEditMode();
            }
            return 1;
        case kSetEditMode: input_.SetEditMode(static_cast<int32_t>(a), 0); return 1;
        case kToolbarChanged:
            dvEditor::OnEVCompMsgProcess(message, a, b);
            if (b == 2 && recalculatePending_ != 0) {
                if (evCompInterface* engine = Engine()) {
                    engine->SetBaseEvent(kRecalculate);
                }
                recalculatePending_ = 0;
            }
            return 1;
        case kMoveResult:
            if (RelaysTheCellField(a)) {
                input_.InitInlineCelldata();
            } else if (a >= 774 && a <= 776) {
                UpdateToolbar();
            }
            return dvEditor::OnEVCompMsgProcess(message, a, b);
        case kSheetCommandResult:
            // A sheet inserted, deleted, renamed or moved: the answer's block holds the frame's result.
            if (a == kSheetEditRequest && sheetList_ != nullptr && b != 0) {
                sheetList_->OnSheetEdited(reinterpret_cast<const _tagFENNIKSHEETEDITORRESULT*>(b)->code);
                return 1;
            }
            return dvEditor::OnEVCompMsgProcess(message, a, b);
        case kFormulaResult:
            if (a == kInvalidFormula) {
                ui_strings::ToastOf("INVALID_FORMULA", 0, kToastMs);
            }
            return 1;
        default: return dvEditor::OnEVCompMsgProcess(message, a, b);
    }
}

int dvSheetEditor::OnInterfaceHandler(int request, int value, int* out)
{
    if (request != kEditModeQuery) {
        return dvEditor::OnInterfaceHandler(request, value, out);
    }
    if (out != nullptr && value == 0) {
        *out = input_.GetEditMode();
    } else if (out != nullptr && value == 1) {
        *out = 1;
    }
    return 1;
}

int dvSheetEditor::OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info)
{
    const int handled = dvEditor::OnWidgetTouchDown(widget, info);
    if (&widget == GetMainWidget() && !input_.IsSelectionFunctionMode() && !input_.IsSelectionChartMode()) {
        if (input_.IsEditInFieldMode() || input_.IsEditInCellMode()) {
            recalculatePending_ = 1;
        }
        input_.DeactivateEditMode();
        input_.SetEditMode(dvSheetInputMgr::kSheetEdit, 0);
    }
    return handled;
}

int dvSheetEditor::OnWidgetLongTouchDown(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (&widget == GetMainWidget() && OpenContextMenu(info.GetX(0), info.GetY(0)) != 0) {
        IgnoreTouchDown();
        return 1;
    }
    if (evCompInterface* engine = Engine()) {
        engine->HIDAction(kPressAndHold, info.GetX(0), info.GetY(0), 0);
    }
    return 1;
}

int dvSheetEditor::OnWidgetDoubleTouch(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (IsSearchMode() != 0) {
        return 0;
    }
    const int handled = dvDocBase::OnWidgetDoubleTouch(widget, info);
    if (SheetChecker().CanEdit() != 0) {
        input_.ActivateInlineCellEdit();
    }
    return handled;
}

void dvSheetEditor::OnViewGroupDismiss(const dvViewGroup& group)
{
    dvDocBase::OnViewGroupDismiss(group);
    if (&group == sheetList_) {
        sheetList_ = nullptr;
    } else if (dvEditorToolbar* toolbar = GetToolbar()) {
        toolbar->UnselectAll();
    }
}

int dvSheetEditor::UpdateViewScreen(int request, const void* bitmap, int width, int height)
{
    const int updated = dvEditor::UpdateViewScreen(request, bitmap, width, height);
    if (request == kPageShown && sheetList_ != nullptr) {
        sheetList_->OnSetPage();
    }
    return updated;
}

void dvSheetEditor::EditChart()
{
    evCompInterface* engine = Engine();
    _tagEV_GUI_SHEET_CHART_EVENT record{};
    if (engine == nullptr || engine->GetChartInfo(&record) == 0) {
        return;
    }
    auto* chart = dynamic_cast<dvInsertChart*>(OpenDialog(dvSheetDialog::kInsertChart));
    if (chart == nullptr) {
        return;
    }
    const dvSheetChartFields fields = dvSheetChartFields::From(record);
    chart->SetChart(fields.type);
    tqWString text;
    dvFileUtils::StringToWString(text, fields.title.c_str(), dvUtil::kUtf8CodePage);
    chart->SetTiltle(text.GetWStr());
    dvFileUtils::StringToWString(text, fields.xTitle.c_str(), dvUtil::kUtf8CodePage);
    chart->SetXAxis(text.GetWStr());
    dvFileUtils::StringToWString(text, fields.yTitle.c_str(), dvUtil::kUtf8CodePage);
    chart->SetYAxis(text.GetWStr());
    chart->SetLegend(fields.legend);
}

void dvSheetEditor::Pivot()
{
    if (evCompInterface* engine = Engine()) {
        engine->SheetInputField(dvSheetInputMgr::kInputEnter);
    }
    dvEditor::Pivot();
    if (evCompInterface* engine = Engine()) {
        engine->SheetFocus();
    }
    input_.InitInlineCelldata();
    SetLockIconPosition();
}

void dvSheetEditor::OnSaveSuccess()
{
    dvDocBase::OnSaveSuccess();
    SetLockIconPosition();
}

void dvSheetEditor::EndEdit()
{
    input_.Done(0);
    input_.SetEditMode(dvSheetInputMgr::kSelectionFunction, 0);
}

dvRect dvSheetEditor::InputContentRect() const
{
    dvRect content;
    if (const dvWidget* main = GetMainWidget()) {
        main->GetRect(content);
    }
    return content;
}

int dvSheetEditor::InputToolbarTop() const
{
    dvEditorToolbar* toolbar = GetToolbar();
    dvViewGroup* bar = toolbar != nullptr ? toolbar->GetToolbar() : nullptr;
    if (bar == nullptr) {
        return InputContentRect().bottom;
    }
    tq_tagRECT window{};
    bar->GetWindowRect(&window, kMfRectWindow);
    return window.top;
}

// ---- toolbar ---------------------------------------------------------------------------

int dvSheetEditorToolbar::ItemEnabled(const dvWidget& item, const dvSheetStatusChecker& can)
{
    if (item.IsID("save")) {
        return 1;
    }
    if (item.IsID("undo")) {
        return can.CanUndo() != 0 || can.CanRedo() != 0 ? 1 : 0;
    }
    if (item.IsID("edit")) {
        const bool any = dvSheetStatusChecker::CanCopy() != 0 || can.CanCut() != 0 || can.CanPaste() != 0;
        return any || dvSheetStatusChecker::CanClipboard() != 0 ? 1 : 0;
    }
    if (item.IsID("font")) {
        return can.CanFont();
    }
    if (item.IsID("alignment")) {
        return can.CanAlignment();
    }
    if (item.IsID("numbers")) {
        return can.CanNumber();
    }
    if (item.IsID("insert")) {
        return can.CanInsert();
    }
    if (item.IsID("fill_border") || item.IsID("cells")) {
        return can.CanCellAttribute();
    }
    return 0;
}

void dvSheetEditorToolbar::OnUpdateToolbarItem(dvWidget& item)
{
    item.SetEnable(sheet_ != nullptr && ItemEnabled(item, sheet_->SheetChecker()) != 0 ? 1 : 0);
}
