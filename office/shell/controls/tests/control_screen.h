// What the controls' tests read: UTF-16 texts from literals and the screen's pixels.
#pragma once

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/tqRect.h"
#include "common/tqWString.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "tools_common/run_command.h"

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

// The screen's `rows` rows from `top` as a PPM picture, each pixel `scale` times over (tesseract
// reads small UI text better enlarged).
inline std::string ScreenAsPpm(int width, int rows, int scale, int top = 0)
{
    std::string ppm = "P6 " + std::to_string(width * scale) + " " + std::to_string(rows * scale) + " 255\n";
    for (int y = 0; y < rows * scale; ++y) {
        for (int x = 0; x < width * scale; ++x) {
            const uint16_t p = ScreenPixel(x / scale, top + y / scale);
            ppm += static_cast<char>(((p >> 11) & 0x1F) << 3);
            ppm += static_cast<char>(((p >> 5) & 0x3F) << 2);
            ppm += static_cast<char>((p & 0x1F) << 3);
        }
    }
    return ppm;
}

inline std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// The words Debian's tesseract reads in a picture of the screen (`out`: all it printed);
// empty when it could not run.
inline std::vector<std::string> TesseractWords(const std::string& ppm, std::string* out = nullptr)
{
    const std::filesystem::path picture =
        std::filesystem::temp_directory_path() / ("controls-screen-" + std::to_string(::getpid()) + ".ppm");
    std::ofstream(picture, std::ios::binary) << ppm;
    const auto read = vorn::tools::run_command("OMP_THREAD_LIMIT=1 tesseract " +
                                               vorn::tools::shell_quoted(picture.string()) + " - --psm 11 2>/dev/null");
    std::filesystem::remove(picture);
    if (out != nullptr) {
        *out = read.out;
    }
    return read.exit_code == 0 ? Words(read.out) : std::vector<std::string>{};
}
