#include "word_editor_fixture.h"

#include <random>

#include "base_fixture.h"
#include "scratch_folder.h"
#include "ebase/tq_units.h"
#include "painter/document_globals.h"
#include "painter/word_editor_registration.h"
#include "painter/word_editor_slots.h"
#include "painter/screen_buffers.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/style_att.h"
#include "wordproc/kdw_export.h"
#include "wordproc_fixture.h"

namespace word_editor_testing {

void WordEditorTest::SetUp()
{
    Typing::SetUp();
    savedScreen = BPoint(gnLCDWidth, gnLCDHeight);
    gnLCDWidth = kScreenWidth;
    gnLCDHeight = kScreenHeight;
    painter.layout = &layout;
    painter.editorMode = kWordEditorMode;
}

void WordEditorTest::TearDown()
{
    CloseWordEditor();
    painter.ReleaseFontNameList();
    freeScreenBuffer_Painter(&painter);
    setCacheArray(&painter, 0);
    gnLCDWidth = savedScreen.x;
    gnLCDHeight = savedScreen.y;
    Typing::TearDown();
}

void WordEditorTest::Open(const std::vector<std::u16string>& paragraphs, int16_t dpi, int16_t zoom)
{
    Start(paragraphs);
    CCmdEngine& e = engine();
    painter.dpiX = painter.dpiY = dpi;
    painter.zoom = zoom;
    painter.curPage = 1;
    e.dpiX = e.dpiY = dpi;
    e.zoom = zoom;
    e.pageMode = 1;
    e.editMode = CCmdEngine::kTextEditMode;
    doc->editMode = 1;
    e.setWorkOrgCoord(doc->getEditingPageArray(), 1);
    e.setDocEndCoord();
    e.setScrOffset(0, 0);
    e.setScrPgNum();
    caret().setCaretStatus(CCaret::kCaret);
    setCacheArray(&painter, doc->getEditingTotalPage());
    editor = OpenWordEditor(&painter);
    ASSERT_NE(editor, nullptr);
}

const std::vector<std::u16string>& WordEditorTest::Pangrams()
{
    static const std::vector<std::u16string> paragraphs = {u"The quick brown fox jumps over the lazy dog.",
                                                           u"Pack my box with five dozen liquor jugs.",
                                                           u"Sphinx of black quartz, judge my vow."};
    return paragraphs;
}

std::vector<std::u16string> WordEditorTest::Pages(int paragraphs)
{
    static const char16_t* const kWords[] = {u"river",  u"stone",  u"lantern", u"harbour", u"meadow",
                                             u"copper", u"window", u"orchard", u"signal",  u"quiet"};
    std::minstd_rand random(7);
    std::vector<std::u16string> out;
    for (int p = 0; p < paragraphs; ++p) {
        std::u16string text;
        for (int w = 0; w < 40; ++w) {
            text += (w == 0 ? u"" : u" ");
            text += kWords[random() % 10];
        }
        out.push_back(text);
    }
    return out;
}

std::string WordEditorTest::OnDecoded(const std::string& program)
{
    base_testing::ScratchFolder folder;
    const std::string path = folder.path() + "/doc.kdw";
    EXPECT_EQ(GetKDWExport_ZAD()->DoSaveFile(BString::fromLatin1(path.c_str()), 3, 0, 0), 1);
    return wordproc_testing::RunOnDecodedStream(path, program);
}

void WordEditorTest::EngineFont(uint32_t mask, uint16_t style, uint16_t sizeTwips)
{
    CDlgSetFont dialog;
    dialog.att.styleBits = style;
    dialog.att.engSize = dialog.att.hanSize = sizeTwips;
    dialog.mask = mask;
    engine().doTypeSpecNew(&dialog, 0, 1);
}

void WordEditorTest::EngineTyping(const std::u16string& text)
{
    for (char16_t c : text) {
        caret().insert(c, 0, 0, 1);
    }
}

void WordEditorTest::EngineUndoRedoTwice()
{
    for (int twice = 0; twice < 2; ++twice) {
        engine().OnUndo(nullptr);
        engine().OnRedo(nullptr);
    }
}

void WordEditorTest::EngineCutAndPaste(int pasteAt)
{
    // The engine's cut copies; clearing the selection is the cut's second step.
    engine().OnEditCut(editor);
    engine().OnEditClear(editor);
    CaretAt(pasteAt);
    engine().OnEditPaste(editor, nullptr, 0, 0);
}

void WordEditorTest::ExpectSameExport(const EditCase& c, const std::vector<std::u16string>& body)
{
    Open(body);
    const std::string untouched = Decoded();
    c.prepare();
    c.viaEditor();
    const std::string edited = Decoded();
    Renew();
    Open(body);
    c.prepare();
    c.viaEngine();
    EXPECT_EQ(edited, Decoded()) << c.name;
    EXPECT_NE(edited, untouched) << c.name << ": the edit changed nothing";
    Renew();
}

void RegisteredWordEditorTest::SetUp()
{
    WordEditorTest::SetUp();
    if (g_pAppStatic == nullptr) {
        statics = std::make_unique<CAppStatic>();
        g_pAppStatic = statics.get();
    }
    shownPainter = gpPaint;
    gpPaint = &painter;
    RegisterWordEditor();
}

void RegisteredWordEditorTest::TearDown()
{
    RegisterWordEditorCommands(nullptr);
    gpPaint = shownPainter;
    if (statics != nullptr) {
        g_pAppStatic = nullptr;
    }
    WordEditorTest::TearDown();
}

std::string WordEditorTest::Decoded() { return OnDecoded("print(repr(doc))\n"); }

}  // namespace word_editor_testing
