#pragma once

#include <array>
#include <memory>

#include "kwd/graphics/bitmap.h"
#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/panel.h"

// A short notice over the form, on a nine-piece frame, hidden again after its time.
class NotifyPanel : public Kwd::Ui::Controls::Panel, public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kScreenWidth = 480;
    // Left-top, top, right-top, left, centre, right, left-bottom, bottom, right-bottom; the
    // caller keeps them alive.
    using Frame = std::array<const Kwd::Graphics::Bitmap*, 9>;

    NotifyPanel() = default;
    ~NotifyPanel() override;
    Kwd::result Construct(Kwd::Ui::Controls::Panel& parent, int defaultY, const Frame& frame);
    // y = -1: the default position.
    void ShowNotification(const Kwd::Base::String& text, int y, int durationMs);
    const Kwd::Base::String& GetText() const { return text_; }
    void StartTimer(int milliseconds);
    void StopTimer();

    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    Kwd::result OnDraw() override;

private:
    int defaultY_ = 0;
    Kwd::Base::String text_;
    int textWidth_ = 0, textHeight_ = 0;
    Kwd::Ui::Controls::Panel* parent_ = nullptr;
    std::unique_ptr<Kwd::Base::Runtime::Timer> timer_;
    Frame frame_{};
};
