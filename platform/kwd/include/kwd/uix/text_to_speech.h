#pragma once

#include <memory>

#include "kwd/base/string.h"

namespace Kwd::Uix {

enum TextToSpeechStatus {
    TEXT_TO_SPEECH_STATUS_IDLE = 0,
    TEXT_TO_SPEECH_STATUS_INITIALIZED = 1,
    TEXT_TO_SPEECH_STATUS_PLAYING = 3,
    TEXT_TO_SPEECH_STATUS_DONE = 4,
    TEXT_TO_SPEECH_STATUS_PAUSED = 5,
};

// Told on a later turn of the loop of the thread that constructed the engine.
class ITextToSpeechEventListener {
public:
    virtual ~ITextToSpeechEventListener() = default;
    virtual void OnTextToSpeechStatusChanged(TextToSpeechStatus status) = 0;
    virtual void OnTextToSpeechErrorOccurred(result r) = 0;
};

// The device's speech engine. It makes no sound: each text spoken lands in the device's
// speech log, and its speaking ends on a later turn (DONE), as a stop ends it at once.
class TextToSpeech : public Base::Object {
public:
    TextToSpeech();
    ~TextToSpeech() override;
    TextToSpeech(const TextToSpeech&) = delete;
    TextToSpeech& operator=(const TextToSpeech&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop.
    result Construct(ITextToSpeechEventListener& listener);
    // The engine is ready once INITIALIZED is told.
    result Initialize();
    // E_INVALID_STATE unless ready and silent; E_INVALID_ARG for an empty text.
    result Speak(const Base::String& text);
    // While speaking or paused; E_INVALID_STATE otherwise.
    result Stop();
    result Pause();
    result Resume();
    TextToSpeechStatus GetCurrentStatus() const;

private:
    struct Engine;
    std::shared_ptr<Engine> engine_;
};

}  // namespace Kwd::Uix
