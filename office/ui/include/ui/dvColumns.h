// The columns form: its layout with "ok" and "cancel", either of which closes it; it sends
// nothing to the engine.
#pragma once

#include "ui/dvFormatForm.h"

class dvColumns final : public dvFormatForm {
public:
    static constexpr const char* kLayout = "dvColumns";

    using dvFormatForm::Create;
    // 0 without the view.
    int Create(dvViewGroup* parent);

private:
    void Apply() override {}
};
