#include "seam_state.h"

namespace {
porting::SeamState g_own;
porting::SeamState* g_inUse = &g_own;
}  // namespace

namespace porting {

SeamState& Seams() { return *g_inUse; }

SeamState* SeamStateInUse() { return g_inUse; }

void FollowSeamState(SeamState* state) { g_inUse = state != nullptr ? state : &g_own; }

}  // namespace porting
