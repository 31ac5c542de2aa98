// One animated window image of a transition: faded, zoomed between two rectangles or turned,
// each after its delay and over its duration, on a curve that is fast at first and slows.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/tqRect.h"

class mfDC;

// The caller's description of one effect.
struct MF_EFFECT_DATA {
    enum : uint8_t { kZoom = 1, kFade = 2, kRotate = 3 };
    uint8_t kind = 0;
    int32_t runTime = 0;  // the manager runs until the largest of these has passed
    int32_t duration = 0;
    int32_t delay = 0;
    tq_tagRECT rect{};  // where a fade or a turn draws the image (inclusive)
    uint8_t startOpacity = 255, endOpacity = 255;
    struct Zoom {
        tq_tagRECT start, end;
    };
    struct Rotate {
        float startAngle, endAngle;  // radians
        uint8_t flag;
    };
    union {
        Zoom zoom;
        Rotate rotate;
    };
    MF_EFFECT_DATA() : zoom{} {}
};

// A percentage of `elapsed` in `total`: curve 0 straight, 1 squared, 2 square-rooted; 0 when
// nothing elapsed or for other curves.
int mf_Common_GetProgresRatio(int total, int elapsed, int curve);

class mfEffect : public common_IHeapOpInline {
public:
    mfEffect(const tqSmartPTR& image, const MF_EFFECT_DATA& data);
    virtual ~mfEffect() = default;
    mfEffect(const mfEffect&) = delete;
    mfEffect& operator=(const mfEffect&) = delete;

    // The frame of the last renewal, once; the draw flag and the repaint area are then cleared.
    virtual void DrawGraphicEffect(mfDC* dc);
    // The state at `percent` of the run; 0 (nothing changed) past 100.
    virtual int RenewalEffectData(int percent) = 0;

    // Nothing before the delay, the end state after delay + duration, else the curve's step.
    void CheckTimeProcess(int elapsed);
    void Stop(unsigned char stopped) { stopped_ = stopped; }

    const tq_tagRECT& GetCurrentRect() const { return current_; }
    const tq_tagRECT& GetPlaceRect() const { return place_; }
    uint8_t GetOpacity() const { return opacity_; }
    bool IsDrawPending() const { return draw_ != 0; }
    int32_t GetRunTime() const { return runTime_; }

protected:
    static int Step(int from, int to, int percent) { return from + percent * (to - from) / 100; }
    virtual void Draw(mfDC* dc) = 0;
    void StepOpacity(int percent) { opacity_ = static_cast<uint8_t>(Step(startOpacity_, endOpacity_, percent)); }
    class palCImage* Image() const;

    tqSmartPTR image_;
    tq_tagRECT current_{};
    tq_tagRECT place_{};
    int32_t runTime_, duration_, delay_;
    uint8_t startOpacity_, endOpacity_, opacity_;
    tq_tagRECT screen_{};

private:
    uint8_t draw_ = 0, stopped_ = 0;
};

class mfFadeEffect final : public mfEffect {
public:
    using mfEffect::mfEffect;
    int RenewalEffectData(int percent) override;

private:
    void Draw(mfDC* dc) override;
};

class mfZoomEffect final : public mfEffect {
public:
    mfZoomEffect(const tqSmartPTR& image, const MF_EFFECT_DATA& data);
    // The repaint area is the previous and the new rectangle together, inside the screen.
    int RenewalEffectData(int percent) override;

private:
    void Draw(mfDC* dc) override;
    tq_tagRECT start_, end_;
};

class mfRotateEffect final : public mfEffect {
public:
    mfRotateEffect(const tqSmartPTR& image, const MF_EFFECT_DATA& data);
    // The whole screen is repainted each frame.
    int RenewalEffectData(int percent) override;
    float GetAngle() const { return angle_; }
    // The box that holds a w by h rectangle turned by `angle`.
    static void GetSizeWithRotate(float angle, int w, int h, int* width, int* height);

private:
    void Draw(mfDC* dc) override;
    float startAngle_, endAngle_, angle_;
    uint8_t flag_;
};
