// The word editor's tests start from the face's document emptied of its lines, typed into in
// one serif face.
#pragma once

#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {

class EditorDocument : public FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = doc->getFirstLine()) {
            CTextProc::deleteOneLine(line);
        }
        serif = Att(u"Liberation Serif", 240);
    }

    uint16_t serif = 0;
};

}  // namespace wordproc_testing
