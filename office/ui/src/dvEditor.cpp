#include "ui/dvEditor.h"

#include <new>

#include "engine/results.h"
#include "framework/proxy_pal.h"
#include "porting/held_records.h"
#include "porting_kwd/pl_services.h"
#include "ui/dvEditorCaret.h"
#include "ui/dvEditorObject.h"
#include "ui/dvEditorToolbar.h"
#include "ui/dvIME.h"
#include "ui/dvIMEKeypad.h"
#include "ui/dvLayout.h"
#include "ui/dvMainFrame.h"
#include "ui/dvMenu.h"
#include "ui/dvMsgBox.h"
#include "ui/dvCommon.h"
#include "ui/dvResManager.h"
#include "ui/dvResize.h"
#include "ui/dvToast.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/dvWndManager.h"
#include "ui/evCompInterface.h"
#include "ui/mfMMIFramework.h"

namespace {

// The clipboard content types an editor takes: text, pictures and the engine's own for word
// and slide documents, text and the engine's own for sheets.
constexpr int32_t kWordSlideClipboard = 7;
constexpr int32_t kSheetClipboard = 5;
// The keypad an editor asks for: both style words 2.
constexpr int32_t kDocumentKeypad = 2;
constexpr int kToViewer = 1;
constexpr int kInterfaceAsIs = 9;
constexpr int kInterfaceTouchKind = 10;
constexpr int kUnset = dvContextMenu::kUnset;

// The context menu of an object type, null for types without one; `upward` for a column header.
const char* ContextMenuOf(int type, bool& upward)
{
    upward = false;
    switch (type) {
        case kEditObjectTable: return "Context_Table";
        case kEditObjectPicture:
        case kEditObjectPicture2: return "Context_Image";
        case kEditObjectShape:
        case kEditObjectShape2: return "Context_Shape";
        case kEditObjectTextBox: return "Context_TextBox";
        case kEditObjectChart: return "Context_Chart";
        case kEditObjectLine: return "Context_Line";
        case kEditObjectRowHeader: return "Context_Header_Row";
        case kEditObjectColumnHeader: upward = true; return "Context_Header_Column";
        default: return nullptr;
    }
}

}  // namespace

dvEditor::dvEditor(unsigned editorMode) : dvDocBase(editorMode), mode_(editorMode)
{
    pl_ClipBoard_SetSupportType(editorMode == kModeSheet ? kSheetClipboard : kWordSlideClipboard);
}

dvEditor::~dvEditor() { Destroy(); }

int dvEditor::Create(dvViewGroup* parent, const char* layoutId)
{
    if (dvDocBase::Create(parent, layoutId) == 0) {
        return 0;
    }
    dvViewGroup* view = GetView();
    if (dvViewGroup* toolbar = view != nullptr ? view->FindViewGroupById("toolbar") : nullptr) {
        toolbar_ = OnCreateToolbar(toolbar);
        if (toolbar_ != nullptr) {
            toolbar_->Create(this);
        }
    }
    caret_ = new (std::nothrow) dvEditorCaret(this);
    object_ = new (std::nothrow) dvEditorObject(this);
    return 1;
}

void dvEditor::Destroy()
{
    delete caret_;
    caret_ = nullptr;
    delete object_;
    object_ = nullptr;
    delete toolbar_;
    toolbar_ = nullptr;
    dvDocBase::Destroy();
}

dvEditorToolbar* dvEditor::OnCreateToolbar(dvViewGroup* toolbar)
{
    return new (std::nothrow) dvEditorToolbar(toolbar, this);
}

int dvEditor::GetObjectType() const { return object_ != nullptr ? object_->GetType() : 0; }

bool dvEditor::KeypadShown()
{
    const dvIME* ime = dvIME::instance();
    return ime != nullptr && ime->IsShowKeypad();
}

bool dvEditor::PopupActive()
{
    const dvWndManager* manager = dvWndManager::instance();
    return manager != nullptr && manager->GetActivePopup() != nullptr;
}

bool dvEditor::IsFrontWithoutPopup() const
{
    const dvWndManager* manager = dvWndManager::instance();
    return manager != nullptr && manager->GetActiveForm() == this && manager->GetActivePopup() == nullptr;
}

