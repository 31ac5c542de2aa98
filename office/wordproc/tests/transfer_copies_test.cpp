// Transfer copies: what copied text refers to comes along (anchored frames, field records)
// renumbered for a copy inside the document and kept for one that leaves it.
#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"

#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class TransferCopies : public FaceDocument {
protected:
    void SetUp() override
    {
        FaceDocument::SetUp();
        att_ = Att(u"Times New Roman", 240);
    }
    // A line list of one line, waiting for layout so that its entries are looked at.
    CLineList* Lines(const std::vector<CCharSet>& entries)
    {
        auto* list = new CLineList();
        auto* line = new CLine();
        for (const CCharSet& c : entries) {
            line->charSets()->Add(c);
        }
        line->setStatus(CLine::kDirty, 1);
        list->insertAtTail(line);
        return list;
    }
    CFrame* TextBox(const std::vector<CCharSet>& entries)
    {
        auto* box = new CFrame();
        box->m_nType = CFrame::kTextBox;
        box->m_pPage = doc->getEditingPage(1);
        doc->assignFrameId(box);
        CLineList* lines = Lines(entries);
        lines->m_pFrame = box;
        box->m_pContent = lines;
        return box;
    }
    CCharSet Text(char16_t c) const { return CCharSet(c, att_, CCharSet::kText, 0); }
    static std::vector<CCharSet> EntriesOf(CLineList* list)
    {
        std::vector<CCharSet> out;
        for (int i = 0; i < list->getFirst()->getCharNum(); ++i) {
            out.push_back(*list->getFirst()->getCharSet(i));
        }
        return out;
    }
    uint16_t att_ = 0;
};

TEST_F(TransferCopies, AFrameCopiedInsideTheDocumentTakesANewIdAndNoBookmark)
{
    CBookMark* mark = doc->bookmarkArray.addItem(BString("m"), CLocation(), CLocation());
    const auto id = static_cast<uint16_t>(mark->id);
    CFrame* box =
        TextBox({CCharSet(id, att_, CCharSet::kBookmark, 1), Text('a'), CCharSet(id, att_, CCharSet::kBookmark, 2)});
    box->getLineList()->getFirst()->setStatus(CLine::kBookmarks, 1);

    CFrame* inside = CTextProc::copyFrame(doc, box, nullptr);
    ASSERT_NE(inside, nullptr);
    EXPECT_NE(inside->m_nID, box->m_nID);
    ASSERT_EQ(EntriesOf(inside->getLineList()).size(), 1u) << "the bookmark's marks are gone";
    EXPECT_EQ(inside->getLineList()->m_pFrame, inside);

    CDataTransfer clipboard;
    clipboard.kind = 2;
    clipboard.inDocument = 0;
    CFrame* out = CTextProc::copyFrame(doc, box, &clipboard);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_nID, box->m_nID) << "a copy that leaves keeps its id";
    EXPECT_EQ(EntriesOf(out->getLineList()).size(), 3u) << "and its bookmark";
    EXPECT_EQ(EntriesOf(box->getLineList()).size(), 3u) << "the source is untouched";
    delete inside;
    delete out;
    delete box;
}

