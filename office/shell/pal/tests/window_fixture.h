// A device with the middleware up, a 240 by 320 screen and a root applet of this layer, and
// small windows whose handlers write what reaches them into one log.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "framework/palCShell.h"
#include "framework/pl_main.h"
#include "framework/tqCQuorlinFramework.h"
#include "pal/palCApplet.h"
#include "pal/palCWindow.h"
#include "pal/window_results.h"
#include "xba/xbaHostApplet.h"

// The host applet the screen's frame buffer reports to: a square screen of 480, each
// area copied out written down.
class TestScreen final : public xbaHostApplet {
public:
    void UpdateScreen(int x, int y, int width, int height, bool, bool) override
    {
        copied.push_back({x, y, x + width - 1, y + height - 1});
    }
    void GetWindowSize(uint16_t& width, uint16_t& height) const override { width = height = 480; }
    bool IsBackground() const override { return false; }
    std::vector<tq_tagRECT> copied;
};

class WindowTest : public DeviceTest {
protected:
    using DeviceTest::DeviceTest;

    static constexpr int kScreenWidth = 240;
    static constexpr int kScreenHeight = 320;

    // One line per event a window's handler saw: "name code x y" (x, y of the second
    // parameter for pointer events, else its two parameters).
    struct Seen {
        std::string window;
        uint32_t code;
        uint32_t param1;
        uint32_t param2;
        tq_tagRECT paint;  // of a paint event: its rectangle in the window's canvas
    };

    void TearDown() override
    {
        host.Call([this] { Down(); });
        DeviceTest::TearDown();
    }

    void Up()
    {
        tqCQuorlinShareObj::CreateShareObj();
        xbaHostApplet::setInstance(&screenApplet);
        ASSERT_EQ(tqCQuorlinFramework::Instance()->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
        shell = palCShell::Instance();
        shell->SetScreenSize(kScreenWidth, kScreenHeight);
        applet = new palCApplet;
        applet->AddRef();
        current = this;
        applet->IRegisterHandlerEx(&AppletHandler, 0);
        ASSERT_EQ(applet->ICreateApplet(nullptr, 0), palwin::kOk);
        root = applet->RootWindow();
        ASSERT_NE(root, nullptr);
        root->RegisterHandler(&WindowHandler);
        seen.clear();
    }

    void Down()
    {
        if (applet == nullptr) {
            return;
        }
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            (*it)->Release();
        }
        windows.clear();
        names.clear();
        applet->IDestroyApplet();
        applet->Release();
        applet = nullptr;
        current = nullptr;
        palCShell::StaticFreeInstance();
        tqCQuorlinFramework::Instance()->FinalizeMiddleware();
        xbaGlVarMgr_finalize();
        xbaHostApplet::setInstance(nullptr);
    }

    // A shown window named `name` over `rect` (parent coordinates) of `parent` (the root when
    // null), counted by the test.
    palCWindow* Make(const std::string& name, tq_tagRECT rect, int style = 0, palCWindow* parent = nullptr,
                     bool show = true)
    {
        return Adopt(new palCWindow, name, rect, style, parent, show);
    }

    // As Make, for a window of the test's own class.
    palCWindow* Adopt(palCWindow* window, const std::string& name, tq_tagRECT rect, int style = 0,
                      palCWindow* parent = nullptr, bool show = true)
    {
        if (window == nullptr) {
            EXPECT_FALSE(expectCreation) << name << " not made";
            return nullptr;
        }
        window->AddRef();
        windows.push_back(window);
        names.push_back(name);
        window->RegisterHandler(&WindowHandler);
        const tqResult created = window->CreateWindow(style, &rect, parent, static_cast<long>(names.size()));
        if (expectCreation) {
            EXPECT_EQ(created, palwin::kOk);
        }
        if (show) {
            window->ShowWindow(1, 0);
        }
        return window;
    }

    // Paints every window once, so that nothing is left invalid from their creation.
    void PaintAll()
    {
        root->InvalidateRect(nullptr, 0);
        root->UpdateWindow();
        seen.clear();
    }

    // The shell's own timers in one state, so that heap counts compare: the dispatcher timer
    // made (by a window event queued) and stopped again (by a host event).
    void SettleShell()
    {
        const uint32_t nothing[4] = {0x7FF0, 0, 0, 0};
        shell->PostEventToShell(root, nothing);
        PAL_HOST_EVENT key{4106, 5, 0};
        shell->PostEvent(&key);
    }

    // A pointer event at a screen point through the shell, as the platform's would come.
    void Pointer(uint32_t code, int x, int y, uint32_t flags = 0)
    {
        const uint32_t words[4] = {code, 0, flags, palwin::PackPoint(x, y)};
        shell->PostEventToShell(nullptr, words);
        shell->DispatchShellEvent();
    }

    std::vector<std::string> Codes(uint32_t only = 0) const
    {
        std::vector<std::string> lines;
        for (const Seen& s : seen) {
            if (only == 0 || s.code == only) {
                lines.push_back(s.window + " " + std::to_string(s.code));
            }
        }
        return lines;
    }

    static std::string NameOf(long data)
    {
        if (data == 0) {
            return "root";
        }
        return data >= 1 && static_cast<size_t>(data) <= current->names.size() ? current->names[data - 1] : "?";
    }

    static unsigned int WindowHandler(PAL_WINDOW_EVENT* event, long data)
    {
        tq_tagRECT paint{};
        palCWindow* window = data == 0                                              ? current->root
                             : static_cast<size_t>(data) <= current->windows.size() ? current->windows[data - 1]
                                                                                    : nullptr;
        if (event->type == palwin::kPaint && window != nullptr && window->PaintRect() != nullptr) {
            paint = *window->PaintRect();
        }
        current->seen.push_back({NameOf(data), event->type, event->param1, event->param2, paint});
        if (current->onEvent) {
            current->onEvent(event, data);
        }
        const auto answer = current->windowAnswers.find(event->type);
        return answer != current->windowAnswers.end() ? answer->second : palwin::kNotHandled;
    }

    static unsigned int AppletHandler(PAL_WINDOW_EVENT* event, long, long windowData)
    {
        current->appletSeen.push_back({NameOf(windowData), event->type, event->param1, event->param2, {}});
        return current->appletAnswer;
    }

    static inline WindowTest* current = nullptr;
    TestScreen screenApplet;
    palCShell* shell = nullptr;
    palCApplet* applet = nullptr;
    palCWindow* root = nullptr;
    std::vector<palCWindow*> windows;
    std::vector<std::string> names;
    std::vector<Seen> seen;
    std::vector<Seen> appletSeen;
    std::map<uint32_t, tqResult> windowAnswers;
    tqResult appletAnswer = palwin::kNotHandled;
    // False while heap requests are refused: creation may fail.
    bool expectCreation = true;
    // Called with each event a window's handler sees, after it is written down.
    std::function<void(PAL_WINDOW_EVENT*, long)> onEvent;
};