void dvEditor::Repaint()
{
    // The page and its overlays are painted on the content group's window, which covers the
    // form's own: the form's window painted again shows nothing of a handle changed.
    dvViewGroup* content = GetContent();
    mfWindow* area = content != nullptr ? static_cast<mfWindow*>(content) : this;
    area->InvalidateRect(nullptr, 0);
}

void dvEditor::RepaintCaret()
{
    if (caret_ == nullptr) {
        return;
    }
    if (!ShowsOverlays()) {
        InvalidateRect(nullptr, 0);
        UpdateWindow();
        return;
    }
    // Not through the window's paint: it paints the layouts' backgrounds before the page's
    // widget, and a caret-only paint over them would leave the caret alone on the screen.
    dvViewGroup* content = GetContent();
    if (content == nullptr) {
        return;
    }
    // The page's widget paints on its content group's window, as the caret does here.
    mfDC dc(content);
    caret_->Paint(&dc);
    dc.Update(0);
}

bool dvEditor::ShowsOverlays()
{
    const dvDocInfo* info = DocInfo();
    const dvIME* ime = dvIME::instance();
    const bool bare = (info != nullptr && info->saving != 0) || (ime != nullptr && ime->GetInputEdit() != nullptr) ||
                      IsMultiTouchDown() != 0;
    return !bare && object_ != nullptr;
}

void dvEditor::UpdateZADInfo(_tagEV_BWPOPINFO& info)
{
    uint8_t bytes[_tagEV_BWPOPINFO::kBytes] = {};
    evCompInterface* engine = Engine();
    if (engine != nullptr && (engine->GetZADOpInfo_Editor(bytes) & 0x40000000u) != 0) {
        info = _tagEV_BWPOPINFO::FromBytes(bytes);
    }
}

void dvEditor::UpdateToolbar()
{
    UpdateZADInfo(info_);
    if (toolbar_ != nullptr) {
        toolbar_->Update();
    }
}

int dvEditor::OnEVCompMsgProcess(int message, intptr_t a, intptr_t b)
{
    switch (message) {
        case kObjectMessage: {
            const auto* bytes = reinterpret_cast<const uint8_t*>(a);
            if (object_ != nullptr) {
                if (bytes != nullptr) {
                    const _tagEV_EDITOR_OBJECT_POINTARRAY array = _tagEV_EDITOR_OBJECT_POINTARRAY::FromBytes(bytes);
                    object_->SetInfo(&array);
                } else {
                    object_->SetInfo(nullptr);
                }
            }
            UpdateToolbar();
            return 1;
        }
        case 19:
        case 21:
        case 28:
        case 29:
        case 32: UpdateToolbar(); return 1;
        case kEditResult:
            OnEditResult(static_cast<unsigned int>(a), reinterpret_cast<_tagEV_EDIT_INFO_RESULT*>(b));
            return 1;
        default: return dvDocBase::OnEVCompMsgProcess(message, a, b);
    }
}

void dvEditor::OnEditResult(unsigned int kind, _tagEV_EDIT_INFO_RESULT* result)
{
    if (result == nullptr) {
        return;
    }
    if (kind == kClipboardCopy || kind == kClipboardCut) {
        // The edit mode names the caller, so that the engine's own data is not pasted back
        // as foreign; the plain text is what other applications see.
        if (result->plain != nullptr || result->content != nullptr) {
            proxy_pal_IClipBoard_SetData(static_cast<uint16_t>(result->mode), result->kind, result->plain,
                                         result->plainLength, result->content, result->contentBytes);
        } else {
            proxy_pal_IClipBoard_ClearData();
        }
    } else if (kind == kClipboardRelease && result->content != nullptr) {
        proxy_pal_IClipBoard_ReleaseData(const_cast<uint16_t*>(result->content));
    }
}

int dvEditor::OnInterfaceHandler(int request, int value, int* out)
{
    if (request == kInterfaceAsIs) {
        return 1;
    }
    if (request == kInterfaceTouchKind && value == 1) {
        if (out != nullptr) {
            *out = 0;
        }
        return 1;
    }
    return dvDocBase::OnInterfaceHandler(request, value, out);
}

int dvEditor::UpdateViewScreen(int request, const void* bitmap, int width, int height)
{
    if (caret_ != nullptr) {
        caret_->Update();
    }
    return dvDocBase::UpdateViewScreen(request, bitmap, width, height);
}

