// What the controls' tests read: UTF-16 texts from literals and the screen's pixels.
#pragma once

#include <cstdint>
#include <string>

#include "common/tqRect.h"
#include "common/tqWString.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"

inline tqWString W(const std::u16string& text)
{
    return tqWString(reinterpret_cast<const uint16_t*>(text.data()), static_cast<uint32_t>(text.size()));
}

// A colour word of the layer (0xBBGGRR) as the screen's RGB 565 holds it.
inline uint16_t As565(uint32_t word)
{
    const uint32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

inline uint16_t ScreenPixel(int x, int y)
{
    eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
    return static_cast<const uint16_t*>(screen->GetBuffer())[y * (screen->GetBytePerLine() / 2) + x];
}

// How many pixels of `rect` (on the screen) hold `colour`.
inline int CountOnScreen(uint32_t colour, tq_tagRECT rect)
{
    int n = 0;
    for (int y = rect.top; y <= rect.bottom; ++y) {
        for (int x = rect.left; x <= rect.right; ++x) {
            n += ScreenPixel(x, y) == As565(colour);
        }
    }
    return n;
}
