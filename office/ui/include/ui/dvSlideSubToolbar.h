// The slide editor's sub-toolbars: the word editor's items, and in the insert sub-toolbar a
// new slide, a duplicated one and a text box, each enabled where inserting is.
#pragma once

#include "ui/dvWordSubToolbar.h"

class dvSlideEditor;

class dvSlideSubToolbar final : public dvWordSubToolbar {
public:
    explicit dvSlideSubToolbar(dvSlideEditor* editor);
    ~dvSlideSubToolbar() override = default;
    const Item* ItemOf(const dvWidget& widget) const override;
};