void dvEditor::Pivot()
{
    dvDocBase::Pivot();
    if (toolbar_ != nullptr) {
        toolbar_->Pivot();
    }
}

int dvEditor::OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info)
{
    const int handled = dvDocBase::OnWidgetTouchDown(widget, info);
    if (object_ != nullptr) {
        object_->OnTouchDown(info);
    }
    return handled;
}

int dvEditor::OnWidgetTouchMove(const dvWidget& widget, const dvTouchEventInfo& info)
{
    return dvDocBase::OnWidgetTouchMove(widget, info);
}

int dvEditor::OnWidgetTouchUp(const dvWidget& widget, const dvTouchEventInfo& info)
{
    // Let go before the release reaches the engine: the screen it sends back at once is
    // painted with the handle in its normal picture.
    if (object_ != nullptr) {
        object_->OnTouchUp(info);
    }
    return dvDocBase::OnWidgetTouchUp(widget, info);
}

int dvEditor::OnWidgetLongTouchDown(const dvWidget& widget, const dvTouchEventInfo& info)
{
    if (&widget != GetMainWidget() || OpenContextMenu(info.GetX(0), info.GetY(0)) == 0) {
        return dvDocBase::OnWidgetLongTouchDown(widget, info);
    }
    IgnoreTouchDown();
    return 1;
}

int dvEditor::PtInCurrentObject(int x, int y)
{
    const dvObjectInfo* info = object_ != nullptr ? object_->GetInfo() : nullptr;
    if (info == nullptr || info->GetType() == 0) {
        return 0;
    }
    const dvRect start = info->GetStartRect(), end = info->GetEndRect();
    return dvRect(start.left, start.top, end.right, end.bottom).PtInRect(tq_tagPOINT{x, y}) ? 1 : 0;
}

int dvEditor::OpenContextMenu(int x, int y)
{
    bool upward = false;
    const char* layout = ContextMenuOf(GetObjectType(), upward);
    if (layout == nullptr || PtInCurrentObject(x, y) == 0) {
        return 0;
    }
    auto* frame = dynamic_cast<dvMainFrame*>(mfMMIFramework::ActiveMainFrame());
    dvContextMenu* menu =
        frame != nullptr ? dvContextMenu::open(frame, layout, this, kUnset, kUnset, kUnset, kUnset, 0) : nullptr;
    if (menu == nullptr) {
        return 0;
    }
    CalcContextPosition(menu, x, y, upward ? 1 : 0);
    return 1;
}

dvContextPlacement dvEditor::PlaceContextMenu(int width, int height, const dvRect& content, int x, int y, bool upward)
{
    dvContextPlacement placed;
    placed.left = upward ? x - width / 2 : x;
    placed.top = upward ? y : y - height / 2;
    placed.arrow = dvPopupWindow::kArrowLeft;
    if (placed.left + width > content.right) {
        placed.left -= width;
        placed.arrow = dvPopupWindow::kArrowRight;
    }
    if (placed.top + height > content.bottom) {
        placed.top -= placed.top + height - content.bottom;
    }
    if (placed.top < content.top) {
        placed.top = content.top;
    }
    if (upward) {
        placed.arrow = dvPopupWindow::kArrowTop;
    }
    return placed;
}

void dvEditor::CalcContextPosition(dvMenu* menu, int x, int y, unsigned char upward)
{
    dvViewGroup* content = GetContent();
    dvViewGroup* view = menu != nullptr ? menu->GetView() : nullptr;
    dvLayout* layout = view != nullptr ? view->GetLayout() : nullptr;
    if (content == nullptr || layout == nullptr) {
        return;
    }
    dvRect size, area;
    menu->GetRect(size);
    content->GetRect(area);
    const int screenX = x + area.left, screenY = y + area.top;
    const dvContextPlacement placed =
        PlaceContextMenu(size.Width(), size.Height(), area, screenX, screenY, upward != 0);
    layout->SetMargin(placed.left, placed.top, kUnset, kUnset);
    layout->SetWidth(static_cast<unsigned>(size.Width()));
    layout->SetHeight(static_cast<unsigned>(size.Height()));
    layout->SetDynamicLayout(0);
    tq_tagRECT screen;
    dvCommon::GetLCDRect(screen);
    menu->MoveWindow(screen, 0);
    menu->RequestLayout(1);
    static const char* const kArrows[] = {"context_menu_arrow_upside", "context_menu_arrow_leftside",
                                          "context_menu_arrow_rightside"};
    menu->SetArrow(static_cast<dvPopupWindow::E_ARROW_TYPE>(placed.arrow), screenX, screenY, kArrows[placed.arrow]);
    menu->ShowWindow(1, 1);
}

