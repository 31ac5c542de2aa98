// The engine started on a phone-sized screen with the word filters and the word editor
// registered, as the application has them before a document opens in the editor.
#pragma once

#include <gtest/gtest.h>

#include "engine/lifecycle.h"
#include "engine_fixture.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_registration.h"
#include "wordproc/word_filters.h"

namespace word_editor_testing {

class EngineWordEditorTest : public engine_testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_EQ(Start(480, 800), 1);
        RegisterWordDocumentFilters();
        RegisterWordEditor();
    }
    void TearDown() override
    {
        B_CloseDoc();
        RegisterWordEditorCommands(nullptr);
        EngineTest::TearDown();
    }
};

}  // namespace word_editor_testing
