// The picture-and-label scene of the app-host road: a white screen, the PNG "/Home/picture.png"
// copied at its corner, and a Korean and an English label drawn through the porting API's
// fonts and text call, each in black from its rectangle's top-left corner. The device's fonts
// folder holds the Korean face and, under a name the font table takes, DejaVu Sans.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/pl_results.h"
#include "shell_graphics/pl_dc.h"
#include "shell_graphics/pl_font.h"
#include "shell_graphics/pl_image.h"

namespace label_scene {

constexpr const char* kPicture = "/Home/picture.png";
constexpr int kPictureX = 40;
constexpr int kPictureY = 60;

struct Label {
    const char* face;  // the family the font is asked for
    const char* file;  // its file under the fonts folder
    int size;
    int x, y;
    const char* utf8;
    std::vector<uint16_t> utf16;
};

inline const std::vector<Label>& Labels()
{
    static const std::vector<Label> labels = {
        {"hohanguel",
         "hohanguel.ttf",
         28,
         40,
         200,
         "\xED\x95\x9C\xEA\xB8\x80 Vorn",
         {0xD55C, 0xAE00, ' ', 'V', 'o', 'r', 'n'}},
        {"DejaVuArabic",
         "DejaVuArabic.ttf",
         22,
         40,
         260,
         "Wag & Quay!",
         {'W', 'a', 'g', ' ', '&', ' ', 'Q', 'u', 'a', 'y', '!'}},
    };
    return labels;
}

// Paints the scene on `dc` from the picture's bytes; answers what failed, or "".
inline std::string Paint(PL_DC dc, int width, int height, const std::vector<uint8_t>& picture)
{
    const PAL_DC_BRUSH white{0xFFFFFF};
    tq_tagRECT all{0, 0, width - 1, height - 1};
    pl_IDC_SetBrush(dc, &white);
    pl_IDC_DrawFillRect(dc, &all);
    int type = 0;
    void* image = nullptr;
    tq_tagSIZE size{};
    const int bytes = static_cast<int>(picture.size());
    if (pl_IImage_FileTypeFromFileHeader(&type, picture.data(), bytes) != pl::kOk ||
        pl_IImage_Decode(type, picture.data(), bytes, &image, &size, nullptr) != 0x40000000u) {
        return "picture not decoded";
    }
    const tq_tagPOINT at{kPictureX, kPictureY};
    pl_IImage_BitBlt(image, dc, &at, nullptr, 0, 0);
    pl_IImage_Release(image);
    const PAL_DC_PEN black{0x000000, 1};
    pl_IDC_SetPen(dc, &black);
    for (const Label& label : Labels()) {
        PAL_FONT_STYLE style{};
        style.size = static_cast<uint32_t>(label.size);
        style.faceName = label.face;
        void* font = pl_IFont_CreateFont(&style);
        if (font == nullptr) {
            return std::string("no font ") + label.face;
        }
        std::vector<uint16_t> text = label.utf16;
        tq_tagRECT band{label.x, label.y, width - 1, label.y + label.size};
        pl_IDC_DrawUnicodeText(dc, font, text.data(), static_cast<uint32_t>(text.size()), 0, &band);
        pl_IFont_Destroy(font);
    }
    return "";
}

// The judge's arguments after the output and picture paths: face file, size, x, y and text
// of each label.
inline std::string JudgeArguments(const std::string& fontFolder)
{
    std::string arguments;
    for (const Label& label : Labels()) {
        arguments += " '" + fontFolder + "/" + label.file + "' " + std::to_string(label.size) + " " +
                     std::to_string(label.x) + " " + std::to_string(label.y) + " '" + label.utf8 + "'";
    }
    return arguments;
}

}  // namespace label_scene
