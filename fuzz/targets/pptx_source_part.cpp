// The readers of an opened package's parts as the PPTX re-writer drives them: the bytes
// after the first (which picks a slide, a notes slide or the presentation part) re-read
// against an edited page whose frames stand for the shapes of ids 2 to 8, each with
// another edit (kept, moved, retyped, restyled, made anew, a new paragraph attribute, made
// in the editor), and the output relationships of every list kind; the part it becomes is
// written into memory. A block left in the engine's pool aborts.
#include <climits>
#include <cstdint>

#include "ebase/brect.h"
#include "fonts/bdatastream.h"
#include "harness.h"
#include "model/kdw_stream.h"
#include "ooxml/xml_package.h"
#include "opc/xml_glue.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_source_readers.h"
#include "pptx/pptx_writer.h"
#include "support/word_document.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace {

constexpr int kPptxDocument = 20;

// A text box of the page standing for the shape of that id, holding "typed" and a second
// paragraph, with the edit marks.
void AddFrame(FennikDoc& doc, CPage* page, uint32_t shapeId, uint32_t marks)
{
    auto* frame = new CFrame();
    frame->m_nType = CFrame::kTextBox;
    frame->m_pContent = frame->newElementByType(CFrame::kTextBox);
    doc.assignFrameId(frame);
    doc.frameList.insertAtTail(frame);
    frame->m_pPage = page;
    frame->m_nPageNum = page->m_nPageNum;
    frame->m_rcFrame = BRect(1440, 720, 4320, 2160);
    frame->m_nShapeId = shapeId;
    frame->m_flags2 |= marks;
    for (const char16_t* text : {u"typed", u"more"}) {
        auto* line = new CLine();
        for (const char16_t* c = text; *c != 0; ++c) {
            line->charSets()->Add(CCharSet(static_cast<uint16_t>(*c), 0, 0, 0));
        }
        line->charSets()->Add(CCharSet(10, 0, 0, 0));
        line->setStatus(CLine::kParaPosition, 3);
        frame->lineList()->insertAtTail(line);
    }
}

}  // namespace

int FuzzPptxSourcePart(const uint8_t* data, size_t size)
{
    if (size < 1 || size > INT_MAX) {
        return 0;
    }
    const int mode = data[0] % 3;  // 0 a slide, 1 a notes slide, 2 the presentation part
    fuzz_word::ReadIntoNewDocument(kPptxDocument, [&](FennikDoc& doc) {
        CPage* page = doc.getEditingPage(1);
        if (page == nullptr) {
            return;
        }
        const uint32_t marks[] = {0,
                                  CFrame::kModifiedSize,
                                  CFrame::kModifiedText,
                                  CFrame::kModifiedTextAttribute,
                                  CFrame::kModifiedAttribute,
                                  CFrame::kModifiedParaAttribute | CFrame::kModifiedText,
                                  CFrame::kNewFrame};
        for (uint32_t i = 0; i < sizeof(marks) / sizeof(marks[0]); ++i) {
            AddFrame(doc, page, i + 2, marks[i]);
        }
        CXmlRelItemArray list(BString::fromLatin1("ppt/slides/_rels/slide1.xml.rels"));
        for (uint32_t kind :
             {CPptxWriter::kRelSlideMaster, CPptxWriter::kRelNotesMaster, CPptxWriter::kRelHandoutMaster,
              CPptxWriter::kRelFont, CPptxWriter::kRelTags, CPptxWriter::kRelSlide, CPptxWriter::kRelSlide}) {
            list.add()->kind = kind;
        }
        BDataStream out;
        CTqXmlWriter writer;
        writer.setDataStream(&out);
        CPPTXLoader loader;
        tagCallbackParam param{nullptr, 0, 0};
        loader.setData(&param, &writer, mode == 2 ? nullptr : page);
        loader.setRelationList(&list);
        loader.setNotesMode(mode == 1);
        TQ_XML_Parser_User_Data parse;
        Initialize_XmlParser(&parse);
        KDWMemStream stream(reinterpret_cast<char*>(const_cast<uint8_t*>(data + 1)), static_cast<uint32_t>(size - 1));
        ParseXMLInfo(&stream, &param, &parse);
        Finalize_XmlParser(&parse);
        if (!loader.failed()) {
            writer.saveXmlData();
        }
    });
    return 0;
}
