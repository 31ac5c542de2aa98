#pragma once

#include <string>
#include <vector>

#include "kwd/app/app_control.h"

namespace Kwd::App {

// Who serves an app control: an app of the device, or the platform's stand-in with its
// answer.
struct AppControl::Provider {
    std::string appId;
    std::vector<std::string> standInResults;
};

// The texts of a list of Strings; E_INVALID_ARG when something else is in it.
result ReadTexts(const Base::Collection::IList* list, std::vector<std::string>& texts);

}  // namespace Kwd::App
