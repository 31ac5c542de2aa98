#pragma once

// Kwd::App: the application and service life cycle, the application's registry, and the
// device's other apps: app controls, launching; notifications; packages; the home screen's room.
#include "kwd/app/app_control.h"
#include "kwd/app/app_manager.h"
#include "kwd/app/app_registry.h"
#include "kwd/app/download_ui_manager.h"
#include "kwd/app/application.h"
#include "kwd/app/notification_manager.h"
#include "kwd/app/package_manager.h"
#include "kwd/app/push_manager.h"
