#pragma once

#include <functional>

#include "kwd/app/application.h"

// What the device tells the running application, on its UI thread (nothing when none runs).
namespace Kwd::Internal {

void DeliverToApplication(std::function<void(App::Application& app)> event);

}  // namespace Kwd::Internal
