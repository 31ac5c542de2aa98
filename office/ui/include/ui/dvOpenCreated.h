// A screen made with new and opened in one go: created over its parent and shown, or deleted
// when it does not create, so that no half-made screen is left registered or shown. The
// parent keeps its own type: a screen may be made only over one kind of parent.
#pragma once

template <class Screen, class Parent>
Screen* dvOpenCreated(Screen* screen, Parent* parent)
{
    if (screen == nullptr) {
        return nullptr;
    }
    if (screen->Create(parent) != 1) {
        delete screen;
        return nullptr;
    }
    screen->ShowWindow(1, 1);
    return screen;
}
