// A device with the middleware up, the layer's classes registered and a host shell whose
// screen size a test sets, for the toolkit's singletons; helpers to put packs and files on
// the device and to ask Python about them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/judge_host.h"
#include "common/plx.h"
#include "pal/pal_classes.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "tools_common/run_command.h"
#include "ui/mfApplication.h"
#include "ui/mfMMIFramework.h"
#include "window_fixture.h"
#include "test_application.h"
#include "test_host_shell.h"

extern "C" void plx_IConfig_SetCurrentLanguage(int language);

inline TestHostShell g_testHostShell;

// The system Python running the program text `program` with `arguments`; what it printed.
inline std::string SystemPythonOutput(const std::string& program, const std::string& arguments)
{
    const auto run = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " +
                                              vorn::tools::shell_quoted(program) + " " + arguments);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return run.out;
}

// The screen's pixel (RGB565) at (x, y).
inline uint16_t ScreenPixel(int x, int y)
{
    eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
    return static_cast<const uint16_t*>(screen->GetBuffer())[y * (screen->GetBytePerLine() / 2) + x];
}

class UiTest : public WindowTest {
protected:
    using WindowTest::WindowTest;
    void SetUp() override
    {
        g_testHostShell = TestHostShell();
        xbaHostShell::setMaker([]() -> xbaHostShell* { return &g_testHostShell; });
        host.Call([this] {
            Up();
            pal::RegisterClasses();
            plx_IConfig_SetCurrentLanguage(2);  // UI language 0
        });
    }

    void TearDown() override
    {
        // A widget may have looked for the main frame, which makes the framework object.
        host.Call([] {
            mfMMIFramework::FreeInstance();
            plx_IConfig_SetCurrentLanguage(1);
        });
        WindowTest::TearDown();
        xbaHostShell::setMaker(nullptr);
    }

    static void Landscape(bool on)
    {
        g_testHostShell.width = on ? 320 : 240;
        g_testHostShell.height = on ? 240 : 320;
    }

    static std::vector<uint8_t> ReadHostFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void PutBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        // Written whole: a copy through iterators costs a call a byte in an unoptimised test.
        std::ofstream(HostFile(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // The system Python running the program text `program` with `arguments`; what it printed.
    static std::string SystemPython(const std::string& program, const std::string& arguments)
    {
        return SystemPythonOutput(program, arguments);
    }

    // The system Python running `script` (a file) with `arguments`.
    static vorn::tools::CommandOutcome RunPython(const std::string& script, const std::string& arguments)
    {
        judge_host::JudgeRun run = judge_host::runJudgeLine(vorn::tools::shell_quoted(script) + " " + arguments,
                                                            judge_host::Errors::kWithOutput);
        return {run.exitStatus, std::move(run.out), {}};
    }
};
