#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "kwd/base/collection/array_list.h"
#include "kwd/base/numbers.h"
#include "kwd/system/system_time.h"
#include "kwd/ui/controls/frame.h"
#include "common/pl_fb.h"
#include "framework/sensed_touch.h"
#include "porting/held_records.h"
#include "vantor/xbaApplet.h"
#include "xba/xbaFrameBuffer.h"
#include "xba/xbaObject.h"

using namespace Kwd;

namespace {

constexpr RequestId kRotationOver = 4114;
constexpr unsigned kRotationMs = 500;
constexpr int kUserEventValues = 10;
constexpr int kHeldBlocksAt = 2;

// Rides with a posted event's values: the platform deletes them with the event, delivered or
// not, so what is still held here when that happens belonged to an event nobody handled.
class HeldBlocks final : public Base::Object {
public:
    explicit HeldBlocks(std::initializer_list<xbaApplet::HeldBlock> blocks) : blocks_(blocks) {}
    ~HeldBlocks() override
    {
        for (const xbaApplet::HeldBlock& block : blocks_) {
            if (void* record = porting::ReleaseRecord(block.kind, block.handle)) {
                block.free(record);
            }
        }
    }
    HeldBlocks(const HeldBlocks&) = delete;
    HeldBlocks& operator=(const HeldBlocks&) = delete;

    void HandOver() { blocks_.clear(); }

private:
    std::vector<xbaApplet::HeldBlock> blocks_;
};

// The fingers down on the form now, at most `kMost` (more than two give no event).
struct Fingers {
    static constexpr int kMost = 3;
    int count = 0;
    unsigned long ids[kMost] = {};
    uint32_t packed[kMost] = {};
    bool Holds(unsigned long id) const
    {
        return std::find(ids, ids + std::min(count, kMost), id) != ids + std::min(count, kMost);
    }
};

Fingers FingersOn(const Ui::Control& form)
{
    Fingers fingers;
    Base::Collection::IList* list = form.GetTouchInfoListN();
    if (list == nullptr) {
        return fingers;
    }
    fingers.count = list->GetCount();
    for (int k = 0; k < std::min(fingers.count, Fingers::kMost); ++k) {
        if (const auto* touch = dynamic_cast<const Ui::TouchInfo*>(list->GetAt(k))) {
            fingers.ids[k] = touch->id;
            fingers.packed[k] = PackPoint(touch->position.x, touch->position.y);
        }
    }
    list->RemoveAll(true);
    delete list;
    return fingers;
}

// The touch goes on as sensed when the panel timed it (the platform's milliseconds wrap as its
// ticks cut to 32 bits do).
std::optional<uint32_t> SensedAt(const Ui::TouchEventInfo& info)
{
    const long long at = info.GetSensedTime();
    return at == Ui::TouchEventInfo::kNotSensed ? std::nullopt : std::optional<uint32_t>(static_cast<uint32_t>(at));
}

long ListLong(Base::Collection::IList* list, int index)
{
    if (list == nullptr || index >= list->GetCount()) {
        return 0;
    }
    const auto* number = dynamic_cast<const Base::Long*>(list->GetAt(index));
    return number != nullptr ? number->ToValue() : 0;
}

}  // namespace

bool xbaApplet::Create(void*)
{
    if (IsFailed(Construct(Ui::Controls::FORM_STYLE_NORMAL))) {
        return false;
    }
    SetBackgroundColor(Graphics::Color(255, 0, 0, 255));
    Ui::Controls::Frame* frame = Ui::Controls::Frame::GetInstance();
    if (frame == nullptr || IsFailed(frame->AddControl(*this))) {
        return false;
    }
    frame->SetCurrentForm(*this);
    Draw();
    Show();
    return true;
}

xbaApplet::~xbaApplet()
{
    if (xbaHostApplet::instance() == this) {
        xbaHostApplet::setInstance(nullptr);
    }
}

void xbaApplet::Destroy()
{
    OnDestroy();
    rotationTimer_.reset();
}

void xbaApplet::Background()
{
    background_ = 1;
    SendEvent(4126, 0, 0);
}

void xbaApplet::Foreground()
{
    background_ = 0;
    SendEvent(4127, 0, 0);
}

