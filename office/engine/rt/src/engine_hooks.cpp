#include "rt/engine_hooks.h"

FennikEngineHooks gFennikEngineHooks{};
