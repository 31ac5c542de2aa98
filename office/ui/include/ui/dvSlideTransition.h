// The slide show's transitions on the application's effect manager: the picture of what was on
// the screen is kept, and once the next picture is drawn the run goes from one to the other. A
// show opens by its first slide growing from the middle of the screen to the whole of it; a
// turned page, and the editor the show ends back in, fade in over the picture before.
#pragma once

#include <cstdint>

#include "common/component.h"

class mfEffectManager;
class mfWindow;

class dvSlideTransition {
public:
    enum class Kind : uint8_t { kNone, kOpening, kFade };
    // Both runs last this long. The effects' curve reaches its quarters at a sixteenth, a
    // quarter and nine sixteenths of it: 40, 160 and 360 ms, each on a tick of the shell's
    // 20 ms timer, so that every quarter of a run is shown.
    static constexpr int32_t kDuration = 640;

    // What `window` shows now, where the next run starts from; a run still going ends first.
    void Capture(mfWindow* window, Kind kind);
    // The run from the captured picture to what `window` shows, started once; 0 when nothing
    // was captured or the effects could not be made.
    int Run(mfWindow* window);
    Kind Pending() const { return pending_; }

private:
    static mfEffectManager* Manager();

    tqSmartPTR from_;
    Kind pending_ = Kind::kNone;
};
