// A form standing for the host applet in the adapters' tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/frame.h"
#include "kwdhost/host.h"
#include "porting/held_records.h"
#include "xba/xbaHostApplet.h"

// A form that writes down each event the adapters post or send, texts taken as a receiver
// takes them.
class RecordingApplet final : public Kwd::Ui::Controls::Form, public xbaHostApplet {
public:
    void UpdateScreen(int, int, int, int, bool, bool) override {}
    void GetWindowSize(uint16_t& width, uint16_t& height) const override { width = 480, height = 800; }
    bool IsBackground() const override { return false; }
    bool PostEvent(int type, long param1, long param2, std::initializer_list<HeldBlock> held) override
    {
        std::string line = std::to_string(type);
        if (held.size() == 0) {
            line += " (" + std::to_string(param1) + ", " + std::to_string(param2) + ")";
        }
        for (const HeldBlock& block : held) {
            auto* text = static_cast<char16_t*>(porting::ReleaseRecord(block.kind, block.handle));
            line += " ";
            for (const char16_t* at = text; *at != 0; ++at) {
                line += *at == u'\b' ? std::string("<bs>") : Utf8(*at);
            }
            EXPECT_EQ(static_cast<long>(std::char_traits<char16_t>::length(text)), param2);
            block.free(text);
        }
        lines.push_back(line);
        return true;
    }
    // A unit of the text as UTF-8 (a surrogate on its own, as these texts hold none).
    static std::string Utf8(char16_t unit)
    {
        if (unit < 0x80) {
            return std::string(1, static_cast<char>(unit));
        }
        if (unit < 0x800) {
            return {static_cast<char>(0xC0 | (unit >> 6)), static_cast<char>(0x80 | (unit & 0x3F))};
        }
        return {static_cast<char>(0xE0 | (unit >> 12)), static_cast<char>(0x80 | ((unit >> 6) & 0x3F)),
                static_cast<char>(0x80 | (unit & 0x3F))};
    }
    void SendEvent(unsigned type, unsigned param1, unsigned long) override
    {
        lines.push_back(std::to_string(type) + " sent " + std::to_string(param1));
    }
    Kwd::Ui::Controls::Form* HostForm() override { return this; }
    int GetHostOrientation() const override { return GetOrientationStatus(); }

    xbaVirtualKeypad* VirtualKeypad() override { return keypad; }

    std::vector<std::string> lines;
    xbaVirtualKeypad* keypad = nullptr;
};

// A device whose frame shows the recording applet, installed as the host applet.
class AdapterTest : public testing::Test {
protected:
    AdapterTest()
    {
        host.Call([this] {
            frame = new Kwd::Ui::Controls::Frame();
            frame->Construct();
            applet = new RecordingApplet();
            applet->Construct(Kwd::Ui::Controls::FORM_STYLE_NORMAL);
            frame->AddControl(*applet);
            applet->SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
            xbaHostApplet::setInstance(applet);
        });
    }
    ~AdapterTest() override
    {
        host.Call([this] {
            xbaGlVarMgr_finalize();
            xbaHostApplet::setInstance(nullptr);
            delete frame;
        });
    }
    // The events recorded since the last call.
    std::vector<std::string> Taken()
    {
        std::vector<std::string> taken;
        host.Call([&] { taken.swap(applet->lines); });
        return taken;
    }

    kwdhost::Host host;
    Kwd::Ui::Controls::Frame* frame = nullptr;
    RecordingApplet* applet = nullptr;
};
