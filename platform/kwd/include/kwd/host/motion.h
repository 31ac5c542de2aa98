#pragma once

// The device moving, as a host moves it.
namespace Kwd::Host {

// A shake: every motion detector enabled for shakes hears it start and end. Answers how many
// detectors will hear of it.
int Shake();

}  // namespace Kwd::Host
