// The shape format form: the selected drawing object's fill, line style, line colour, dash
// pattern and the arrow heads of its start and end, each chosen in its popup; "ok" sends the
// values with a mask of what changed, "cancel" nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/ev_comp_obj.h"
#include "ui/dvFormatForm.h"

// The object's graphic attributes as the engine reports them (40 bytes): fill colour (-1
// none), gradient, line colour, line style, dash code and arrow bits as 32-bit words, the
// object's kind at byte 36.
struct _tagEV_BWPGRAPATTRINFO {
    static constexpr size_t kBytes = 40;
    long fillColour = -1;
    long lineColour = 0;
    long lineStyle = 0;
    long dash = 0;
    uint8_t arrows = 0;  // low nibble the start's head, high nibble the end's

    static _tagEV_BWPGRAPATTRINFO FromBytes(const uint8_t (&bytes)[kBytes]);
};

class dvShape final : public dvFormatForm {
public:
    static constexpr const char* kLayout = "dvShape";
    static constexpr const char* kLineLayout = "dvShape_Line";
    // Object change mask.
    enum : uint32_t {
        kMaskFill = 0x1,
        kMaskNoFill = 0x2,
        kMaskLineColour = 0x10,
        kMaskLineStyle = 0x20,
        kMaskDash = 0x40,
        kMaskStartArrow = 0x800,
        kMaskEndArrow = 0x1000,
    };
    // The attribute record's words as sent: the mask, then the five values.
    enum : int { kWordMask = 1, kWordFill, kWordLineColour, kWordLineStyle, kWordDash, kWordArrows };

    dvShape() = default;
    ~dvShape() override;
    void Destroy() override;

    using dvForm::Create;
    // The form over `parent` for a line object or another; 0 when it cannot be made.
    int Create(dvViewGroup* parent, unsigned char line);
    void LoadDefaultValue();
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnPopupPositive(const dvWidget& button) override;
    void SetFillColor();
    void SetLineStyle();
    void SetLineColor();
    void SetDashes();
    // The arrow image of the start (nonzero) or the end.
    void SetArrows(unsigned char start);
    void ApplySetValue();
    void Apply() override { ApplySetValue(); }

    const _tagEV_BWPGRAPATTRINFO& GetAttributes() const { return attributes_; }
    uint32_t GetMask() const { return mask_; }
    // The drawables shown for a dash code and for an arrow head's code.
    static const char* DashDrawable(long dash);
    static const char* ArrowDrawable(unsigned code);

private:
    enum class Choice : uint8_t { kNone, kFill, kLineStyle, kLineColour, kDashes, kStartArrow, kEndArrow };
    dvWidget* Part(const char* button, const char* part) const;
    void OpenColour(Choice which);
    template <class Popup, class... Arguments>
    void OpenPopup(Choice which, Arguments... arguments);

    _tagEV_BWPGRAPATTRINFO attributes_;
    uint32_t mask_ = 0;
    Choice choice_ = Choice::kNone;
};
