// Pictures as widgets: a still image (its per-state drawable) and an animated one cycling its
// frames on a platform timer.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "ui/dvRecordList.h"
#include "ui/dvWidget.h"

class dvImageWidget : public dvWidget {};

class dvAniImageWidget : public dvImageWidget {
public:
    static constexpr ECLSID kTimerClassId = 4119;

    dvAniImageWidget() = default;
    ~dvAniImageWidget() override;
    void Destroy() override;

    void AddFrame(const dvDrawable& frame);
    void SetInterval(unsigned milliseconds) { interval_ = milliseconds; }
    // The frame becomes the drawable of the current status; 0 past the last frame.
    int SetFrame(unsigned index);
    int NextFrame();
    unsigned GetFrame() const { return current_; }
    int GetFrameCount() const { return frames_.Count(); }
    void Start();
    void Stop();
    bool IsRunning() const { return static_cast<bool>(timer_); }
    void RemoveAllAnimation();
    static unsigned int onTimer(void* user);
    void OnTimer();

private:
    struct Frame : common_IHeapOpInline {
        dvDrawable drawable;
    };
    tqSmartPTR timer_;
    unsigned interval_ = 100;
    dvRecordList<Frame> frames_;
    unsigned current_ = 0;
};
