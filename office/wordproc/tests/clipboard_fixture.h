// A typed document whose tests fill the application's clipboard: the clipboard emptied
// after each test, the engine's pending error cleared after a refused request, and the bare
// caret placed at an offset of the body's codes.
#pragma once

#include "rt/engine_context.h"
#include "typing_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"

namespace wordproc_testing {

class ClipboardTyping : public Typing {
protected:
    void TearDown() override
    {
        AppStatic().clipboard.reset();
        Typing::TearDown();
    }
    static void ClearEngineError()
    {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
    }
    void Place(int offset)
    {
        const CLocation at = At(offset);
        caret().update(at.line, at.index, CCaret::kCaret, 0, 0);
    }
};

}  // namespace wordproc_testing