int dvEditor::OnWidgetClicked(const dvWidget& widget)
{
    if (&widget != GetBackButton()) {
        return dvDocBase::OnWidgetClicked(widget);
    }
    dvWndManager* manager = dvWndManager::instance();
    dvPopupWindow* popup = manager != nullptr ? manager->GetActivePopup() : nullptr;
    if (KeypadShown()) {
        ActivateEditMode(0);
    } else if (popup != nullptr) {
        popup->Close();
    } else {
        ChangeMode(kToViewer);
    }
    return 1;
}

void dvEditor::OnClickTimer()
{
    dvDocBase::OnClickTimer();
    const dvWndManager* manager = dvWndManager::instance();
    if (!PopupActive() && manager != nullptr && manager->GetActiveForm() == this) {
        ActivateEditMode(Checker().CanEdit() != 0 ? 1 : 0);
    }
}

void dvEditor::ActivateEditMode(unsigned char on)
{
    mfWindow* frame = mfMMIFramework::ActiveMainFrame();
    if (frame == nullptr) {
        return;
    }
    if (on == 0) {
        frame->PostMessage(dvIME::kHideKeypad, 0, 0);
        return;
    }
    // No edit field: the keypad's text goes to the document through the engine proxy.
    tagUI_VKInfo request;
    request.editMode = kDocumentKeypad;
    request.inputMode = kDocumentKeypad;
    const uint32_t held = porting::HoldRecord(porting::RecordKind::KeypadRequest, &request);
    frame->SendMessage(dvIME::kShowKeypad, held, 0);
    porting::ReleaseRecord(porting::RecordKind::KeypadRequest, held);
}

int dvEditor::OnMenuClicked(const dvWidget& item)
{
    if (dvDocBase::OnMenuClicked(item) != 0) {
        return 1;
    }
    evCompInterface* engine = Engine();
    if (item.IsID("edit_text")) {
        if (engine != nullptr) {
            engine->SetObjTextEdit();
        }
        ActivateEditMode(1);
        return 1;
    }
    if (item.IsID("delete") || item.IsID("bring_forward") || item.IsID("send_backward")) {
        if (engine != nullptr) {
            item.IsID("delete") ? engine->SetObjDelete() : engine->SetObjPos(item.IsID("bring_forward") ? 1 : 2);
        }
        return 1;
    }
    if (item.IsID("resize")) {
        OpenResize();
        return 1;
    }
    if (item.IsID("print")) {
        const dvDocInfo* info = DocInfo();
        if (dvStatusChecker::IsModified() == 0 && (info == nullptr || info->isNew == 0)) {
            PostCommand(kCommandPrint);
        } else {
            OpenMsgbox(kDocMsgBoxConfirm, "PRINT", "PRINT_CONFIRM");
        }
        return 1;
    }
    return 0;
}

void dvEditor::OpenResize()
{
    const dvObjectInfo* info = object_ != nullptr ? object_->GetInfo() : nullptr;
    if (info == nullptr) {
        return;
    }
    int width = 0, height = 0;
    info->GetSize(width, height);
    auto* dialog = new (std::nothrow) dvResize;
    if (dialog == nullptr || dialog->Create(this, width, height) != 1) {
        delete dialog;
        return;
    }
    dialog->SetPopupEventListener(this);
    dialog->ShowWindow(1, 1);
    resizePending_ = 1;
}

int dvEditor::OnPopupPositive(const dvWidget& button)
{
    if (GetMsgBoxType() != kDocMsgBoxConfirm) {
        if (dvDocBase::OnPopupPositive(button) != 0) {
            return 1;
        }
        if (resizePending_ != 1) {
            return 0;
        }
        resizePending_ = 0;
        int width = 0, height = 0;
        dvResize::Answer(button, width, height);
        if (evCompInterface* engine = Engine()) {
            engine->SetObjReszie(width, height);
        }
        return 1;
    }
    if (TakeAnswer(button, &dvPopupWindow::GetPositiveButton) != kDocMsgBoxConfirm) {
        return 0;
    }
    SetAutoAction(kDocAutoPrint);
    PostCommand(kCommandSave);
    return 1;
}

