// A frame over a new, empty book whose sheet window hands its input to a recording
// controller: what the tests of input and of the interface's records start from.
#pragma once

#include <memory>

#include "frame_fixture.h"
#include "painter/painter.h"
#include "recording_controller.h"
#include "sheetframe/xls_frame.h"

namespace frame_testing {

class InputFrame : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        NewFrame();
    }
    void TearDown() override
    {
        made.reset();  // before the engine's heap goes
        FrameTest::TearDown();
    }
    // A fresh frame and book in place of the last.
    void NewFrame()
    {
        made.reset();
        made = std::make_unique<xlsFrame>();
        frame = made.get();
        frame->FrameInit();
        int status = 1;
        ASSERT_EQ(frame->read(nullptr, nullptr, &status, true), 1);
        frame->setController(&controller);
        sheet = frame->sheet();
    }

    view_testing::RecordingController controller;
    std::unique_ptr<xlsFrame> made;
    xlsFrame* frame = nullptr;
    xlsSheet* sheet = nullptr;
    Painter painter{};
};

}  // namespace frame_testing
