// A service the boot chain calls that this build does not have yet. The call is noted in
// the run's result and returns; it never pretends to do the service's work.
#pragma once

void board_unbuilt_service(const char* service);
