// A chat line as a list item: its bubble drawn into one picture, 12 pixels below the item's
// top. The chat screen and the saved conversation's view share it.
#pragma once

#include "imchat/bubble.h"
#include "kwd/ui/controls/list_item.h"

Kwd::Ui::Controls::CustomItem* NewBubbleItem(Bubble& bubble, Kwd::Graphics::Bitmap* sendingState, int itemWidth);
