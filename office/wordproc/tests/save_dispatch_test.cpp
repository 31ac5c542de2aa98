// The saves handed to the writers the format filters register: none registered fails with
// 0 and leaves the target alone; the presentation formats only for slide documents.
#include <string>

#include "scratch_folder.h"
#include "typing_fixture.h"
#include "wordproc/fennik_doc.h"

namespace wordproc_testing {
namespace {

struct WriterCall {
    int calls = 0;
    const void* event = nullptr;
    int answer = 1;
};
WriterCall gCall;

int RecordingWriter(FennikDoc&, const BString&, const void* saveEvent)
{
    ++gCall.calls;
    gCall.event = saveEvent;
    return gCall.answer;
}

class SaveDispatch : public Typing {
protected:
    void TearDown() override
    {
        for (int f = 0; f < FennikDoc::kSaveFormats; ++f) {
            FennikDoc::registerWriter(static_cast<FennikDoc::SaveFormat>(f), nullptr);
        }
        Typing::TearDown();
    }
    int Save(FennikDoc::SaveFormat format, const void* event)
    {
        const BString target = BString::fromLatin1((folder.path() + "/doc").c_str());
        switch (format) {
            case FennikDoc::kSaveWord97: return doc->doSaveDoc(target, event);
            case FennikDoc::kSaveDocx: return doc->doSaveDocX(target, event);
            case FennikDoc::kSavePpt: return doc->doSavePpt(target, event);
            default: return doc->doSavePptX(target, event);
        }
    }
    base_testing::ScratchFolder folder;
};

TEST_F(SaveDispatch, EachFormatGoesToItsRegisteredWriterOnly)
{
    Start({u"text"});
    const int event = 7;
    const struct {
        FennikDoc::SaveFormat format;
        int32_t docType;
        bool handed;
    } cases[] = {
        {FennikDoc::kSaveWord97, 3, true}, {FennikDoc::kSaveDocx, 3, true}, {FennikDoc::kSavePpt, 3, false},
        {FennikDoc::kSavePptx, 3, false},  {FennikDoc::kSavePpt, 11, true}, {FennikDoc::kSavePptx, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", type " << c.docType);
        doc->docType = c.docType;
        folder.Write("doc", "old bytes");
        gCall = WriterCall();
        EXPECT_EQ(Save(c.format, &event), 0) << "no writer registered";
        FennikDoc::registerWriter(c.format, RecordingWriter);
        gCall.answer = 5;
        EXPECT_EQ(Save(c.format, &event), c.handed ? 1 : 0);
        EXPECT_EQ(gCall.calls, c.handed ? 1 : 0);
        EXPECT_EQ(gCall.event, c.handed ? &event : nullptr) << "the event passed through";
        gCall.answer = 0;
        EXPECT_EQ(Save(c.format, &event), 0) << "the writer failed";
        FennikDoc::registerWriter(c.format, nullptr);
        EXPECT_EQ(folder.Read("doc"), "old bytes");
    }
    EXPECT_EQ(Save(FennikDoc::kSaveWord97, &event), 0) << "taken away again";
}

}  // namespace
}  // namespace wordproc_testing
