// A typed document with objects anchored in its text: text boxes, tables whose cells hold
// text, and shapes, each standing in the text as one anchor character.
#pragma once

#include <string>
#include <vector>

#include "table_cells.h"
#include "typing_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table_proc.h"

namespace wordproc_testing {

class ObjectText : public Typing {
protected:
    // The frame stands in the text as a character at `index` of `line`.
    void Anchor(CLine* line, int index, CFrame* frame)
    {
        frame->m_flags[1] = 1;  // stands in the text as a character
        frame->m_pAnchorLine = line;
        frame->m_nAnchorPos = static_cast<uint16_t>(index);
        line->charSets()->InsertAt(static_cast<uint32_t>(index),
                                   CCharSet(frame->anchorId(), att, CCharSet::kAnchor, 0));
        line->setStatus(CLine::kAnchors, 1);
    }
    CFrame* NewFrame(uint8_t type)
    {
        auto* frame = new CFrame();
        frame->m_nType = type;
        return Listed(frame);
    }
    // A picture frame at `index` of `line`: in the line, or floating from its anchor there.
    void AnchorPicture(CLine* line, int index, bool inLine)
    {
        auto* picture = new CImageObject();
        picture->m_rcFrame = BRect(2000, 2000, 2600, 2400);
        Anchor(line, index, Listed(picture));
        picture->m_flags[1] = static_cast<uint8_t>(CImageObject::kPictureFrameBit | (inLine ? 1 : 0));
        ASSERT_TRUE(picture->isPictureFrame());
        ASSERT_EQ(picture->isInline(), inLine);
    }
    CFrame* Listed(CFrame* frame)
    {
        frame->m_pPage = doc->getEditingPage(1);
        doc->assignFrameId(frame);
        doc->frameList.insertAtTail(frame);
        return frame;
    }
    // A text box holding one paragraph per text.
    CFrame* TextBox(const std::vector<std::u16string>& paragraphs)
    {
        CFrame* box = NewFrame(CFrame::kTextBox);
        auto* lines = new CLineList();
        lines->m_pFrame = box;
        box->m_pContent = lines;
        for (const std::u16string& p : paragraphs) {
            auto* line = new CLine();
            for (const char16_t c : p) {
                line->charSets()->Add(CCharSet(c, att, 0, 0));
            }
            line->charSets()->Add(CCharSet(10, att, 0, 0));
            lines->insertAtTail(line);
        }
        return box;
    }
    // A table whose cells hold the texts, row by row.
    CFrame* Table(int rows, int columns, const std::vector<std::u16string>& texts)
    {
        int error = 0;
        CFrame* frame = CTableProc::createAnchoredTableFrame(doc, doc->getEditingPage(1), nullptr, 1,
                                                             BRect(1000, 1000, 1000 + columns * 500, 1000 + rows * 300),
                                                             rows, columns, 0, false, error);
        EXPECT_NE(frame, nullptr);
        doc->frameList.insertAtTail(frame);
        auto* table = static_cast<CBTable*>(frame->m_pContent);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                table_testing::WriteText(table_testing::At(table, r, c), texts[static_cast<size_t>(r * columns + c)]);
            }
        }
        return frame;
    }
    // Paragraph "x<box><table>y<shape>z<picture>u<picture>v": a text box, a table, a shape,
    // an in-line and a floating picture, each anchored in the text.
    void WithObjects()
    {
        Start({u"xyzuv"});
        CLine* line = doc->getFirstLine();
        AnchorPicture(line, 4, false);
        AnchorPicture(line, 3, true);
        Anchor(line, 2, NewFrame(CFrame::kRect));
        Anchor(line, 1, Table(2, 2, {u"A1", u"B1", u"A2", u"B2"}));
        Anchor(line, 1, TextBox({u"in", u"box"}));
    }
};

}  // namespace wordproc_testing
