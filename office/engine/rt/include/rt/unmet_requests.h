// How a caller tells a heap shortage from bad input when both answer null.
#pragma once

extern "C" {

// The heap pool's requests answered with null since start-up (no block could meet them, or a
// test refused them): work that gives up on a null, as a picture decoder does, compares the
// count around it to tell a shortage from data it could not read.
long TqUnmetHeapRequests();

}  // extern "C"
