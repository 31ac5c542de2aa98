// What a test steers and sees of the heap pool: refusals of TqMalloc requests, so that
// every allocation of a caller can be failed in turn, and the chunks still handed out.
#pragma once

namespace rt {

// The heap pool refuses its `n`th request from now on (1 = the next one), and every request
// after it while `sticky`; 0 refuses nothing. A refused request behaves as one the pool
// cannot meet: under 10,240 bytes it ends the running operation, larger ones give null.
void RefuseHeapPoolRequest(long n, bool sticky = false);
// Whether a refusal asked for has not come yet.
bool HeapPoolRefusalPending();
// Consumed by TqMalloc: true when this request is the refused one.
bool HeapPoolRequestRefused();

// Requests the heap pool has been asked for since the program started, refused ones too.
long HeapPoolRequests();

// Steps of the searches for a block by requests of either pool since start-up: one for each
// block looked at, one for each level of the ring order's tree descended. What a request's
// search for a block costs.
long PoolBlockSearchSteps();

// Chunks and large blocks of the heap pool in use: what has been allocated and not freed.
long HeapPoolBlocksInUse();

}  // namespace rt
