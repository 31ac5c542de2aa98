#pragma once

// The device's sound output as a host steers it: another sound (a call) takes it and gives it
// back. Players hear of it on their own loops.
namespace Kwd::Host {

// Every playing player pauses and hears OnPlayerInterrupted; every constructed player hears
// it even when not playing.
void InterruptMedia();
// Every constructed player hears OnPlayerReleased.
void ReleaseMedia();

}  // namespace Kwd::Host
