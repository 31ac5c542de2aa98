// The input script of an app run: what a user's fingers and keys do, one step a line.
//
//   tap X Y          a finger pressed and lifted at screen pixel X, Y (on the screen)
//   doubletap X Y    two taps there at a finger's pace, 120 ms apart, whether or not the app
//                    has come to rest after the first
//   drag X Y TX TY N a finger pressed at X, Y, moved to TX, TY in N equal steps, lifted there
//   flick X Y TX TY N the same at a finger's pace: a move every 16 ms, whether or not the app
//                    has come to rest after the one before (a slow app takes them late, as a
//                    phone's would)
//   hold X Y MS      a finger pressed at X, Y, kept there MS milliseconds, lifted (a long press)
//   pinch X Y FX FY TX TY N
//                    a finger held at X, Y while a second goes down at FX, FY, moves to TX, TY
//                    in N equal steps and lifts there; then the first lifts
//   key NAME         a key pressed and released (ENTER, BACK, MENU, HOME, BACKSPACE,
//                    SIDE_UP, SIDE_DOWN, CAMERA, POWER_HOLD)
//   text STRING      the rest of the line typed into the control being edited, at once
//   keys STRING      the same typed key by key, as the keypad's keys type it: each character
//                    reaches the control on its own, the app at rest between two
//   jamo STRING      Korean typed jamo by jamo (ㄱ to ㅎ, ㅏ to ㅣ, a key each): the keypad
//                    composes each syllable in the control as the keys come, the app at rest
//                    after each
//   turn SIDE        the phone turned to SIDE (portrait, landscape, portrait-reverse,
//                    landscape-reverse): the app's screen follows as its orientation allows
//   wait MS          MS milliseconds pass
//   until MS TEXT    time passes until the screen draws a text holding TEXT (the rest of the
//                    line), at most MS milliseconds: a failure when it does not
//   shot FILE.png    the screen saved as PNG
//   texts FILE       the texts the screen draws, one a line: X Y WIDTH HEIGHT TEXT, in drawing
//                    order (a text's own line breaks written as \n, a backslash as \\)
//
// Blank lines and lines starting with # are skipped; a line holding a NUL is a mistake.
#pragma once

#include <string>
#include <vector>

#include "kwd/ui/events.h"

namespace apphost {

struct InputStep {
    enum class Kind { kTap, kDrag, kHold, kKey, kText, kKeys, kJamo, kTurn, kWait, kUntil, kShot, kTexts, kPinch };
    Kind kind = Kind::kWait;
    int x = 0;
    int y = 0;
    int toX = 0;  // a drag's end, and its number of moves
    int toY = 0;
    bool fingerPaced = false;  // a flick or a double tap: goes at a finger's pace, not the app's
    int moves = 0;
    int fromX = 0;  // where a pinch's second finger goes down (it ends at toX, toY)
    int fromY = 0;
    Kwd::Ui::KeyCode key = Kwd::Ui::KEY_INVALID;
    Kwd::Ui::OrientationStatus side = Kwd::Ui::ORIENTATION_STATUS_NONE;  // a turn's
    long long milliseconds = 0;
    std::string text;  // typed or awaited text, or the shot's or texts' file
    int line = 0;      // in the script, for messages
};

// The bytes of the UTF-8 character at `at` in `text`; 0 where none starts or it is cut short.
size_t Utf8CharacterLength(const std::string& text, size_t at);

// The steps of `script` (named `name` in messages): false with `error` ("NAME:LINE: what is
// wrong") at the first line that is not a step.
bool ParseInputScript(const std::string& script, const std::string& name, std::vector<InputStep>& steps,
                      std::string& error);
// The same, read from the file `path`.
bool ReadInputScript(const std::string& path, std::vector<InputStep>& steps, std::string& error);

}  // namespace apphost
