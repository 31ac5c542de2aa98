// Text-to-speech on the platform's engine: a text played before the engine is ready is kept
// and spoken once it is; the end of speaking reaches the middleware as 4124 (1 spoken to the
// end, 0 stopped or failed).
#pragma once

#include <cstdint>
#include <memory>

#include "kwd/base/string.h"
#include "kwd/locales/locale.h"
#include "kwd/uix/text_to_speech.h"
#include "xba/xbaObject.h"

class xbaTTS : public xbaObject, public Kwd::Uix::ITextToSpeechEventListener {
public:
    static xbaTTS* instance();
    ~xbaTTS() override;

    // A fresh engine starting its initialisation: 1, or 0 when the platform has none.
    int Initialize();
    void Finalize();
    // Speaks `text`, or keeps it until the engine is ready (a later text replaces it).
    void Play(const Kwd::Base::String& text);
    // Speaks the kept text when ready.
    void Play();
    void Stop();
    void Pause();
    void Resume();
    // The next play starts a new engine.
    void Idle();

    void OnTextToSpeechStatusChanged(Kwd::Uix::TextToSpeechStatus status) override;
    void OnTextToSpeechErrorOccurred(Kwd::result r) override;

private:
    enum Command : uint8_t { kNone, kSpeak, kStop, kPause, kResume };
    xbaTTS();
    bool Ready() const { return engine_ != nullptr && ready_ != 0; }
    void Speak(const Kwd::Base::String& text);

    std::unique_ptr<Kwd::Uix::TextToSpeech> engine_;
    uint8_t ready_ = 0;
    uint8_t reinitialise_ = 0;
    Command lastCommand_ = kNone;
    Kwd::Locales::LocaleManager locales_;
    std::unique_ptr<Kwd::Base::String> pending_;
};
