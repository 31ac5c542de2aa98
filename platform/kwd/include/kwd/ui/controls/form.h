#pragma once

#include <memory>
#include <vector>

#include "kwd/base/collection/interfaces.h"
#include "kwd/ui/control.h"
#include "kwd/ui/controls/system_colors.h"

namespace Kwd::Ui::Controls {

class Form;
class Header;
class Footer;

enum FormStyle : unsigned long {
    FORM_STYLE_NORMAL = 0x00000000,
    FORM_STYLE_INDICATOR = 0x00000002,
    FORM_STYLE_HEADER = 0x00001000,
    FORM_STYLE_FOOTER = 0x00002000,
};

class IFormBackEventListener {
public:
    virtual ~IFormBackEventListener() = default;
    virtual void OnFormBackRequested(Form& source) = 0;
};

// A screen of the application: the indicator strip, a header and a footer as its style
// says, and the client area between them where its controls lie (their coordinates are the
// client area's). It covers the screen and turns with the phone as its orientation allows.
class Form : public Container {
public:
    Form();
    ~Form() override;

    // E_INVALID_ARG for a style with unknown bits.
    result Construct(unsigned long formStyle);
    // From a layout of the application's resources (its IDF_ id); E_FILE_NOT_FOUND when
    // there is none, E_INVALID_FORMAT when it names an unknown control or is not readable.
    result Construct(const Base::String& resourceId);

    unsigned long GetFormStyle() const { return style_; }
    result SetFormStyle(unsigned long formStyle);
    bool HasIndicator() const { return (style_ & FORM_STYLE_INDICATOR) != 0; }
    // Null when the style has none.
    Header* GetHeader() const;
    Footer* GetFooter() const;
    // The client area in the form's coordinates: below indicator and header, above the
    // footer and, while an overlay keypad is open, above the keypad.
    Graphics::Rectangle GetClientAreaBounds() const;
    result SetBackgroundColor(const Graphics::Color& color);
    Graphics::Color GetBackgroundColor() const { return background_; }

    result SetOrientation(Orientation orientation);
    Orientation GetOrientation() const { return orientation_; }
    OrientationStatus GetOrientationStatus() const { return status_; }
    void AddOrientationEventListener(IOrientationEventListener& listener);
    void RemoveOrientationEventListener(IOrientationEventListener& listener);
    void SetFormBackEventListener(IFormBackEventListener* listener) { backListener_ = listener; }

    // A user event for the form, as its application hands it on; the receiver owns `args`
    // (null when none was sent). This one deletes them.
    virtual void OnUserEventReceivedN(RequestId requestId, Base::Collection::IList* args);

    // Platform internals.
    Graphics::Rectangle ChildArea() const override { return GetClientAreaBounds(); }
    Control* HitTest(const Graphics::Point& pointInParent) override;
    void Paint(Graphics::Canvas& canvas) override;
    bool HandleKey(KeyCode key, KeyState state) override;
    // The device turned (or the form became current): follows as its orientation allows.
    void FollowDevice(OrientationStatus deviceStatus);
    void RequestBack();
    // The header and footer are drawn and hit-tested over the form's own area.
    std::vector<Control*> Bars() const;

private:
    void SetStatus(OrientationStatus status);
    void LayOutBars();

    unsigned long style_ = FORM_STYLE_NORMAL;
    Orientation orientation_ = ORIENTATION_PORTRAIT;
    OrientationStatus status_ = ORIENTATION_STATUS_PORTRAIT;
    Graphics::Color background_ = SYSTEM_COLOR_FORM_BACKGROUND;
    std::unique_ptr<Header> header_;
    std::unique_ptr<Footer> footer_;
    std::vector<IOrientationEventListener*> orientationListeners_;
    IFormBackEventListener* backListener_ = nullptr;
};

}  // namespace Kwd::Ui::Controls
