#include "ui/mfEffectManager.h"

#include <algorithm>
#include <new>

#include "framework/proxy_pal.h"
#include "middleware.h"
#include "pal/palCImage.h"
#include "timer_handle.h"
#include "ui/dvCommon.h"
#include "ui/mfDC.h"
#include "ui/mfWindowImage.h"

namespace {

constexpr tqResult kNotConsumed = 0x40360100u, kConsumed = 0x40360101u;
constexpr auto kViewAttribute = static_cast<EPAL_WindowAttribute>(1);
// The screens are full-screen popups (framework style 1), and the platform stacks a window's
// popups above all its normal children whatever their order: the view is a popup too, so that
// its top-most order puts it over every screen rather than under the first of them.
constexpr uint32_t kViewStyle = 1;

template <class Visit>
void ForEachEffect(const tqVoidList& list, Visit visit)
{
    for (tqVoidList::Item* item = list.ItemAt(0); item != nullptr; item = item->next) {
        visit(static_cast<mfEffect*>(item->data));
    }
}

void Refresh(const tq_tagRECT& rect)
{
    if (efIMiddleware* middleware = ui_middleware::Table()) {
        middleware->IRefreshScreenEx(&rect);
    }
}

}  // namespace

tqResult mfEffectView::OnPaint(tq_tagRECT*)
{
    manager_->DrawGraphicEffects();
    return kNotConsumed;
}

tqResult mfEffectView::ProcessEventMap(uint32_t code, unsigned long window, uint32_t p1, uint32_t p2)
{
    if (code == mfEffectManager::kTickMessage && window == reinterpret_cast<unsigned long>(this)) {
        manager_->OnEffectProcess();
        return kConsumed;
    }
    return mfWindow::ProcessEventMap(code, window, p1, p2);
}

mfEffectManager::mfEffectManager()
{
    Initialize();
    CreateEffectView();
}

mfEffectManager::~mfEffectManager()
{
    KillTickTimer();
    RemoveAllGraphicEffect();
    delete view_;
    background_ = nullptr;
}

mfEffect* mfEffectManager::GetEffect(int index) const
{
    tqVoidList::Item* item = effects_.ItemAt(index);
    return item != nullptr ? static_cast<mfEffect*>(item->data) : nullptr;
}

void mfEffectManager::CreateEffectView()
{
    if (view_ != nullptr) {
        return;
    }
    view_ = new (std::nothrow) mfEffectView(this);
    tq_tagRECT screen;
    dvCommon::GetLCDRect(screen);
    if (view_ == nullptr || view_->Create(nullptr, &screen, kViewStyle) != 1) {
        delete view_;
        view_ = nullptr;
        return;
    }
    view_->GetHandle()->SetWindowLong(kViewAttribute, kViewAttributeValue);
}

int mfEffectManager::CreateEffectImage(mfWindow* window, tqSmartPTR& image)
{
    return window != nullptr && mf_Common_CreateImageFromWindow(window, image) ? 1 : 0;
}

mfEffect* mfEffectManager::CreateGraphicEffect(const tqSmartPTR& image, const MF_EFFECT_DATA& data)
{
    switch (data.kind) {
        case MF_EFFECT_DATA::kZoom: return new (std::nothrow) mfZoomEffect(image, data);
        case MF_EFFECT_DATA::kFade: return new (std::nothrow) mfFadeEffect(image, data);
        case MF_EFFECT_DATA::kRotate: return new (std::nothrow) mfRotateEffect(image, data);
        default: return nullptr;
    }
}

int mfEffectManager::CreateEffect(const tqSmartPTR& image, const MF_EFFECT_DATA* data)
{
    if (!image || data == nullptr) {
        return 0;
    }
    mfEffect* effect = CreateGraphicEffect(image, *data);
    if (effect == nullptr) {
        return 0;
    }
    if (effects_.AddTail(effect) != 1) {
        delete effect;
        return 0;
    }
    endTime_ = std::max(endTime_, data->runTime);
    return 1;
}

void mfEffectManager::SetBackground(uint32_t colour)
{
    backgroundColour_ = colour;
    hasBackground_ = 1;
}

void mfEffectManager::SetBackground(const tqSmartPTR& image)
{
    background_ = image;
    hasBackground_ = 1;
}

void mfEffectManager::SetCB(StateCallback callback, void* user)
{
    callback_ = callback;
    user_ = user;
}

void mfEffectManager::Report(EMF_EFFECT_STATE state)
{
    if (callback_ != nullptr && user_ != nullptr) {
        callback_(state, 0, 0, user_);
    }
}

int32_t mfEffectManager::Now()
{
    uint32_t now = 0;
    proxy_pal_ITime_MilliTime(&now);
    return static_cast<int32_t>(now);
}

