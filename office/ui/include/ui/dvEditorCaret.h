// The editor's text caret: where the engine says it is, blinking every half second by XOR
// painting over the screen as it stands, so that a blink never redraws the page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "ui/dvUnit.h"

class dvEditor;
class mfDC;

// The engine's caret record: a word not used here, the rectangle in screen pixels, then a
// byte "shown" and a byte "a caret-only repaint is enough"; read field by field.
struct _tagEV_GUI_CARET_INFO {
    static constexpr size_t kBytes = 24;
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint8_t shown = 0;
    uint8_t caretOnly = 0;

    static _tagEV_GUI_CARET_INFO FromBytes(const uint8_t (&bytes)[kBytes]);
    // Sums wrap as the phone's do: the engine's numbers may be anything.
    dvRect Rect() const
    {
        return dvRect(x, y, tqgeometry::Sub(tqgeometry::Add(x, width), 1),
                      tqgeometry::Sub(tqgeometry::Add(y, height), 1));
    }
    bool SameRect(const _tagEV_GUI_CARET_INFO& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

class dvEditorCaret : public common_IHeapOpInline {
public:
    static constexpr unsigned kBlinkMs = 500;
    static constexpr uint32_t kCaretColour = 0xFFFFFF;

    explicit dvEditorCaret(dvEditor* editor) : editor_(editor) {}
    virtual ~dvEditorCaret();
    dvEditorCaret(const dvEditorCaret&) = delete;
    dvEditorCaret& operator=(const dvEditorCaret&) = delete;

    // The caret the engine reports now.
    void Update();
    // `next` becomes the current caret: the blink timer runs while it is shown, and a moved or
    // hidden caret is marked to be erased where it was drawn.
    void Take(const _tagEV_GUI_CARET_INFO& next);
    // The erase owed, then the current caret once more (it flips between drawn and not).
    void Paint(mfDC* dc);
    // The page was drawn afresh under the caret, with it (`withCaret`) or bare: nothing of an
    // earlier caret is left to erase, and the caret goes on the page in the phase its blink
    // has reached, so that a page redrawn between two ticks neither stops the blink nor puts
    // the phase out of step with the screen.
    void PaintOnPage(mfDC* dc, bool withCaret);
    int IsPaintCaretOnly() const { return caretOnly_; }
    void Destroy();

    // The blink tick: a caret-only repaint while the editor is in front without a popup.
    void OnBlink();
    const _tagEV_GUI_CARET_INFO& GetCaretInfo() const { return current_; }
    int GetDrawnPhase() const { return drawn_; }
    int IsErasePending() const { return erase_; }
    bool IsBlinking() const { return static_cast<bool>(timer_); }

private:
    static unsigned int OnBlinkTimer(void* user);
    void StartBlink();
    void StopBlink();
    static void PaintRect(mfDC* dc, const _tagEV_GUI_CARET_INFO& caret);

    dvEditor* editor_;
    _tagEV_GUI_CARET_INFO current_;
    // The rectangle the last painting inverted (on the screen while `drawn_` is 1).
    _tagEV_GUI_CARET_INFO onScreen_;
    tqSmartPTR timer_;
    uint8_t caretOnly_ = 0;
    uint8_t erase_ = 0;
    uint8_t drawn_ = 0;
};
