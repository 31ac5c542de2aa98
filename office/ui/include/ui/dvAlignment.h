// The sheet editor's alignment form: the selected cells' horizontal (left, centre, right) and
// vertical (top, middle, bottom) alignment, each chosen among its buttons and sent with "ok".
#pragma once

#include <cstdint>

#include "ui/dvForm.h"

class dvAlignment : public dvForm {
public:
    static constexpr const char* kLayout = "dvAlignment";

    using dvForm::Create;
    // The form with the buttons of the cells' alignments selected; 0 when it could not be made.
    int Create(dvViewGroup* parent);
    // "ok" sends the chosen alignments and closes, "cancel" closes; an alignment button is
    // chosen alone in its row.
    int OnWidgetClicked(const dvWidget& widget) override;

private:
    // The first selected button's alignment of `ids` (with `values`), else `current`.
    int16_t Chosen(const char* const (&ids)[3], const int16_t (&values)[3], int16_t current) const;
    void Choose(const dvWidget& widget);

    dvViewGroup* content_ = nullptr;
};