int dvEditor::OnPopupNegative(const dvWidget& button)
{
    const bool printing = GetMsgBoxType() == kDocMsgBoxPrinting;
    const int handled = dvDocBase::OnPopupNegative(button);
    resizePending_ = 0;
    if (printing) {
        PostCommand(kCommandPrintCancelled);
        return 1;
    }
    return handled;
}

void dvEditor::Printed(const char* textId)
{
    if (const dvDocInfo* info = DocInfo()) {
        dvDocBase::Open(info->GetFilePath(), 1);
    }
    OpenMsgbox(kDocMsgBoxPrint, "PRINT", textId);
}

int dvEditor::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    if (dvDocBase::OnCommand(command, value) != 0) {
        return 1;
    }
    evCompInterface* engine = Engine();
    switch (static_cast<uint8_t>(command)) {
        case kCommandUndo:
        case kCommandRedo:
            if (engine != nullptr) {
                engine->RedoUndo(static_cast<uint8_t>(command) == kCommandUndo ? 1 : 0);
            }
            return 1;
        case kCommandCut:
        case kCommandCopy:
        case kCommandPaste: {
            const uint8_t c = static_cast<uint8_t>(command);
            if (engine != nullptr) {
                engine->EditDocument(c == kCommandCut    ? kEditCut
                                     : c == kCommandCopy ? kEditCopy
                                                         : kEditPaste,
                                     mode_, 0);
            }
            return 1;
        }
        case kCommandClipboard: pl_ClipBoard_OpenUI(); return 1;
        case kCommandPrinted: Printed((value & 0xff) != 0 ? "PRINT_COMPLETE" : "PRINT_FAIL"); return 1;
        case kCommandPrintCancelled:
            if (engine != nullptr) {
                engine->ActionCancel();
            }
            Printed("PRINT_CANCEL");
            return 1;
        default: return 0;
    }
}

void dvEditor::InsertImage(unsigned char ok, char* path)
{
    if (path == nullptr) {
        return;
    }
    if (ok == 0) {
        dvToast::open(ui_IResource_GetWString("FILE_OPEN_ERR"), 1, kToastMs);
        return;
    }
    if (evCompInterface* engine = Engine()) {
        engine->ImageInsert(path);
    }
}

void dvEditor::PasteNative()
{
    if (evCompInterface* engine = Engine()) {
        engine->EditDocument(kEditPaste, mode_, 1);
    }
}

int dvEditor::OnWidgetPaint(const dvWidget& widget, mfDC* dc)
{
    if (&widget != GetMainWidget() || dc == nullptr) {
        return dvDocBase::OnWidgetPaint(widget, dc);
    }
    const bool overlays = ShowsOverlays();
    if (caret_ != nullptr && caret_->IsPaintCaretOnly() != 0 && overlays) {
        caret_->Paint(dc);
        return 1;
    }
    const int painted = dvDocBase::OnWidgetPaint(widget, dc);
    if (caret_ != nullptr) {
        caret_->PaintOnPage(dc, overlays);
    }
    if (overlays) {
        object_->Paint(dc);
    }
    return painted;
}

int dvEditor::SubToolbarArrowX(const dvWidget& button)
{
    dvViewGroup* content = toolbar_ != nullptr ? toolbar_->GetContent() : nullptr;
    dvRect box;
    button.GetRect(box);
    int x = box.left + box.Width() / 2;
    if (content != nullptr) {
        tq_tagRECT window{};
        content->GetWindowRect(&window, kMfRectWindow);
        int viewX = 0, viewY = 0;
        content->GetViewPort(&viewX, &viewY);
        x += window.left - viewX;
    }
    return x;
}

void dvEditor::ShowPressed(const dvWidget& button)
{
    dvViewGroup* content = toolbar_ != nullptr ? toolbar_->GetContent() : nullptr;
    if (dvWidget* pressed = content != nullptr ? content->FindWidgetById(button.GetID()) : nullptr) {
        pressed->SetSelect(1);
    }
}
