// The engine's porting calls on the app platform: its files and folders through the
// platform's file objects, its tick from the platform's clock. Code running inside an app
// installs it into its own copy of the porting layer; engine tests keep the host's.
#pragma once

namespace porting {

void UseKwdBackEnd();

}  // namespace porting
