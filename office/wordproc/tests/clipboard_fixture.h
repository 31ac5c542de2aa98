// A typed document whose tests fill the application's clipboard: the clipboard emptied
// after each test, the engine's pending error cleared after a refused request, and the bare
// caret placed at an offset of the body's codes; a paste, and a command run with one heap
// request refused.
#pragma once

#include <functional>

#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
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
    int Paste() { return engine().OnEditPaste(nullptr, nullptr, 0, 0); }
    // A command run with the n-th heap request refused and unwound by the engine's stop: its
    // result, and in `refused` whether the run reached the refused request.
    int RunRefusingRequest(long n, const std::function<int()>& command, bool& refused)
    {
        rt::RefuseHeapPoolRequest(n);
        const int result = FennikEscapePoint(0, [&] { return command(); });
        refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        ClearEngineError();
        return result;
    }
};

}  // namespace wordproc_testing
