#pragma once

#include "kwd/base/string.h"
#include "kwd/ui/controls/panel.h"

// What the search screen shows when a search found nothing: the no-matches line, the keyword in
// blue and three suggestions, laid out in 40-pixel lines.
class NoSearchStringPanel : public Kwd::Ui::Controls::Panel {
public:
    static constexpr int kLineHeight = 40;

    Kwd::result OnInitializing() override { return Kwd::E_SUCCESS; }
    Kwd::result OnTerminating() override { return Kwd::E_SUCCESS; }
    Kwd::result OnDraw() override;

    void SetSearchText(const Kwd::Base::String& text) { m_searchText = text; }
    const Kwd::Base::String& GetSearchText() const { return m_searchText; }
    // The height the six blocks need at the panel's width.
    int GetHeight() const;

private:
    struct Block {
        Kwd::Base::String text;
        bool keyword;
        int gapBefore;
    };
    static constexpr int kBlockCount = 6;
    void Blocks(Block (&blocks)[kBlockCount]) const;
    int LinesOf(const Kwd::Base::String& text) const;

    Kwd::Base::String m_searchText;
};
