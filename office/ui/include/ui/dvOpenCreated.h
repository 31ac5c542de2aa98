// A screen made with new and opened in one go: created over its parent and shown, or deleted
// when it does not create, so that no half-made screen is left registered or shown (a menu
// item or button whose screen fails does nothing). The parent keeps its own type: a screen may
// be made only over one kind of parent.
#pragma once

#include <utility>

template <class Screen, class... Arguments>
Screen* dvOpenCreated(Screen* screen, Arguments&&... arguments)
{
    if (screen == nullptr) {
        return nullptr;
    }
    if (screen->Create(std::forward<Arguments>(arguments)...) != 1) {
        delete screen;
        return nullptr;
    }
    screen->ShowWindow(1, 1);
    return screen;
}
