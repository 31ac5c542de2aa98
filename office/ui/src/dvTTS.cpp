#include "ui/dvTTS.h"

#include "engine_proxy.h"
#include "porting_kwd/pl_services.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvFileTypes.h"

namespace {

// The engine's read-aloud requests: onward, backward, and the end of reading.
constexpr int kTowardsNext = 1;
constexpr int kTowardsPrevious = 2;

}  // namespace

dvTTS::~dvTTS() { dvTTS::Destroy(); }

void dvTTS::Destroy()
{
    if (reading_) {
        reading_ = false;
        if (evCompInterface* engine = ui_engine::Proxy()) {
            engine->GetTextToSpeachString(0, 0, 0);
        }
        TTSStop(kTTSPause);
        ReStoreReflowText();
    }
    prev_ = play_ = pause_ = stop_ = next_ = back_ = nullptr;
    doc_ = nullptr;
    info_ = nullptr;
    dvViewUnit::Destroy();
}

int dvTTS::Create(dvDocBase* doc)
{
    if (doc == nullptr || dvViewUnit::Create(doc->GetView(), kLayout, 0, 0) != 1) {
        return 0;
    }
    doc_ = doc;
    dvWidget** buttons[] = {&prev_, &play_, &pause_, &stop_, &next_, &back_};
    const char* ids[] = {"prev", "play", "pause", "stop", "next", "back"};
    for (size_t k = 0; k < sizeof ids / sizeof ids[0]; ++k) {
        *buttons[k] = FindWidgetById(ids[k]);
        if (*buttons[k] != nullptr) {
            (*buttons[k])->SetOnClickListener(this);
        }
    }
    info_ = dvDocManager::instance() != nullptr ? dvDocManager::instance()->GetDocInfo() : nullptr;
    reading_ = true;
    SetReflowText();
    NextTTSStart();
    return 1;
}

bool dvTTS::SwitchesReflow() const
{
    const bool word = info_ != nullptr && (info_->fileType == kDvaFileDoc || info_->fileType == kDvaFileDocx);
    return word && (state_ & evCompInterface::kStateReflow) == 0;
}

void dvTTS::PostReflowCommand() const
{
    if (doc_ != nullptr && SwitchesReflow()) {
        doc_->PostMessage(dvViewGroup::kCommandMessage, kReflowTextCommand, 0);
    }
}

void dvTTS::SetReflowText()
{
    evCompInterface* engine = ui_engine::Proxy();
    state_ = engine != nullptr ? engine->GetState() : 0;
    PostReflowCommand();
}

void dvTTS::ReStoreReflowText() { PostReflowCommand(); }

void dvTTS::ShowPlaying(bool playing)
{
    if (play_ != nullptr) {
        play_->SetVisible(playing ? 0 : 1);
    }
    if (pause_ != nullptr) {
        pause_->SetVisible(playing ? 1 : 0);
    }
}

void dvTTS::RequestPortion(int direction)
{
    if (evCompInterface* engine = ui_engine::Proxy()) {
        engine->GetTextToSpeachString(kPortionLength, direction, 1);
    }
    ShowPlaying(true);
}

void dvTTS::NextTTSStart() { RequestPortion(kTowardsNext); }

void dvTTS::PrevTTSStart() { RequestPortion(kTowardsPrevious); }

void dvTTS::TTSStop(E_TTS_COMMAND reason)
{
    pl_IShell_TTSStop();
    ShowPlaying(false);
    reason_ = reason;
}

int dvTTS::OnWidgetClicked(const dvWidget& widget)
{
    if (dvViewUnit::OnWidgetClicked(widget) != 0) {
        return 1;
    }
    if (&widget == prev_) {
        TTSStop(kTTSPrevious);
    } else if (&widget == play_) {
        NextTTSStart();
    } else if (&widget == pause_) {
        TTSStop(kTTSPause);
    } else if (&widget == next_) {
        TTSStop(kTTSNext);
    } else if (&widget != stop_) {
        return 0;
    }
    // "stop" is taken and does nothing: "pause" already rests the reading where it is.
    return 1;
}

void dvTTS::OnTTSPlayResult(unsigned char completed)
{
    if (completed != 0 || reason_ == kTTSNext) {
        NextTTSStart();
    } else if (reason_ == kTTSPrevious) {
        PrevTTSStart();
    }
}
