// The frame's name box and formula field, connected to the interface that sends the sheet
// editor its events: each call becomes a result its callback answers at once.
#pragma once

#include "rt/event_queue.h"

// From now on the frame's name box and formula field are the ones behind `callback`; null
// takes them away again (the frame keeps its own field).
void ConnectFormulaField(FennikResultCallback callback);
