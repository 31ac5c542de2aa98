// The transition effects of the application: window images captured and animated on a
// full-screen effect window shown only while a run lasts, run either as a blocking loop or as a
// chain of posted ticks, with a callback told when a run starts and stops.
#pragma once

#include <cstdint>

#include "common/component.h"
#include "common/component_heap.h"
#include "common/tqVoidList.h"
#include "ui/mfEffect.h"
#include "ui/mfWindow.h"
#include "ui/mfWindowImage.h"

class mfEffectManager;
class palCImage;

enum EMF_EFFECT_STATE : int { kMfEffectStarted = 0, kMfEffectStopped = 2 };

class mfEffectView final : public mfWindow {
public:
    explicit mfEffectView(mfEffectManager* manager) : manager_(manager) {}
    tqResult OnPaint(tq_tagRECT* rect) override;
    // The tick addressed to this window runs the manager's next step.
    tqResult ProcessEventMap(uint32_t code, unsigned long window, uint32_t p1, uint32_t p2) override;

private:
    mfEffectManager* manager_;
};

class mfEffectManager : public common_IHeapOpInline {
public:
    static constexpr uint32_t kTickMessage = 0x200010;
    static constexpr long kViewAttributeValue = 0x7FFFFFFF;
    using StateCallback = void (*)(EMF_EFFECT_STATE, unsigned, unsigned, void*);

    mfEffectManager();
    virtual ~mfEffectManager();
    mfEffectManager(const mfEffectManager&) = delete;
    mfEffectManager& operator=(const mfEffectManager&) = delete;

    // The hidden full-screen view, made once.
    void CreateEffectView();
    mfEffectView* GetEffectView() const { return view_; }
    int CreateEffectImage(mfWindow* window, tqSmartPTR& image);
    // An effect of the record's kind over `image`; 0 (nothing added) for a null image or
    // record or another kind.
    int CreateEffect(const tqSmartPTR& image, const MF_EFFECT_DATA* data);
    static mfEffect* CreateGraphicEffect(const tqSmartPTR& image, const MF_EFFECT_DATA& data);
    void SetBackground(uint32_t colour);
    void SetBackground(const tqSmartPTR& image);
    void SetCB(StateCallback callback, void* user);
    // 0 without effects; else the view shown and the run started (to its end when `sync`).
    int StartGraphicEffect(int sync);
    void StopGraphicEffect();
    void Initialize();
    void RemoveGraphicEffect(mfEffect* effect);
    void RemoveAllGraphicEffect();
    // The view fills the turned screen.
    void ProcessPivot(int event);

    // One frame: the effects that renewed, over the background, in the union of their areas.
    void DrawGraphicEffects();
    void SyncroEffectProcess();
    // One tick of the posted run `run`; a tick of a run that has ended does nothing.
    void OnEffectProcess(uint32_t run);
    // The posted run going, 0 when none.
    uint32_t GetRun() const { return run_; }

    int GetEffectCount() const { return effects_.GetCount(); }
    mfEffect* GetEffect(int index) const;
    const tq_tagRECT& GetInvalidRect() const { return invalid_; }
    int32_t GetEndTime() const { return endTime_; }

private:
    // The union of the effects' repaint areas into the invalid rectangle; the effects that
    // have a frame to draw into `ready`.
    void PreparePaint(tqVoidList& ready);
    void DrawBackGround(mfDC* dc);
    void PostMessage();
    // The tick after one at `elapsed`: posted at once, or after the clock's next millisecond
    // when it has not moved since the tick before.
    void NextTick(int elapsed);
    static unsigned int OnTickTimer(void* user);
    void KillTickTimer();
    void Report(EMF_EFFECT_STATE state);
    void StepAll(int elapsed);
    static uint32_t Now();
    // The milliseconds since the run's start.
    int32_t Elapsed() const;

    tqVoidList effects_;
    mfEffectView* view_ = nullptr;
    void* user_ = nullptr;
    StateCallback callback_ = nullptr;
    tqSmartPTR background_;
    uint8_t hasBackground_ = 0;
    tq_tagRECT invalid_{};
    uint32_t backgroundColour_ = 0;
    int32_t startTime_ = 0, endTime_ = 0;
    int32_t lastTick_ = -1;
    tqSmartPTR tickTimer_;
    // Each start numbers its run, which its ticks carry: one posted before a stop, still
    // queued, must not step (nor stop again) the manager idle or on the run after.
    uint32_t run_ = 0, runs_ = 0;
};
