#include "ui/dvEditorCaret.h"

#include "engine_words.h"
#include "framework/palCTimer.h"
#include "timer_handle.h"
#include "ui/dvEditor.h"
#include "ui/evCompInterface.h"
#include "ui/mfDC.h"

using ui_engine_words::SignedWordAt;

_tagEV_GUI_CARET_INFO _tagEV_GUI_CARET_INFO::FromBytes(const uint8_t (&bytes)[kBytes])
{
    _tagEV_GUI_CARET_INFO caret;
    caret.x = SignedWordAt(bytes + 4);
    caret.y = SignedWordAt(bytes + 8);
    caret.width = SignedWordAt(bytes + 12);
    caret.height = SignedWordAt(bytes + 16);
    caret.shown = bytes[20];
    caret.caretOnly = bytes[21];
    return caret;
}

dvEditorCaret::~dvEditorCaret() { StopBlink(); }

void dvEditorCaret::Destroy() { StopBlink(); }

void dvEditorCaret::Update()
{
    uint8_t bytes[_tagEV_GUI_CARET_INFO::kBytes] = {};
    evCompInterface* engine = editor_ != nullptr ? editor_->GetEngine() : nullptr;
    // An engine that does not answer shows no caret.
    const bool answered = engine != nullptr && (engine->GetCaretInfo_Editor(bytes) & 0x40000000u) != 0;
    Take(answered ? _tagEV_GUI_CARET_INFO::FromBytes(bytes) : _tagEV_GUI_CARET_INFO{});
}

void dvEditorCaret::Take(const _tagEV_GUI_CARET_INFO& next)
{
    current_ = next;
    if (current_.shown == 1) {
        StartBlink();
    } else {
        StopBlink();
    }
    caretOnly_ = current_.caretOnly != 0 ? 1 : 0;
    // A new page comes with the caret: the next page painting shows it.
    if (current_.caretOnly == 0) {
        drawn_ = current_.shown == 1 ? 1 : 0;
    }
    erase_ = 0;
    if (caretOnly_ != 0 && drawn_ == 1) {
        // Judged against the rectangle on the screen, not the caret reported last: several
        // reports can come between two paintings, and only the one painted is inverted.
        const bool moved = current_.shown == 1 && !current_.SameRect(onScreen_);
        erase_ = moved || current_.shown != 1 ? 1 : 0;
    }
}

void dvEditorCaret::PaintRect(mfDC* dc, const _tagEV_GUI_CARET_INFO& caret)
{
    const dvRect rect = caret.Rect();
    dc->SetClipRect(&rect);
    dc->SetXORMode(kCaretColour);
    dc->DrawFillRect(rect, kCaretColour);
    dc->SetPaintMode();
    dc->ClearClipRect();
}

void dvEditorCaret::Paint(mfDC* dc)
{
    if (erase_ != 0) {
        // XOR: painting the drawn rectangle again gives the page back.
        if (drawn_ == 1) {
            PaintRect(dc, onScreen_);
        }
        // Nothing of a caret is on the screen now: the phase says so, or the next blink would
        // take the new caret's first painting for its removal.
        drawn_ = 0;
        erase_ = 0;
    }
    if (current_.shown == 1) {
        PaintRect(dc, current_);
        drawn_ = drawn_ == 0 ? 1 : 0;
        onScreen_ = current_;
    }
    caretOnly_ = 0;
}

void dvEditorCaret::PaintOnPage(mfDC* dc, bool withCaret)
{
    erase_ = 0;
    caretOnly_ = 0;
    if (!withCaret || current_.shown != 1) {
        drawn_ = 0;
        return;
    }
    if (drawn_ == 1) {
        PaintRect(dc, current_);
        onScreen_ = current_;
    }
}

void dvEditorCaret::OnBlink()
{
    if (editor_ != nullptr && editor_->IsFrontWithoutPopup()) {
        caretOnly_ = 1;
        editor_->RepaintCaret();
    } else {
        caretOnly_ = 0;
    }
}

unsigned int dvEditorCaret::OnBlinkTimer(void* user)
{
    static_cast<dvEditorCaret*>(user)->OnBlink();
    return ui_timer::kAnswer;
}

void dvEditorCaret::StartBlink()
{
    if (timer_ || !timer_.CreateInstance(palCTimer::kClassId)) {
        return;
    }
    ui_timer::AsTimer(timer_)->SetTimer(kBlinkMs, &OnBlinkTimer, this, 0, 0);
}

void dvEditorCaret::StopBlink()
{
    if (timer_) {
        ui_timer::AsTimer(timer_)->KillTimer();
        timer_ = nullptr;
    }
}
