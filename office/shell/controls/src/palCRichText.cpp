#include "controls/palCRichText.h"

#include "controls/control_text.h"
#include "controls/palCControl.h"
#include "framework/palCClassFactory.h"
#include "framework/palCTimer.h"
#include "pal/palCDC.h"
#include "pal/pal_text_rules.h"

palCRichText::~palCRichText()
{
    SlideEnd();
    common_IHeapInl_Free(slide_);
}

void palCRichText::Initialize()
{
    text_.Empty();
    visual_.Empty();
    length_ = 0;
}

void palCRichText::SetText(const tqWString& text)
{
    if (!text.IsEmpty() && text == text_) {
        return;
    }
    Initialize();
    changed_ = 1;
    if (!text.IsEmpty()) {
        text_ = text;
        visual_ = palctl::LogicalToVisual(text);
        length_ = static_cast<int32_t>(visual_.SizeOf());
    }
}

tqResult palCRichText::DrawNormal(palCDC* dc, palCFont* font, const tq_tagRECT& rect)
{
    if (dc == nullptr || text_.IsEmpty()) {
        return 0x80320100u;
    }
    tq_tagRECT at = rect;
    return dc->DrawUnicodeText(font, text_.GetWStr(), 0, length_, &at, kPreserve, palctl::HasRTLChar(text_) ? 1 : 0);
}

tqResult palCRichText::Draw(palCDC* dc, palCFont* font)
{
    return IsSliding() ? DrawSlide(dc, font) : DrawNormal(dc, font, rect_);
}

tqResult palCRichText::DrawLtoR(palCDC* dc, palCFont* font)
{
    DrawNormal(dc, font, Moved(slide_->offset));
    return DrawNormal(dc, font, Moved(slide_->offset - slide_->limit));
}

tqResult palCRichText::DrawRtoL(palCDC* dc, palCFont* font)
{
    DrawNormal(dc, font, Moved(slide_->offset));
    return DrawNormal(dc, font, Moved(slide_->offset + slide_->limit));
}

tqResult palCRichText::DrawSlide(palCDC* dc, palCFont* font)
{
    if (slide_ == nullptr) {
        return 0x80320100u;
    }
    switch (slide_->direction) {
        case kSlideLeftToRight: return DrawLtoR(dc, font);
        case kSlideRightToLeft: return DrawRtoL(dc, font);
        default: return 0x80320100u;
    }
}

tq_tagSIZE palCRichText::GetTextSize()
{
    return owner_ != nullptr ? owner_->GetUnicodeTextSize(text_) : tq_tagSIZE{0, 0};
}

tq_tagSIZE palCRichText::GetTextSize(palCDC* dc, palCFont* font)
{
    if (owner_ == nullptr || text_.IsEmpty()) {
        return {0, 0};
    }
    return owner_->GetUnicodeTextSize(text_, dc, font);
}

bool palCRichText::SlideStart(int32_t limit, uint32_t interval, int32_t step)
{
    if (interval == 0 || step == 0) {
        return false;
    }
    if (slide_ == nullptr) {
        slide_ = static_cast<SlideState*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(SlideState))));
        if (slide_ == nullptr) {
            return false;
        }
    }
    *slide_ = {interval, step, 0, limit, kSlideRightToLeft};
    if (timer_ == nullptr) {
        timer_ = static_cast<palCTimer*>(palCClassFactory::CreateInstance(palCTimer::kClassId));
        if (timer_ == nullptr) {
            return false;
        }
        timer_->AddRef();
    }
    timer_->SetTimer(interval, &OnTimerProc, this, 1, 0);
    if (owner_ != nullptr) {
        owner_->UpdateControl(true);
    }
    return true;
}

void palCRichText::SlideEnd()
{
    if (timer_ != nullptr) {
        timer_->KillTimer();
        timer_->Release();
        timer_ = nullptr;
    }
    if (slide_ != nullptr) {
        *slide_ = {0, 0, 0, 0, 0};
    }
}

void palCRichText::SetDirection(uint8_t direction)
{
    if (slide_ != nullptr) {
        slide_->direction = direction;
    }
}

void palCRichText::OnTimer()
{
    if (timer_ == nullptr || slide_ == nullptr) {
        return;
    }
    if (slide_->direction == 1 || slide_->direction == 2) {
        slide_->offset -= slide_->step;
    } else if (slide_->direction <= 3) {
        slide_->offset += slide_->step;
    }
    const int32_t magnitude = slide_->offset < 0 ? -slide_->offset : slide_->offset;
    if (magnitude >= slide_->limit) {
        slide_->offset = 0;
    }
    if (owner_ != nullptr) {
        owner_->UpdateControl(true);
    }
}

unsigned int palCRichText::OnTimerProc(void* data)
{
    static_cast<palCRichText*>(data)->OnTimer();
    return 0x40360100u;
}
