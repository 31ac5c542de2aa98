// A gallery of the controls on the screen, read back by Debian's tesseract: every label,
// button, spin and combo text it shows, and the text typed into an edit box, is there to read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/palCButton.h"
#include "controls/palCCheckBox.h"
#include "controls/palCCombo.h"
#include "controls/palCEditBox.h"
#include "controls/palCSpinCtrl.h"
#include "controls/palCStatic.h"
#include "tools_common/run_command.h"
#include "control_fixture.h"
#include "control_screen.h"

namespace {

// The screen's top `rows` rows as a PPM picture, each pixel `scale` times over (tesseract
// reads small UI text better enlarged).
std::string ScreenAsPpm(int width, int rows, int scale)
{
    std::string ppm = "P6 " + std::to_string(width * scale) + " " + std::to_string(rows * scale) + " 255\n";
    for (int y = 0; y < rows * scale; ++y) {
        for (int x = 0; x < width * scale; ++x) {
            const uint16_t p = ScreenPixel(x / scale, y / scale);
            ppm += static_cast<char>(((p >> 11) & 0x1F) << 3);
            ppm += static_cast<char>(((p >> 5) & 0x3F) << 2);
            ppm += static_cast<char>((p & 0x1F) << 3);
        }
    }
    return ppm;
}

std::vector<std::string> Words(const std::string& text)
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

class Gallery : public ControlTest {};

TEST_F(Gallery, TesseractReadsEveryLabelAndButton)
{
    std::string ppm;
    OnDevice([&] {
        UpControls();
        auto font = [](palCControl* c) { c->SetFontInfo(kFontInfoSize, 20); };
        // A white page behind them, as a screen of a component would be.
        palCStatic* page = MakeControl<palCStatic>("page");
        tq_tagRECT pageRect{0, 0, kScreenWidth - 1, kScreenHeight - 1};
        page->CreateUnicodeControl(&pageRect, root, LastData(), tqWString());
        PAL_STATIC_SKIN white{{0x000000, 0xFFFFFF, 0}};
        page->SetSkin(&white);
        page->ShowWindow(1, 0);
        palCStatic* label = MakeControl<palCStatic>("label");
        tq_tagRECT labelRect{10, 10, 229, 39};
        font(label);
        label->CreateUnicodeControl(&labelRect, root, LastData(), W(u"Settings"));
        label->ShowWindow(1, 0);
        label->SetStyle(kStaticLeft | kStaticMiddle);
        palCButton* button = MakeControl<palCButton>("button");
        tq_tagRECT buttonRect{10, 50, 129, 89};
        button->CreateUnicodeControl(&buttonRect, root, LastData(), tqWString());
        font(button);
        button->SetUnicodeText(W(u"Cancel"));
        button->ShowWindow(1, 0);
        palCSpinCtrl* spin = MakeControl<palCSpinCtrl>("spin");
        tq_tagRECT spinRect{10, 100, 169, 139};
        spin->CreateControl(&spinRect, root, LastData());
        font(spin);
        spin->AddUnicodeItem(W(u"Monday"), 1);
        spin->ShowWindow(1, 0);
        palCCheckBox* box = MakeControl<palCCheckBox>("box");
        tq_tagRECT boxRect{180, 50, 209, 79};
        box->CreateControl(&boxRect, root, LastData());
        box->SetCheckState(palctl::kChecked);
        box->ShowWindow(1, 0);
        palCCombo* combo = MakeControl<palCCombo>("combo");
        tq_tagRECT comboRect{10, 150, 169, 189};
        combo->CreateControl(&comboRect, root, LastData());
        font(combo);
        combo->AddItem("Tuesday", 0, 0);
        combo->SetSelectedItem(0);
        combo->ShowWindow(1, 0);
        palCEditBox* edit = MakeControl<palCEditBox>("edit");
        tq_tagRECT editRect{10, 198, 229, 247};
        edit->CreateControl(&editRect, root, LastData());
        font(edit);
        edit->SetInsideMargin(12, 12, 4, 2);
        PAL_EDITBOX_SKIN light{};
        edit->IGetSkin(&light);
        light.colors[4] = light.colors[5] = 0xd0d0d0;  // a frame the reader takes for no letter
        edit->SetSkin(&light);
        edit->ShowWindow(1, 0);
        const std::u16string typed = u"Typed";
        edit->OnKeypadText(palCEditBox::kKeypadCommit, reinterpret_cast<const uint16_t*>(typed.data()),
                           static_cast<int32_t>(typed.size()));
        PaintAll();
        ppm = ScreenAsPpm(kScreenWidth, 260, 3);
    });
    const std::filesystem::path picture =
        std::filesystem::temp_directory_path() / ("controls-gallery-" + std::to_string(::getpid()) + ".ppm");
    std::ofstream(picture, std::ios::binary) << ppm;
    const auto read = vorn::tools::run_command("OMP_THREAD_LIMIT=1 tesseract " +
                                               vorn::tools::shell_quoted(picture.string()) + " - --psm 11 2>/dev/null");
    std::filesystem::remove(picture);
    ASSERT_EQ(read.exit_code, 0);
    const std::vector<std::string> words = Words(read.out);
    for (const char* expected : {"Settings", "Cancel", "Monday", "Tuesday", "Typed"}) {
        EXPECT_NE(std::find(words.begin(), words.end(), expected), words.end()) << expected << " in:\n" << read.out;
    }
}

}  // namespace