int mfEffectManager::StartGraphicEffect(int sync)
{
    if (effects_.GetCount() == 0) {
        return 0;
    }
    if (view_ != nullptr) {
        view_->ShowWindow(1, 1);
    }
    startTime_ = Now();
    Report(kMfEffectStarted);
    if (sync == 1) {
        SyncroEffectProcess();
    } else {
        PostMessage();
    }
    return 1;
}

void mfEffectManager::StopGraphicEffect()
{
    if (view_ != nullptr) {
        view_->ShowWindow(0, 0);
    }
    KillTickTimer();
    RemoveAllGraphicEffect();
    Initialize();
    Report(kMfEffectStopped);
}

void mfEffectManager::Initialize()
{
    startTime_ = endTime_ = 0;
    lastTick_ = -1;
    background_ = nullptr;
    backgroundColour_ = 0;
    hasBackground_ = 0;
    invalid_ = {0, 0, 0, 0};
}

void mfEffectManager::RemoveGraphicEffect(mfEffect* effect)
{
    if (effect != nullptr && effects_.RemoveElement(effect) != nullptr) {
        delete effect;
    }
}

void mfEffectManager::RemoveAllGraphicEffect()
{
    while (effects_.GetCount() > 0) {
        delete static_cast<mfEffect*>(effects_.RemoveElementAt(effects_.GetCount() - 1));
    }
}

void mfEffectManager::ProcessPivot(int)
{
    if (view_ == nullptr) {
        return;
    }
    tq_tagRECT screen;
    dvCommon::GetLCDRect(screen);
    view_->MoveWindow(screen, 0);
}

void mfEffectManager::PreparePaint(tqVoidList& ready)
{
    tq_tagRECT all{0xFFFF, 0xFFFF, 0, 0};
    ForEachEffect(effects_, [&](mfEffect* effect) {
        const tq_tagRECT& r = effect->GetCurrentRect();
        if (r.top < r.bottom) {
            all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                   std::max(all.bottom, r.bottom)};
        }
        if (effect->IsDrawPending()) {
            ready.AddTail(effect);
        }
    });
    invalid_ = all;
}

void mfEffectManager::DrawBackGround(mfDC* dc)
{
    if (hasBackground_ == 0) {
        return;
    }
    if (auto* image = static_cast<palCImage*>(background_.Get())) {
        tq_tagSIZE size{};
        image->GetSize(&size);
        dc->DrawImage(image, {0, 0}, size);
    } else {
        dc->DrawFillRect(invalid_, backgroundColour_);
    }
}

void mfEffectManager::DrawGraphicEffects()
{
    tqVoidList ready;
    PreparePaint(ready);
    if (ready.GetCount() == 0 || view_ == nullptr) {
        return;
    }
    mfDC dc(view_);
    dc.SetClipRect(&invalid_);
    DrawBackGround(&dc);
    ForEachEffect(ready, [&](mfEffect* effect) { effect->DrawGraphicEffect(&dc); });
    dc.ClearClipRect();
}

void mfEffectManager::StepAll(int elapsed)
{
    ForEachEffect(effects_, [&](mfEffect* effect) { effect->CheckTimeProcess(elapsed); });
    if (view_ != nullptr) {
        view_->UpdateWindow();
    }
}

void mfEffectManager::SyncroEffectProcess()
{
    tq_tagRECT area{};
    if (view_ != nullptr) {
        view_->GetClientRect(&area);
    }
    int elapsed = 0;
    do {
        elapsed = Now() - startTime_;
        if (elapsed < 0) {
            return;
        }
        StepAll(elapsed);
        Refresh(area);
    } while (elapsed <= endTime_);
    StopGraphicEffect();
}

void mfEffectManager::OnEffectProcess()
{
    const int elapsed = Now() - startTime_;
    if (elapsed < 0) {
        StopGraphicEffect();
    }
    StepAll(elapsed);
    Refresh(invalid_);
    if (elapsed < endTime_) {
        NextTick(elapsed);
    } else {
        StopGraphicEffect();
    }
}

void mfEffectManager::NextTick(int elapsed)
{
    // A tick before the clock moves would draw the same frame again: it waits for the
    // clock's next millisecond instead of keeping the loop busy.
    if (elapsed != lastTick_) {
        lastTick_ = elapsed;
        PostMessage();
        return;
    }
    KillTickTimer();
    if (tickTimer_.CreateInstance(palCTimer::kClassId)) {
        ui_timer::AsTimer(tickTimer_)->SetTimer(1, &OnTickTimer, this, 1, 0);
    }
}

unsigned int mfEffectManager::OnTickTimer(void* user)
{
    auto* manager = static_cast<mfEffectManager*>(user);
    manager->KillTickTimer();
    manager->PostMessage();
    return ui_timer::kAnswer;
}

void mfEffectManager::KillTickTimer()
{
    if (tickTimer_) {
        ui_timer::AsTimer(tickTimer_)->KillTimer();
        tickTimer_ = nullptr;
    }
}

void mfEffectManager::PostMessage()
{
    if (view_ != nullptr) {
        view_->PostMessage(kTickMessage, 0, 0);
    }
}
