#include "ui/dvDocPageInfo.h"

#include <cstdio>

#include "engine_proxy.h"
#include "framework/palCTimer.h"
#include "timer_handle.h"
#include "ui/dvTextWidget.h"

namespace {

constexpr size_t kTextCharacters = 32;

}  // namespace

dvDocPageInfo::~dvDocPageInfo() { StopFade(); }

void dvDocPageInfo::StopFade()
{
    if (fade_) {
        ui_timer::AsTimer(fade_)->KillTimer();
        fade_ = nullptr;
    }
}

void dvDocPageInfo::Active(int kind)
{
    kind_ = kind == 3 ? kNone : kind;
    StopFade();
    Update();
}

void dvDocPageInfo::ReActive()
{
    StopFade();
    Update();
}

void dvDocPageInfo::DeActive()
{
    StopFade();
    if (fade_.CreateInstance(palCTimer::kClassId)) {
        ui_timer::AsTimer(fade_)->SetTimer(kFadeMs, &OnFadeTimer, this, 1, 0);
    }
    Update();
}

unsigned int dvDocPageInfo::OnFadeTimer(void* user)
{
    static_cast<dvDocPageInfo*>(user)->Clear();
    return ui_timer::kAnswer;
}

void dvDocPageInfo::Clear()
{
    kind_ = kNone;
    StopFade();
    if (widget_ != nullptr) {
        widget_->SetVisible(0);
    }
}

void dvDocPageInfo::Update()
{
    evCompInterface* engine = ui_engine::Proxy();
    if (kind_ == kNone || widget_ == nullptr || engine == nullptr) {
        return;
    }
    _tagEV_CONFIG_INFO config{};
    engine->GetViewConfig(&config);
    char text[kTextCharacters + 1];
    if (kind_ == kPageCounter) {
        std::snprintf(text, sizeof text, "%d / %d", static_cast<int>(config.currentPage),
                      static_cast<int>(config.pageCount));
    } else {
        std::snprintf(text, sizeof text, "%d %%", static_cast<int>(config.zoom));
    }
    uint16_t wide[kTextCharacters + 1];
    size_t i = 0;
    for (; text[i] != '\0'; ++i) {
        wide[i] = static_cast<unsigned char>(text[i]);
    }
    wide[i] = 0;
    widget_->SetText(wide);
    widget_->SetVisible(1);
}
