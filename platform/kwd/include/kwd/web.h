#pragma once

// Kwd::Web: the web control and its listeners.
#include "kwd/web/web.h"
