#include "ui/dvSlideSubToolbar.h"

#include "ui/dvSlideEditor.h"
#include "ui/dvStatusChecker.h"
#include "ui/dvWidget.h"

namespace {

int Insert(const dvStatusChecker&) { return dvStatusChecker::CanInsert(); }

constexpr dvWordSubToolbar::Item kSlideItems[] = {
    {"newslide", Insert, false, dvSlideEditor::kCommandNewSlide},
    {"dupslide", Insert, false, dvSlideEditor::kCommandDuplicateSlide},
    {"textbox", Insert, false, dvSlideEditor::kCommandTextBox},
};

}  // namespace

dvSlideSubToolbar::dvSlideSubToolbar(dvSlideEditor* editor) : dvWordSubToolbar(editor) {}

const dvWordSubToolbar::Item* dvSlideSubToolbar::ItemOf(const dvWidget& widget) const
{
    for (const Item& item : kSlideItems) {
        if (widget.IsID(item.id)) {
            return &item;
        }
    }
    return FindItem(widget);
}
