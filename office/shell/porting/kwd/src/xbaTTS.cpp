#include "xba/xbaTTS.h"

#include "xba/xbaHostApplet.h"

namespace Uix = Kwd::Uix;
using Kwd::Base::String;

namespace {

constexpr int kSpeechOver = 4124;

void PostSpoken(bool toTheEnd)
{
    if (xbaHostApplet* applet = xbaHostApplet::instance()) {
        applet->PostEvent(kSpeechOver, toTheEnd ? 1 : 0, 0);
    }
}

}  // namespace

xbaTTS* xbaTTS::instance()
{
    xbaObject*& slot = xbaGlVarMgr_getContainer()->slots[kXbaTTS];
    if (slot == nullptr) {
        slot = new xbaTTS;
    }
    return static_cast<xbaTTS*>(slot);
}

xbaTTS::xbaTTS() { locales_.Construct(); }

xbaTTS::~xbaTTS() = default;

int xbaTTS::Initialize()
{
    Finalize();
    engine_ = std::make_unique<Uix::TextToSpeech>();
    if (IsFailed(engine_->Construct(*this)) || IsFailed(engine_->Initialize())) {
        engine_.reset();
        return 0;
    }
    return 1;
}

void xbaTTS::Finalize()
{
    engine_.reset();
    pending_.reset();
    ready_ = 0;
    reinitialise_ = 0;
}

void xbaTTS::Speak(const String& text)
{
    lastCommand_ = kSpeak;
    // The platform's engine speaks in the system's language by itself: there is no locale to
    // hand it.
    engine_->Speak(text);
}

void xbaTTS::Play(const String& text)
{
    if (engine_ == nullptr || reinitialise_ != 0) {
        Initialize();
    }
    if (Ready()) {
        Speak(text);
    } else if (engine_ != nullptr) {
        pending_ = std::make_unique<String>(text);
    }
}

void xbaTTS::Play()
{
    if (Ready() && pending_ != nullptr) {
        const std::unique_ptr<String> text = std::move(pending_);
        Speak(*text);
    }
}

void xbaTTS::Stop()
{
    if (Ready()) {
        lastCommand_ = kStop;
        engine_->Stop();
    }
}

void xbaTTS::Pause()
{
    if (Ready()) {
        lastCommand_ = kPause;
        engine_->Pause();
    }
}

void xbaTTS::Resume()
{
    if (Ready()) {
        lastCommand_ = kResume;
        engine_->Resume();
    }
}

void xbaTTS::Idle()
{
    reinitialise_ = 1;
    ready_ = 0;
}

void xbaTTS::OnTextToSpeechStatusChanged(Uix::TextToSpeechStatus status)
{
    switch (status) {
        case Uix::TEXT_TO_SPEECH_STATUS_INITIALIZED:
            ready_ = 1;
            Play();
            break;
        case Uix::TEXT_TO_SPEECH_STATUS_DONE:
            PostSpoken(lastCommand_ == kSpeak || lastCommand_ == kResume);
            Idle();
            break;
        case Uix::TEXT_TO_SPEECH_STATUS_IDLE: Idle(); break;
        default: break;
    }
}

void xbaTTS::OnTextToSpeechErrorOccurred(Kwd::result)
{
    PostSpoken(false);
    Idle();
}
