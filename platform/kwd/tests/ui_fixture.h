#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kwd/ui/controls/frame.h"
#include "kwdhost/host.h"
#include "tools_common/run_command.h"

// A device with the application's frame on its UI thread, for the interface's tests.
class UiTest : public testing::Test {
protected:
    UiTest()
    {
        host.Call([this] {
            frame = new Kwd::Ui::Controls::Frame();
            EXPECT_EQ(E_SUCCESS, frame->Construct());
        });
    }
    ~UiTest() override
    {
        host.Call([this] { delete frame; });
    }

    // A scratch file of this test in its device folder (kept when the test fails).
    std::string Scratch(const std::string& name) const { return host.DeviceFolder() + "/" + name; }

    // What Python's imaging library (Debian's python3-pil, so the system python) makes of a
    // file: "WxH MODE" or the error.
    static std::string AskPil(const std::string& path, const std::string& moreCode = "")
    {
        std::string command =
            "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
            "im.load()\nprint('%dx%d %s' % (im.size[0], im.size[1], im.mode))\n" +
            moreCode + "\" " + path + " 2>&1";
        return vorn::tools::run_command(command).out;
    }

    kwdhost::Host host;
    Kwd::Ui::Controls::Frame* frame = nullptr;
};
