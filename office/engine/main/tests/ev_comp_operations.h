// Every operation of the interface object that sends a request or queries the engine, each
// with ordinary arguments: for the tests that call them all in one state.
#pragma once

#include <functional>
#include <vector>

#include "engine/ev_comp_obj.h"

namespace engine_testing {

std::vector<std::function<tqResult(evCompObj&)>> AllOperations();

}  // namespace engine_testing
