// A typed document open in the word editor on a 480 x 800 screen, the Painter's view bound
// to the command engine, with what the tests judge: the page stream as the model's codec
// reads it, and the pages the view lays out.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/word_editor.h"
#include "wordproc/app_static.h"
#include "typing_fixture.h"

namespace word_editor_testing {

// One edit made two ways on the same document: by the editor (`viaEditor`) and by the command
// engine itself (`viaEngine`), after the same `prepare`.
struct EditCase {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> viaEditor;
    std::function<void()> viaEngine;
};

constexpr int32_t kScreenWidth = 480;
constexpr int32_t kScreenHeight = 800;

class WordEditorTest : public wordproc_testing::Typing {
protected:
    void SetUp() override;
    void TearDown() override;
    // The paragraphs as the whole body, the caret at its start, the editor open on them.
    void Open(const std::vector<std::u16string>& paragraphs, int16_t dpi = 96, int16_t zoom = 100);
    // Three short paragraphs of every letter.
    static const std::vector<std::u16string>& Pangrams();
    // `paragraphs` paragraphs of seeded words, enough for several pages.
    static std::vector<std::u16string> Pages(int paragraphs);
    // The page stream as the model's codec decodes it, printed whole.
    std::string Decoded();
    // The program run on the decoded stream (`doc`); its output.
    std::string OnDecoded(const std::string& program);
    // The command engine's own edits the editor's are judged against: the font dialog's
    // fields, characters typed at the caret, undo-redo twice, and a cut of the selection
    // pasted at `pasteAt`.
    void EngineFont(uint32_t mask, uint16_t style, uint16_t sizeTwips);
    void EngineTyping(const std::u16string& text);
    void EngineUndoRedoTwice();
    void EngineCutAndPaste(int pasteAt);
    // The case run on `body` both ways: the page streams exported after each are the same,
    // and the edit changed the document.
    void ExpectSameExport(const EditCase& c, const std::vector<std::u16string>& body);

    Painter painter;
    PageLayoutManager layout;
    WordEditorPainter* editor = nullptr;

private:
    BPoint savedScreen{0, 0};
};

// The word editor registered behind the engine's slots, the engine's Painter the test's,
// and the application statics in place: for the tests that go through the engine.
class RegisteredWordEditorTest : public WordEditorTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<CAppStatic> statics;
    Painter* shownPainter = nullptr;
};

}  // namespace word_editor_testing
