#pragma once

#include <string>
#include <vector>

#include "kwd/ui/events.h"

// The phone's touch panel, keys and screen as hosts drive them. Each input is posted to the
// UI thread (the thread of the application's frame) as the phone's drivers would deliver it;
// Snapshot saves what the screen shows. False when no frame exists.
namespace Kwd::Host::Screen {

bool HasFrame();
bool Touch(Ui::TouchStatus status, int x, int y);
// A second finger while the first is down: pressed, moved, released (id 1 to the control the
// first one pressed, when it takes several points).
bool SecondTouch(Ui::TouchStatus status, int x, int y);
bool Key(Ui::KeyCode key, Ui::KeyState state);
// Text committed by the keypad into the control being edited.
bool Type(const std::string& utf8);
// The keypad composing a character (a Korean syllable jamo by jamo): shown in the control in
// place of the one composed before, as the phone's keypad shows it, whole or, past the limit,
// not at all; its last character goes on being composed, any before it end (a final consonant
// moving on to open the next syllable). An empty text ends the composition, leaving what it shows.
bool Compose(const std::string& utf8);
bool Turn(Ui::OrientationStatus status);
// Redraws the screen and writes it as a PNG file (opaque RGBA, 8 bits a channel); false with a
// message on failure.
bool Snapshot(const std::string& pngPath, std::string& error);
// The screen's size as it is turned now.
int Width();
int Height();

// One text the last redraw drew: where (screen pixels), in which colour and font size.
struct DrawnText {
    std::string text;  // UTF-8
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    unsigned red = 0, green = 0, blue = 0, alpha = 0;
    int size = 0;
};
// Redraws the screen and gives the texts it drew, in drawing order (empty without a frame).
std::vector<DrawnText> TextTrace();

}  // namespace Kwd::Host::Screen