TEST_F(TransferCopies, ACopiedFieldGetsItsOwnRecordOrGoesToTheHolder)
{
    CField* field = CFieldArray::newFieldByType(CField::kHyperlink);
    const int id = doc->fieldArray.insertField(field, 0);
    ASSERT_GE(id, 0);
    const auto code = static_cast<uint16_t>(id);
    CLineList* source =
        Lines({CCharSet(code, att_, CCharSet::kField, 1), Text('x'), CCharSet(code, att_, CCharSet::kField, 2)});
    const uint32_t before = doc->fieldArray.count();

    CLineList* copy = CTextProc::copyLineList(doc, source, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(doc->fieldArray.count(), before + 1) << "a second record";
    const std::vector<CCharSet> entries = EntriesOf(copy);
    EXPECT_NE(entries[0].code, code);
    EXPECT_EQ(entries[2].code, entries[0].code) << "the end refers to the new record";
    EXPECT_NE(doc->fieldArray.getField(entries[0].code), nullptr);

    CFieldArray holder;
    const uint32_t held = holder.count();
    CDataTransfer clipboard;
    clipboard.kind = 2;
    clipboard.inDocument = 0;
    clipboard.fieldHolder = &holder;
    CLineList* out = CTextProc::copyLineList(doc, source, &clipboard);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(holder.count(), held + 1);
    EXPECT_EQ(doc->fieldArray.count(), before + 1) << "the document's table is unchanged";
    EXPECT_EQ(EntriesOf(out)[0].code, code) << "the entry keeps its code";
    delete copy;
    delete out;
    delete source;
}

TEST_F(TransferCopies, AnAnchoredFrameIsCopiedWithItsLine)
{
    CFrame* box = TextBox({Text('b')});
    doc->frameList.insertAtTail(box);
    auto* table = new CFrame();
    table->m_nType = CFrame::kTable;
    table->m_pPage = doc->getEditingPage(1);
    doc->assignFrameId(table);
    doc->frameList.insertAtTail(table);
    CLineList* source = Lines({CCharSet(box->anchorId(), att_, CCharSet::kAnchor, 0), Text('y'),
                               CCharSet(table->anchorId(), att_, CCharSet::kAnchor, 0)});

    CFrameList received;
    CDataTransfer transfer;
    transfer.frameList = &received;
    CLineList* copy = CTextProc::copyLineList(doc, source, &transfer);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(received.getFirst(), received.getLast()) << "one frame received";
    CFrame* twin = received.getFirst();
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin->m_nID, box->m_nID);
    const std::vector<CCharSet> entries = EntriesOf(copy);
    EXPECT_EQ(entries[0].code, twin->anchorId()) << "the entry refers to the copy";
    EXPECT_FALSE(entries[2].isAnchorLink()) << "a table cannot be copied here";
    EXPECT_EQ(entries[2].code, 32) << "so its anchor becomes a space";

    // Without a receiving list the copy joins the document.
    CLineList* joined = CTextProc::copyLineList(doc, source, nullptr);
    ASSERT_NE(joined, nullptr);
    const CCharSet anchor = EntriesOf(joined)[0];
    ASSERT_NE(anchor.getFrame(doc), nullptr);
    EXPECT_NE(anchor.getFrame(doc), box);
    delete copy;
    delete joined;
    delete source;
}

TEST_F(TransferCopies, ALeadingBulletIsReportedToACopyThatLeaves)
{
    CLineList* source = Lines({CCharSet(0x2022, att_, CCharSet::kText, 0x8), Text('z')});
    for (const uint8_t inDocument : {1, 0}) {
        CDataTransfer transfer;
        transfer.kind = CDataTransfer::kCopiedText;
        transfer.inDocument = inDocument;
        CLineList* copy = CTextProc::copyLineList(doc, source, &transfer);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(transfer.bulletFlag, inDocument == 0 ? 1 : 0) << int(inDocument);
        delete copy;
    }
    delete source;
}

TEST_F(TransferCopies, ACopyThatFailsLeavesNothingBehind)
{
    CLineList* source = nullptr;
    CLineList* copy = nullptr;
    uint16_t code = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        CFrame* box = TextBox({Text('b')});
        doc->frameList.insertAtTail(box);
        code = static_cast<uint16_t>(doc->fieldArray.insertField(CFieldArray::newFieldByType(CField::kHyperlink), 0));
        source =
            Lines({CCharSet(box->anchorId(), att_, CCharSet::kAnchor, 0), CCharSet(code, att_, CCharSet::kField, 1),
                   Text('x'), CCharSet(code, att_, CCharSet::kField, 2)});
    };
    sweep.operation = [&] { copy = CTextProc::copyLineList(doc, source, nullptr); };
    sweep.check = [&] {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        const int frames = doc->frameList.count();
        const uint32_t fields = doc->fieldArray.count();
        if (copy == nullptr) {
            EXPECT_EQ(frames, 1) << "no copied frame stays in the document";
            EXPECT_EQ(fields, 2u) << "no copied field stays in the table";
        } else {
            EXPECT_EQ(frames, 2);
            EXPECT_EQ(fields, 3u);
            EXPECT_NE(EntriesOf(copy)[1].code, code);
        }
    };
    sweep.release = [&] {
        delete copy;
        delete source;
        copy = nullptr;
        source = nullptr;
        doc->frameList.removeAll();
        doc->fieldArray.init();
    };
    sweep.release();
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

}  // namespace
}  // namespace wordproc_testing
