#include "seam_state.h"

namespace {
porting::SeamState g_ownSeams;
porting::SeamState* g_seamsInUse = &g_ownSeams;
}  // namespace

namespace porting {

SeamState& Seams() { return *g_seamsInUse; }

SeamState* SeamStateInUse() { return g_seamsInUse; }

void FollowSeamState(SeamState* state) { g_seamsInUse = state != nullptr ? state : &g_ownSeams; }

}  // namespace porting
