// The about form, opened from the settings screen: the application's build identifier.
#pragma once

#include "ui/dvForm.h"

class dvAbout final : public dvForm {
public:
    static constexpr const char* kLayout = "dvAbout";
    // The identifier "VERSION_INFO" formats into "version_info".
    static constexpr const char16_t* kBuildIdentifier = u"1.0.0";

    dvAbout() = default;
    ~dvAbout() override = default;

    using dvForm::Create;
    // The form from its layout, with the build identifier shown where the layout and the
    // pack have their places for it; 1 whether it is shown or not, 0 when the form could
    // not be made.
    int Create(dvViewGroup* parent);
};
