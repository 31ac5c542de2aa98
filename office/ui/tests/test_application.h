// An application with nothing of its own, whose main frame its user sets: the UI tests' and
// the UI pack harness's.
#pragma once

#include "ui/mfApplication.h"

class TestApplication final : public mfApplication {
public:
    int IsSuspend() override { return 0; }
    tqResult OnAppletEventHandler(PAL_WINDOW_EVENT*, long, long) override { return 0x40360100u; }
    int CreateMainFrame(int, int) override { return 1; }
    int CreateResourceManager() override { return 1; }
    using mfApplication::SetMainFrame;
};
