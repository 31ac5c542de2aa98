#include "ui/dvAbout.h"

#include "common/tqWString.h"
#include "ui_strings.h"

int dvAbout::Create(dvViewGroup* parent)
{
    if (dvForm::Create(parent, kLayout) != 1) {
        return 0;
    }
    const uint16_t* format = ui_strings::Get("VERSION_INFO");
    if (format != nullptr) {
        tqWString shown;
        ui_strings::Format(shown, format, reinterpret_cast<const uint16_t*>(kBuildIdentifier));
        ui_strings::Show(GetContent(), "version_info", shown.GetWStr());
    }
    return 1;
}
