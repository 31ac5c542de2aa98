// The insert-shape form: a button per line and shape; a tap on one asks the engine for that
// drawing object and closes the form.
#pragma once

#include "ui/dvFormatForm.h"

class dvInsertShape final : public dvFormatForm {
public:
    static constexpr const char* kLayout = "dvInsertShape";

    using dvFormatForm::Create;
    // Every widget of the content reports its clicks; 0 without the view.
    int Create(dvViewGroup* parent);
    // A shape button sends its shape and closes; other widgets are the form base's.
    int OnWidgetClicked(const dvWidget& widget) override;
    // The engine's number of the shape button `widget` (1 to 28), 0 for another widget.
    static int ShapeOf(const dvWidget& widget);

private:
    // The form sends nothing on "ok".
    void Apply() override {}
};
