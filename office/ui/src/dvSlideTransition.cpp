#include "ui/dvSlideTransition.h"

#include "ui/mfApplication.h"
#include "ui/mfEffectManager.h"
#include "ui/mfMMIFramework.h"
#include "ui/mfWindow.h"

namespace {

// The middle quarter of `screen`: half its width and half its height.
tq_tagRECT Middle(const tq_tagRECT& screen)
{
    const int32_t width = screen.right - screen.left + 1, height = screen.bottom - screen.top + 1;
    const int32_t left = screen.left + width / 4, top = screen.top + height / 4;
    return {left, top, left + width / 2 - 1, top + height / 2 - 1};
}

MF_EFFECT_DATA EffectOf(dvSlideTransition::Kind kind, const tq_tagRECT& screen)
{
    MF_EFFECT_DATA data;
    data.duration = dvSlideTransition::kDuration;
    data.runTime = dvSlideTransition::kDuration;
    data.rect = screen;
    if (kind == dvSlideTransition::Kind::kOpening) {
        data.kind = MF_EFFECT_DATA::kZoom;
        data.zoom = {Middle(screen), screen};
    } else {
        data.kind = MF_EFFECT_DATA::kFade;
        data.startOpacity = 0;
    }
    return data;
}

}  // namespace

mfEffectManager* dvSlideTransition::Manager()
{
    mfApplication* application = mfMMIFramework::Instance()->GetActiveApplication();
    return application != nullptr ? application->GetEffectManager() : nullptr;
}

void dvSlideTransition::Capture(mfWindow* window, Kind kind)
{
    mfEffectManager* manager = Manager();
    pending_ = Kind::kNone;
    from_ = tqSmartPTR();
    if (manager == nullptr || window == nullptr) {
        return;
    }
    manager->StopGraphicEffect();
    if (manager->CreateEffectImage(window, from_) == 1) {
        pending_ = kind;
    }
}

int dvSlideTransition::Run(mfWindow* window)
{
    mfEffectManager* manager = Manager();
    const Kind kind = pending_;
    pending_ = Kind::kNone;
    tqSmartPTR to;
    if (kind == Kind::kNone || manager == nullptr || window == nullptr || manager->CreateEffectImage(window, to) != 1) {
        from_ = tqSmartPTR();
        return 0;
    }
    tq_tagRECT screen{};
    window->GetClientRect(&screen);
    const MF_EFFECT_DATA data = EffectOf(kind, screen);
    manager->SetBackground(from_);
    from_ = tqSmartPTR();
    if (manager->CreateEffect(to, &data) != 1) {
        manager->StopGraphicEffect();
        return 0;
    }
    return manager->StartGraphicEffect(0);
}
