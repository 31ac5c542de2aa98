#include "forms/tick_mark.h"

namespace Vexel {

void AddTickMark(Kwd::Ui::Controls::CustomItem& item, int itemWidth, int elementId, bool ticked)
{
    const Kwd::Graphics::Color mark(20, 50, 119);
    item.AddElement(Kwd::Graphics::Rectangle(itemWidth - 74, 24, 52, 52), elementId, ticked ? L"\u2611" : L"\u2610", 44,
                    mark, mark, mark, false);
}

}  // namespace Vexel
