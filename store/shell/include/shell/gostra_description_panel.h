#pragma once

#include "kwd/graphics/geometry.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/panel.h"
#include "protocol/gostra_protocol_types.h"

// A long text in a panel: scrolling inside it, or growing the panel to fit the text;
// optionally framed by four corner pictures.
class GostraDescriptionPanel : public Kwd::Ui::Controls::Panel {
public:
    // Taller panels and labels than this are cut to it.
    static constexpr int kTallest = 3400;

    GostraDescriptionPanel() = default;
    ~GostraDescriptionPanel() override = default;

    // Resizes the panel and moves the corner pictures to its new corners.
    virtual result SetSize(const Kwd::Graphics::Dimension& size);
    // On a black (or transparent) background with the corner pictures; the text left aligned.
    virtual result Construct(const Kwd::Graphics::Rectangle& rect, const Kwd::Base::String& text, bool fitToText,
                             bool transparentBackground);
    virtual result SetText(const Kwd::Base::String& text);
    // Transparent, without corner pictures, the text centred.
    virtual result ConstructWithBackgroundTransparency(const Kwd::Graphics::Rectangle& rect,
                                                       const Kwd::Base::String& text, bool fitToText);
    virtual result SetVerticalAlignment(Kwd::Ui::Controls::VerticalAlignment alignment);
    result RelocatePieces();

    Kwd::Ui::Controls::Label* TextLabel() const { return text_; }
    Kwd::Ui::Controls::ScrollPanel* Scroll() const { return scroll_; }

private:
    // The panel itself (the height cut to the tallest), its background, and the label of the
    // text inside it, in a scroll panel unless it fits to the text.
    result Build(Kwd::Graphics::Rectangle rect, const Kwd::Graphics::Color& background,
                 Kwd::Ui::Controls::HorizontalAlignment alignment, bool withCorners);
    result AddCorners();

    Kwd::Ui::Controls::ScrollPanel* scroll_ = nullptr;
    Kwd::Ui::Controls::Label* topLeft_ = nullptr;
    Kwd::Ui::Controls::Label* bottomLeft_ = nullptr;
    Kwd::Ui::Controls::Label* topRight_ = nullptr;
    Kwd::Ui::Controls::Label* bottomRight_ = nullptr;
    Kwd::Ui::Controls::Label* text_ = nullptr;
    bool fitToText_ = false;
};
