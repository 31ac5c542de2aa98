// The read-aloud toolbar docked over a document: it asks the engine for the text portion by
// portion (the engine's answer goes to the platform's speech), and when a portion has been
// spoken, or stopped, goes on with the next or the previous one or rests.
#pragma once

#include <cstdint>

#include "ui/dvViewUnit.h"

class dvDocBase;
struct dvDocInfo;

class dvTTS final : public dvViewUnit {
public:
    static constexpr const char* kLayout = "dvTtsToolbar";
    // Why the speech was stopped.
    enum E_TTS_COMMAND : int { kTTSPause = 0, kTTSNext = 1, kTTSPrevious = 2 };
    // The document form's command that switches the reflowed text.
    static constexpr unsigned kReflowTextCommand = 26;
    // The characters asked for at a time.
    static constexpr int kPortionLength = 50;

    dvTTS() = default;
    ~dvTTS() override;

    // Ends the engine's reading and the speech, and gives the document its view back.
    void Destroy() override;
    using dvViewUnit::Create;
    // The toolbar in the view of `doc`, reading from the next portion on; 1, or 0 when the
    // toolbar could not be built.
    int Create(dvDocBase* doc);
    // A word document read in the flat page view is read in the reflowed text: the view is
    // switched for it (once, as the proxy's state was when the toolbar opened).
    void SetReflowText();
    void ReStoreReflowText();
    // The next or the previous portion asked for; "pause" shows.
    void NextTTSStart();
    void PrevTTSStart();
    // The speech stopped for `reason`; "play" shows.
    void TTSStop(E_TTS_COMMAND reason);
    // The unit's "back" first; then the buttons.
    int OnWidgetClicked(const dvWidget& widget) override;
    // The platform's speech ended: completed, the next portion; stopped, as the stop asked.
    void OnTTSPlayResult(unsigned char completed);

    E_TTS_COMMAND GetStopReason() const { return reason_; }

private:
    // While the toolbar opened on a word document whose reflowed text was off.
    bool SwitchesReflow() const;
    void PostReflowCommand() const;
    // "pause" while a portion is asked for or spoken, "play" after a stop.
    void ShowPlaying(bool playing);
    void RequestPortion(int direction);

    dvDocBase* doc_ = nullptr;
    const dvDocInfo* info_ = nullptr;
    dvWidget* prev_ = nullptr;
    dvWidget* play_ = nullptr;
    dvWidget* pause_ = nullptr;
    dvWidget* stop_ = nullptr;
    dvWidget* next_ = nullptr;
    dvWidget* back_ = nullptr;
    uint32_t state_ = 0;
    E_TTS_COMMAND reason_ = kTTSPause;
    bool reading_ = false;
};
