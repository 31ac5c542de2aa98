#include "kwd/uix/text_to_speech.h"

#include "host/device_log.h"
#include "runtime/answer_queue.h"

namespace Kwd::Uix {

struct TextToSpeech::Engine {
    std::shared_ptr<Internal::AnswerQueue> answers;
    ITextToSpeechEventListener* listener = nullptr;
    bool ready = false;
    TextToSpeechStatus status = TEXT_TO_SPEECH_STATUS_IDLE;
    // Counts utterances and resumptions, so that an end planned before a pause or a stop
    // does not end what came after.
    unsigned long turn = 0;

    void Become(TextToSpeechStatus next)
    {
        status = next;
        answers->Later([this, next] { listener->OnTextToSpeechStatusChanged(next); });
    }

    // Speaking: its end comes on a later turn, unless paused or stopped meanwhile.
    void SpeakUntilDone()
    {
        unsigned long mine = ++turn;
        Become(TEXT_TO_SPEECH_STATUS_PLAYING);
        answers->Later([this, mine] {
            if (turn == mine && status == TEXT_TO_SPEECH_STATUS_PLAYING) {
                status = TEXT_TO_SPEECH_STATUS_DONE;
                listener->OnTextToSpeechStatusChanged(TEXT_TO_SPEECH_STATUS_DONE);
            }
        });
    }

    bool Speaking() const { return status == TEXT_TO_SPEECH_STATUS_PLAYING || status == TEXT_TO_SPEECH_STATUS_PAUSED; }
};

TextToSpeech::TextToSpeech() = default;

TextToSpeech::~TextToSpeech() { Internal::CloseLink(engine_); }

result TextToSpeech::Construct(ITextToSpeechEventListener& listener)
{
    return Internal::ConstructLink(engine_, listener);
}

result TextToSpeech::Initialize()
{
    if (!engine_ || engine_->ready) {
        return Kwd::E_INVALID_STATE;
    }
    engine_->ready = true;
    engine_->Become(TEXT_TO_SPEECH_STATUS_INITIALIZED);
    return E_SUCCESS;
}

result TextToSpeech::Speak(const Base::String& text)
{
    if (!engine_ || !engine_->ready || engine_->Speaking()) {
        return Kwd::E_INVALID_STATE;
    }
    if (text.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    Internal::AppendDeviceLog("speech", {"speak", text.ToUtf8()});
    engine_->SpeakUntilDone();
    return E_SUCCESS;
}

result TextToSpeech::Stop()
{
    if (!engine_ || !engine_->Speaking()) {
        return Kwd::E_INVALID_STATE;
    }
    ++engine_->turn;
    engine_->Become(TEXT_TO_SPEECH_STATUS_DONE);
    return E_SUCCESS;
}

result TextToSpeech::Pause()
{
    if (!engine_ || engine_->status != TEXT_TO_SPEECH_STATUS_PLAYING) {
        return Kwd::E_INVALID_STATE;
    }
    ++engine_->turn;
    engine_->Become(TEXT_TO_SPEECH_STATUS_PAUSED);
    return E_SUCCESS;
}

result TextToSpeech::Resume()
{
    if (!engine_ || engine_->status != TEXT_TO_SPEECH_STATUS_PAUSED) {
        return Kwd::E_INVALID_STATE;
    }
    engine_->SpeakUntilDone();
    return E_SUCCESS;
}

TextToSpeechStatus TextToSpeech::GetCurrentStatus() const
{
    return engine_ ? engine_->status : TEXT_TO_SPEECH_STATUS_IDLE;
}

}  // namespace Kwd::Uix
