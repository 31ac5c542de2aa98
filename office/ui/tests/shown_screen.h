// A screen made, built over its parent and shown, as the menus that open it do.
#pragma once

#include <gtest/gtest.h>

template <class Screen, class... Arguments>
Screen* ShownScreen(Arguments... arguments)
{
    auto* screen = new Screen;
    EXPECT_EQ(screen->Create(arguments...), 1);
    screen->ShowWindow(1, 1);
    return screen;
}
