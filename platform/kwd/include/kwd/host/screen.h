#pragma once

#include <string>

#include "kwd/ui/events.h"

// The phone's touch panel, keys and screen as hosts drive them. Each input is posted to the
// UI thread (the thread of the application's frame) as the phone's drivers would deliver it;
// Snapshot saves what the screen shows. False when no frame exists.
namespace Kwd::Host::Screen {

bool HasFrame();
bool Touch(Ui::TouchStatus status, int x, int y);
bool Key(Ui::KeyCode key, Ui::KeyState state);
// Text committed by the keypad into the control being edited.
bool Type(const std::string& utf8);
bool Turn(Ui::OrientationStatus status);
// Redraws the screen and writes it as a PNG file (opaque RGBA, 8 bits a channel); false with a
// message on failure.
bool Snapshot(const std::string& pngPath, std::string& error);
// The screen's size as it is turned now.
int Width();
int Height();

}  // namespace Kwd::Host::Screen
