// The engine's clock over the platform's (its readings are YxDateTime's: now, getTicks,
// getEpochOffset). Readings never go back; a host that restarts the platform's clock from an
// earlier time (a test's virtual clock) makes the engine forget its last readings here.
#pragma once

void yxForgetClockReadings();