void xbaApplet::HandleUserEvent(const Base::String* text)
{
    if (text == nullptr || text->GetLength() == 0) {
        return;
    }
    // The text goes on by the handle of its record: the host event's 32-bit parameter cannot
    // carry its address. Valid only during the call, as the text itself.
    const std::string utf8 = text->ToUtf8();
    const uint32_t handle = porting::HoldRecord(porting::RecordKind::Text, const_cast<char*>(utf8.c_str()));
    if (handle == 0) {
        return;
    }
    SendEvent(4128, 0, handle);
    porting::ReleaseRecord(porting::RecordKind::Text, handle);
}

void xbaApplet::OnCreate(void*)
{
    xbaGlVarMgr_initialize(nullptr);
    xbaHostApplet::setInstance(this);
    AddTouchEventListener(*this);
    AddKeyEventListener(*this);
    SetOrientation(Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
    SetMultipointTouchEnabled(true);
}

bool xbaApplet::OnHandleEvent(unsigned, unsigned, unsigned long) { return false; }

result xbaApplet::OnInitializing()
{
    OnCreate(nullptr);
    return E_SUCCESS;
}

result xbaApplet::OnTerminating()
{
    SendEvent(4097, 0, 0);
    return E_SUCCESS;
}

void xbaApplet::OnUserEventReceivedN(RequestId requestId, Base::Collection::IList* args)
{
    const long param1 = ListLong(args, 0);
    const long param2 = ListLong(args, 1);
    TakeHeldBlocks(args);
    if (args != nullptr) {
        args->RemoveAll(true);
        delete args;
    }
    if (requestId == kRotationOver) {
        // A timer that has not fired belongs to a later turn: this end was posted before it.
        if (rotationTimer_ == nullptr || rotationTimerFired_ != 0) {
            EndRotationEffect();
        }
        return;
    }
    SendEvent(static_cast<unsigned>(requestId), static_cast<unsigned>(param1), static_cast<unsigned long>(param2));
}

bool xbaApplet::PostEvent(int type, long param1, long param2, std::initializer_list<HeldBlock> held)
{
    auto* values = new Base::Collection::ArrayList;
    values->Construct(kUserEventValues);
    values->Add(new Base::Long(param1));
    values->Add(new Base::Long(param2));
    values->Add(new HeldBlocks(held));
    App::Application* application = App::Application::GetInstance();
    if (application == nullptr || IsFailed(application->SendUserEvent(type, values))) {
        values->RemoveAll(true);
        delete values;
        return false;
    }
    return true;
}

void xbaApplet::TakeHeldBlocks(Base::Collection::IList* values)
{
    if (values != nullptr && values->GetCount() > kHeldBlocksAt) {
        if (auto* blocks = dynamic_cast<HeldBlocks*>(values->GetAt(kHeldBlocksAt))) {
            blocks->HandOver();
        }
    }
}

Kwd::result xbaApplet::Show()
{
    EndRotationEffect();
    return Ui::Controls::Form::Show();
}

void xbaApplet::StartRotationEffect()
{
    rotationTimer_ = std::make_unique<xbaTimer>();
    const auto expired = [](xbaTimer* timer, unsigned, void* data) {
        timer->PauseTimer();  // once: the timer repeats by itself
        auto* applet = static_cast<xbaApplet*>(data);
        applet->rotationTimerFired_ = 1;
        applet->PostEvent(kRotationOver, 0, 0);
    };
    rotationTimer_->SetTimer(kRotationMs, expired, this, true);
    rotationTimerFired_ = 0;
    rotationEffect_ = 1;
}

void xbaApplet::EndRotationEffect()
{
    rotationTimer_.reset();
    if (rotationEffect_ == 0) {
        return;
    }
    rotationEffect_ = 0;
    pl_IFB_SetUpdateMode(0);
    SendEvent(kRotationOver, 0, 0);
}

void xbaApplet::OnTouchPressed(const Ui::Control&, const Graphics::Point& at, const Ui::TouchEventInfo& info)
{
    const framework::SensedTouch sensed(SensedAt(info));
    const Fingers fingers = FingersOn(*this);
    if (fingers.count == 1) {
        SendEvent(4099, 0, PackPoint(at.x, at.y));
    } else if (fingers.count == 2) {
        SendEvent(4102, fingers.packed[0], fingers.packed[1]);
    }
}

void xbaApplet::OnTouchMoved(const Ui::Control&, const Graphics::Point& at, const Ui::TouchEventInfo& info)
{
    const framework::SensedTouch sensed(SensedAt(info));
    const Fingers fingers = FingersOn(*this);
    if (fingers.count == 1) {
        SendEvent(4100, 0, PackPoint(at.x, at.y));
    } else if (fingers.count == 2 && fingers.Holds(info.GetPointId())) {
        SendEvent(4103, fingers.packed[0], fingers.packed[1]);
    }
}

void xbaApplet::OnTouchReleased(const Ui::Control&, const Graphics::Point& at, const Ui::TouchEventInfo& info)
{
    const framework::SensedTouch sensed(SensedAt(info));
    const Fingers fingers = FingersOn(*this);
    if (fingers.count == 0) {
        SendEvent(4101, 0, PackPoint(at.x, at.y));
    } else if (fingers.count == 1) {
        SendEvent(4104, fingers.packed[0], PackPoint(at.x, at.y));
    }
}

void xbaApplet::OnTouchDoublePressed(const Ui::Control&, const Graphics::Point& at, const Ui::TouchEventInfo& info)
{
    const framework::SensedTouch sensed(SensedAt(info));
    SendEvent(4105, 0, PackPoint(at.x, at.y));
}

void xbaApplet::OnKeyPressed(const Ui::Control&, Ui::KeyCode key) { SendEvent(4106, static_cast<unsigned>(key), 0); }

void xbaApplet::OnKeyReleased(const Ui::Control&, Ui::KeyCode key) { SendEvent(4108, static_cast<unsigned>(key), 0); }

void xbaApplet::OnOrientationChanged(const Ui::Control&, Ui::OrientationStatus)
{
    StartRotationEffect();
    pl_IFB_SetUpdateMode(1);
    SendEvent(4113, 0, 0);
}

void xbaApplet::GetWindowSize(uint16_t& width, uint16_t& height) const
{
    width = static_cast<uint16_t>(GetWidth());
    height = static_cast<uint16_t>(GetHeight());
}

void xbaApplet::UpdateScreen(int x, int y, int width, int height, bool, bool show)
{
    const xbaFrameBuffer* lcd = xbaFrameBuffer::existingLcdFrameBuffer();
    if (!show || rotationEffect_ != 0 || lcd == nullptr || lcd->bitmap == nullptr || width <= 0 || height <= 0) {
        return;
    }
    if (shown_ == nullptr) {
        auto made = std::make_unique<Graphics::Bitmap>();
        if (IsFailed(made->Construct(Graphics::Dimension(lcd->bitmap->GetWidth(), lcd->bitmap->GetHeight()),
                                     Graphics::BITMAP_PIXEL_FORMAT_ARGB8888))) {
            return;
        }
        shown_ = std::move(made);
    }
    shown_->Merge(Graphics::Point(x, y), *lcd->bitmap, Graphics::Rectangle(x, y, width, height));
    Draw();
    Show();
}

result xbaApplet::OnDraw()
{
    if (shown_ == nullptr) {
        return E_SUCCESS;
    }
    std::unique_ptr<Graphics::Canvas> canvas(GetCanvasN());
    return canvas != nullptr ? canvas->DrawBitmap(Graphics::Point(0, 0), *shown_) : E_SUCCESS;
}

uint32_t xbaApplet::GetTimeTick() const
{
    long long ticks = 0;
    System::SystemTime::GetTicks(ticks);
    return static_cast<uint32_t>(ticks);
}

void xbaApplet::LockPivot(bool lock)
{
    if (!lock) {
        return;
    }
    const Ui::OrientationStatus status = GetOrientationStatus();
    constexpr int kUnturned = 8;
    SetOrientation(status >= Ui::ORIENTATION_STATUS_PORTRAIT && status <= Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE
                       ? static_cast<Ui::Orientation>(status)
                       : static_cast<Ui::Orientation>(kUnturned));
}

void xbaApplet::Close()
{
    if (App::Application* application = App::Application::GetInstance()) {
        application->Terminate();
    }
}
