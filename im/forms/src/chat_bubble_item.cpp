#include "imforms/chat_bubble_item.h"

#include <memory>

Kwd::Ui::Controls::CustomItem* NewBubbleItem(Bubble& bubble, Kwd::Graphics::Bitmap* sendingState, int itemWidth)
{
    std::unique_ptr<Kwd::Graphics::Bitmap> picture(bubble.getCanvasBitmapN(sendingState));
    const int height = bubble.GetCustomListHeight();
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, height + 12), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    // A bubble that could not be drawn leaves its row empty.
    if (picture) {
        item->AddElement(Kwd::Graphics::Rectangle(0, 12, itemWidth, height), 601, *picture, picture.get(),
                         picture.get());
    }
    return item.release();
}
