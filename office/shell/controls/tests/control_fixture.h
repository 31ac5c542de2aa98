// The controls' tests' device: the window fixture with Debian's NanumGothic as the Korean
// face, the layer's and the controls' classes registered, and controls made by class id.
#pragma once

#include <filesystem>
#include <string>

#include "controls/controls_classes.h"
#include "framework/palCClassFactory.h"
#include "pal/pal_classes.h"
#include "shell_graphics/ftFontManager.h"
#include "window_fixture.h"

class ControlTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const std::filesystem::path folder = HostFile(kFontFolder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", folder / kKoreanFontFile);
    }

    void UpControls()
    {
        Up();
        pal::RegisterClasses();
        controls::RegisterClasses();
    }

    // A control made by its class id, counted by the test (released in Down) as `name`.
    template <typename Control>
    Control* MakeControl(const std::string& name)
    {
        auto* made = static_cast<Control*>(
            static_cast<typename Control::OwnInterface*>(palCClassFactory::CreateInstance(Control::kClassId)));
        EXPECT_NE(made, nullptr) << name;
        if (made != nullptr) {
            made->AddRef();
            windows.push_back(made);
            names.push_back(name);
        }
        return made;
    }
    long LastData() const { return static_cast<long>(windows.size()); }

    // A key pressed on `w`, through the applet; the answer of its handling.
    tqResult Key(palCWindow* w, uint32_t key)
    {
        PAL_WINDOW_EVENT down{palwin::kKeyDown, 0, key, 0};
        return applet->IPostEvent(w, &down);
    }
    // The device's clock moved on tick by tick, so that every timer due fires.
    void Ticks(int milliseconds)
    {
        for (int t = 0; t < milliseconds; t += 10) {
            ASSERT_TRUE(host.Advance(10));
        }
    }
};
