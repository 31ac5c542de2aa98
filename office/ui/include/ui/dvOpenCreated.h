// A screen made with new and opened in one go: created over its parent and shown, or deleted
// when it does not create, so that no half-made screen is left registered or shown.
#pragma once

class dvViewGroup;

template <class Screen>
Screen* dvOpenCreated(Screen* screen, dvViewGroup* parent)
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
