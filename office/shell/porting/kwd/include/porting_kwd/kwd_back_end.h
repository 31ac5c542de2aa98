// The engine's porting calls on the app platform: its files and folders through the
// platform's file objects, its tick from the platform's clock. Code running inside an app
// installs it into its own copy of the porting layer; engine tests keep the host's.
#pragma once

namespace porting {

void UseKwdBackEnd();
// The tick alone from the platform's clock: a component library's files and code pages follow
// the back ends the app installed (porting::FollowSeamState), its clock is its own copy's.
void UsePlatformTick();

}  // namespace porting
