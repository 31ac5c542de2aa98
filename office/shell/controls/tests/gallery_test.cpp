// A gallery of the controls on the screen, read back by Debian's tesseract: every label,
// button, spin and combo text it shows, and the text typed into an edit box, is there to read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/palCButton.h"
#include "controls/palCCheckBox.h"
#include "controls/palCCombo.h"
#include "controls/palCEditBox.h"
#include "controls/palCSpinCtrl.h"
#include "controls/palCStatic.h"
#include "control_fixture.h"
#include "control_screen.h"

namespace {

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
    std::string out;
    const std::vector<std::string> words = TesseractWords(ppm, &out);
    for (const char* expected : {"Settings", "Cancel", "Monday", "Tuesday", "Typed"}) {
        EXPECT_NE(std::find(words.begin(), words.end(), expected), words.end()) << expected << " in:\n" << out;
    }
}

}  // namespace
