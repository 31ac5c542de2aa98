// Whether a finger is down on one of the lists it hears. A list remade or rebuilt under a
// finger forgets the row it pressed, and the tap with it: work that would re-list waits here
// until the finger lifts, its row's tap taken first.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "kwd/ui/control.h"
#include "kwd/ui/events.h"

class FingerHold final : public Kwd::Ui::ITouchEventListener {
public:
    // `lifted` runs as the finger lifts, or its press is cancelled, after the control's own
    // handling of it.
    explicit FingerHold(std::function<void()> lifted) : lifted_(std::move(lifted)) {}

    // Down on a control that is still there (one deleted under the finger holds nothing).
    bool IsDown() const { return !pressed_.expired(); }

    void OnTouchPressed(const Kwd::Ui::Control& source, const Kwd::Graphics::Point&,
                        const Kwd::Ui::TouchEventInfo&) override
    {
        pressed_ = source.AliveToken();
    }
    void OnTouchReleased(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {
        Lift();
    }
    void OnTouchFocusOut(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {
        Lift();
    }
    void OnTouchLongPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                            const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchMoved(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override {}
    void OnTouchDoublePressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                              const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusIn(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}

private:
    void Lift()
    {
        pressed_.reset();
        lifted_();
    }

    std::function<void()> lifted_;
    std::weak_ptr<int> pressed_;
};
