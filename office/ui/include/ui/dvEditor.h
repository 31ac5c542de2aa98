// What every document editor shares over the document screen: the main toolbar, the caret and
// the selected object's handles painted over the page, the objects' context menus placed by
// the finger, the common edit commands (undo, redo, cut, copy, paste, the clipboard, print)
// and the keypad switched on where the engine lets text be typed.
#pragma once

#include <cstdint>
#include <new>

#include "ui/dvDocBase.h"
#include "ui/dvStatusChecker.h"

class dvEditorCaret;
class dvEditorObject;
class dvEditorToolbar;
class dvMenu;

// The engine's clipboard payload (results 278 to 280), read as the word editor writes it:
// the engine's clipboard report (engine/results.h).
struct ClipboardReport;
using _tagEV_EDIT_INFO_RESULT = ClipboardReport;

// Where a context menu goes: its left and top on the screen and the edge its arrow is on.
struct dvContextPlacement {
    int left = 0;
    int top = 0;
    int arrow = 0;
};

class dvEditor : public dvDocBase {
public:
    // Editor modes.
    enum : unsigned { kModeWord = 1, kModeSheet = 2, kModeSlide = 3 };
    // Commands the editors share.
    enum : uint8_t {
        kCommandUndo = 20,
        kCommandRedo = 21,
        kCommandCut = 22,
        kCommandCopy = 23,
        kCommandPaste = 24,
        kCommandClipboard = 25,
        kCommandPrintCancelled = 59,
    };
    // The engine's results this screen takes itself.
    enum : int {
        kObjectMessage = 1,
        kEditResult = 31,
        kClipboardCopy = 278,
        kClipboardCut = 279,
        kClipboardRelease = 280,
    };
    // EditDocument's kinds.
    enum : int { kEditCopy = 0, kEditCut = 1, kEditPaste = 2 };
    static constexpr unsigned long kToastMs = 1000;

    explicit dvEditor(unsigned editorMode);
    ~dvEditor() override;

    // The form of `layoutId`, its toolbar when it has a group "toolbar", the caret and the
    // object's handles; 0 when the form was not made.
    int Create(dvViewGroup* parent, const char* layoutId);
    void Destroy() override;

    virtual int OpenContextMenu(int x, int y);
    virtual void OnEditResult(unsigned int kind, _tagEV_EDIT_INFO_RESULT* result);
    virtual void UpdateToolbar();
    // The engine's editing state; an engine that does not answer leaves it as it was.
    virtual void UpdateZADInfo(_tagEV_BWPOPINFO& info);
    virtual dvEditorToolbar* OnCreateToolbar(dvViewGroup* toolbar);
    virtual int PtInCurrentObject(int x, int y);

    int OnWidgetClicked(const dvWidget& widget) override;
    int OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetTouchMove(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetTouchUp(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetLongTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnMenuClicked(const dvWidget& item) override;
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
    void Pivot() override;
    int UpdateViewScreen(int request, const void* bitmap, int width, int height) override;
    int OnInterfaceHandler(int request, int value, int* out) override;
    int OnEVCompMsgProcess(int message, intptr_t a, intptr_t b) override;
    int OnWidgetPaint(const dvWidget& widget, mfDC* dc) override;
    void OnClickTimer() override;

    // The keypad shown (it types into the document) or hidden.
    void ActivateEditMode(unsigned char on);
    // The context menu placed by the finger at (x, y) in the form, opening upwards or sideways.
    void CalcContextPosition(dvMenu* menu, int x, int y, unsigned char upward);
    // Where a menu of `width` by `height` goes for a finger at (x, y) of `content` (screen
    // coordinates), within it.
    static dvContextPlacement PlaceContextMenu(int width, int height, const dvRect& content, int x, int y, bool upward);
    int GetObjectType() const;
    // The screen x of the middle of `button` of the toolbar's strip, where a sub-toolbar's arrow
    // points.
    int SubToolbarArrowX(const dvWidget& button);
    // The sub-toolbar `Popup` of `layoutId` under `button`, listened to by `editor` (this
    // editor), the button looking pressed while it is open; null when it could not be made.
    template <class Popup, class Editor>
    static Popup* OpenSubToolbarFor(Editor* editor, const dvWidget& button, const char* layoutId)
    {
        auto* popup = new (std::nothrow) Popup(editor);
        if (popup == nullptr || popup->Create(editor, editor->SubToolbarArrowX(button), layoutId) != 1) {
            delete popup;
            return nullptr;
        }
        popup->SetOnDismissListener(editor);
        popup->ShowWindow(1, 1);
        editor->ShowPressed(button);
        return popup;
    }
    // The toolbar's button of `button`'s id looks pressed.
    void ShowPressed(const dvWidget& button);
    const _tagEV_BWPOPINFO& GetZADInfo() const { return info_; }
    dvEditorToolbar* GetToolbar() const { return toolbar_; }
    dvEditorCaret* GetCaret() const { return caret_; }
    dvEditorObject* GetObject() const { return object_; }
    void InsertImage(unsigned char ok, char* path);
    void PasteNative();

    // For the caret and the handles: the engine, whether this editor is in front with no popup,
    // a repaint of the page area.
    evCompInterface* GetEngine() const { return Engine(); }
    bool IsFrontWithoutPopup() const;
    void Repaint();
    // The blink's caret-only repaint: the caret inverted over the screen as it stands, or the
    // page painted whole where the overlays are not shown now.
    void RepaintCaret();
    unsigned GetEditorMode() const { return mode_; }

    // The format dialogs every editor opens over itself (dvEditorFormat.cpp): the font form in
    // this editor's layout, fill and borders, and the shape form of a line or another object;
    // each with this editor as its dismiss listener, null when it could not be made.
    enum class FormatDialog : int { kFont, kFillBorders, kShape, kShapeLine };
    dvViewGroup* OpenFormatDialog(FormatDialog which);
    // The dialog the fill and borders button opens for the editing state: fill and borders
    // for cells, the shape form for a drawing object; false for neither.
    bool FillBorderFormat(FormatDialog& which) const;

protected:
    // Whether the caret and the object's handles go over the page now: not while saving, an
    // input-method edit is active or two fingers are down.
    bool ShowsOverlays();
    // The keypad is shown now.
    static bool KeypadShown();
    static bool PopupActive();
    // The checker of what the cached editing state allows.
    dvStatusChecker Checker() const { return dvStatusChecker(info_, GetObjectType()); }

private:
    void Printed(const char* textId);
    void OpenResize();

    const unsigned mode_;
    // 1 while the resize dialog's answer is outstanding.
    uint8_t resizePending_ = 0;
    dvEditorCaret* caret_ = nullptr;
    dvEditorObject* object_ = nullptr;
    dvEditorToolbar* toolbar_ = nullptr;
    _tagEV_BWPOPINFO info_;
};
