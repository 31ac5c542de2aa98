#pragma once

#include "kwd/ui/controls/list_item.h"

namespace Vexel {

// The check mark of a list row that can be ticked (the platform draws none): a ballot box at
// the row's right end, ticked or not.
void AddTickMark(Kwd::Ui::Controls::CustomItem& item, int itemWidth, int elementId, bool ticked);

}  // namespace Vexel
