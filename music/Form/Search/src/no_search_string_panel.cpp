#include "music/form/no_search_string_panel.h"

#include <memory>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/string/string_table.h"
#include "music/util/text_util.h"

using Kwd::Base::String;

namespace {

constexpr int kMargin = 12;
const Kwd::Graphics::Color kKeywordBlue(113, 160, 255, 255);

}  // namespace

void NoSearchStringPanel::Blocks(Block (&blocks)[kBlockCount]) const
{
    const String dash(L" - ");
    blocks[0] = {StringTable::Text(L"STR_NO_MATCHES_FOR_SEARCH") + String(L":"), false, 0};
    blocks[1] = {m_searchText, true, 0};
    blocks[2] = {StringTable::Text(L"STR_SUGGESTIONS") + String(L":"), false, kLineHeight};
    blocks[3] = {dash + StringTable::Text(L"STR_SUGGESTIONS_MSG_1"), false, 0};
    blocks[4] = {dash + StringTable::Text(L"STR_SUGGESTIONS_MSG_2"), false, 0};
    blocks[5] = {dash + StringTable::Text(L"STR_SUGGESTIONS_MSG_3"), false, 0};
}

int NoSearchStringPanel::LinesOf(const String& text) const
{
    return Util::GetTextLineCount(kLineHeight, GetWidth() - 2 * kMargin, text, Kwd::Graphics::TEXT_WRAP_CHARACTER_WRAP,
                                  1, 800);
}

int NoSearchStringPanel::GetHeight() const
{
    Block blocks[kBlockCount];
    Blocks(blocks);
    int lines = 0;
    for (const Block& block : blocks) {
        lines += LinesOf(block.text);
    }
    return lines * kLineHeight + 52;
}

Kwd::result NoSearchStringPanel::OnDraw()
{
    if (m_searchText.IsEmpty()) {
        return Kwd::E_FAILURE;
    }
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (canvas == nullptr) {
        return Kwd::E_FAILURE;
    }
    Block blocks[kBlockCount];
    Blocks(blocks);
    const Kwd::Graphics::Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    int y = kMargin;
    for (const Block& block : blocks) {
        y += block.gapBefore;
        const int height = LinesOf(block.text) * kLineHeight;
        Util::DrawText(canvas.get(), kMargin, y, block.text, kLineHeight, block.keyword ? kKeywordBlue : text,
                       GetWidth() - 2 * kMargin, height, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                       Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE, Kwd::Graphics::TEXT_WRAP_CHARACTER_WRAP, true);
        y += height;
    }
    return Kwd::E_SUCCESS;
}
