// The slide editor's sub-toolbars: the word editor's items, and in the insert sub-toolbar a
// new slide, a duplicated one and a text box, each enabled where inserting is.
#pragma once

#include "ui/dvStatusChecker.h"
#include "ui/dvSubToolbar.h"

class dvSlideEditor;

class dvSlideSubToolbar final : public dvSubToolbarOf<dvSlideSubToolbar, dvSlideEditor, dvStatusChecker> {
public:
    using dvSubToolbarOf::dvSubToolbarOf;
    static const Item* Items(size_t& count);
    static dvStatusChecker Checker(const dvSlideEditor& editor);
};
