#pragma once

// Kwd::App: the application and service life cycle and the application's registry.
#include "kwd/app/app_registry.h"
#include "kwd/app/application.h"
