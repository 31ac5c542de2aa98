#pragma once

#include <map>
#include <memory>

#include "protocol/gostra_protocol_types.h"
#include "kwd/graphics/enriched_text.h"
#include "kwd/ui/controls/custom_list.h"

// A rich-text element of a custom list row: its runs drawn at the element's corner.
class GostraEnrichedTextListElement : public Kwd::Ui::Controls::ICustomListElement, public Kwd::Graphics::EnrichedText {
public:
    GostraEnrichedTextListElement() = default;
    ~GostraEnrichedTextListElement() override;
    result DrawElement(const Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& rect,
                       Kwd::Ui::Controls::CustomListItemStatus itemStatus) override;
};

// A custom list row whose text elements can be rich texts of one or two runs (a name with
// its price behind it), each abbreviated where it does not fit. The element must be in
// the row's format.
class GostraCustomListItem : public Kwd::Ui::Controls::CustomListItem {
public:
    GostraCustomListItem() = default;
    ~GostraCustomListItem() override;

    // One run; the same text set again on the element rebuilds nothing.
    virtual result SetGostraEnrichedTextListElement(int elementId, const Kwd::Base::String& text, int fontSize,
                                                    const Kwd::Graphics::Color& color,
                                                    Kwd::Graphics::TextHorizontalAlignment horizontal,
                                                    Kwd::Graphics::TextVerticalAlignment vertical);
    // Two runs, the second following the first.
    virtual result SetGostraEnrichedTextListElement(int elementId, const Kwd::Base::String& first, int firstSize,
                                                    const Kwd::Graphics::Color& firstColor,
                                                    const Kwd::Base::String& second, int secondSize,
                                                    const Kwd::Graphics::Color& secondColor,
                                                    Kwd::Graphics::TextHorizontalAlignment horizontal,
                                                    Kwd::Graphics::TextVerticalAlignment vertical);
    // What the row draws now in that element; null for none.
    const GostraEnrichedTextListElement* EnrichedElement(int elementId) const;
    // The row's download progress (0 to 100), which the host's rows keep but do not draw.
    void SetProgressValue(int value) { progress_ = value; }
    int ProgressValue() const { return progress_; }
    // How often an element was built (a cached text builds none).
    int BuildCount() const { return builds_; }
    // The row's format as set (the platform item keeps only its copy).
    result SetItemFormat(const Kwd::Ui::Controls::CustomListItemFormat& format);

private:
    struct Run {
        const Kwd::Base::String* text;
        int size;
        const Kwd::Graphics::Color* color;
    };
    result Rebuild(int elementId, const Run* runs, int runCount, Kwd::Graphics::TextHorizontalAlignment horizontal,
                   Kwd::Graphics::TextVerticalAlignment vertical);

    std::map<int, Kwd::Graphics::Rectangle> rects_;
    std::map<int, std::unique_ptr<GostraEnrichedTextListElement>> elements_;
    std::map<int, Kwd::Base::String> textCache_;
    int builds_ = 0;
    int progress_ = 0;
};
