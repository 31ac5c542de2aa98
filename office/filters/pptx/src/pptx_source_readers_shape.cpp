// The reader of one shape of an edited slide or notes slide: the source shape copied, its
// edits applied (a new place, a new text in its first run, a restyled text body, shape or
// table made by the slide creator), or nothing when the editor deleted it.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ooxml/dml_text_records.h"
#include "ooxml/dml_writer.h"
#include "opc/utf8_text.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_slide_creater.h"
#include "pptx/pptx_source_readers.h"
#include "pptx_source_readers_util.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

using pptx_source::IsLocal;
using pptx_source::IsNamed;
using pptx_source::kBecameCurrent;

namespace {

constexpr int64_t kEmuPerTwip = 914400 / 1440;

// A shape id as the source gives it; 0 for none or one out of range.
int32_t ShapeIdOf(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && value > 0 && value <= INT32_MAX ? static_cast<int32_t>(value) : 0;
}

bool NameIs(const CTqXmlElement* element, const char* name) { return element != nullptr && element->getName() == name; }

BString NumberText(int64_t value) { return BString::fromLatin1(std::to_string(value).c_str()); }

}  // namespace

CPPTXShapeLoader::CPPTXShapeLoader(CPPTXLoader* owner, CTqXmlWriter* xmlWriter) : loader(owner), writer(xmlWriter) {}

CPPTXShapeLoader::~CPPTXShapeLoader() = default;

void CPPTXShapeLoader::setData(std::unique_ptr<CTqXmlElement> shapeRoot, int page)
{
    root = std::move(shapeRoot);
    current = root.get();
    pageNumber = page;
    graphicFrame = NameIs(root.get(), "p:graphicFrame");
}

int CPPTXShapeLoader::Fail(TQ_XML_Parser_Callback_Info* info)
{
    failure = true;
    if (info != nullptr) {
        info->flags |= kTqXmlSkip;
    }
    return 0;
}

bool CPPTXShapeLoader::TextEdited() const
{
    // A notes text typed where the slide had none is the frame's text as much as an edit. A
    // group's members are copied as they stand: the group's frame holds no text of theirs.
    return matched != nullptr && !group && (matched->isModifiedText() || (notesMode && matched->isNewFrame()));
}

int CPPTXShapeLoader::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->handler = this;
    info->word2 = 0;
    if (failure) {
        return Fail(info);
    }
    if (IsLocal(info, "cNvPr")) {
        largestId = std::max(largestId, ShapeIdOf(TqXmlAttribute(info, "id")));
    }
    if (IsNamed(info, "dgm:relIds")) {
        diagram = true;
    }
    if (notesMode) {
        return StartNotesElement(info);
    }
    const bool dropped = !groupIdPending && !frameFound && !graphicFrame;
    if (shapeRegenerated || dropped) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    if (graphicRegenerated) {
        // Read for the table style id only; texts still come to the end callback.
        return 1;
    }
    if (IsNamed(info, "a:r") && textWritten && TextEdited()) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    if (groupIdPending && IsLocal(info, "cNvPr")) {
        return StartNonVisual(info);
    }
    if ((IsLocal(info, "off") || IsLocal(info, "ext")) && !group && matched != nullptr && matched->isModifiedSize() &&
        std::strcmp(pptx_source::LocalName(Utf8Of(current->getName()).c_str()), "xfrm") == 0) {
        return StartPlacement(info);
    }
    if (IsLocal(info, "txBody") && matched != nullptr && !group) {
        return StartTextBody(info);
    }
    if (IsNamed(info, "a:graphic") && matched != nullptr && !group && matched->m_nType == CFrame::kTable &&
        matched->isModifiedFrame()) {
        graphicRegenerated = true;
        info->flags |= kTqXmlWantEnd;
        return 1;
    }
    return CopyElement(info);
}

// A notes slide's shapes always stand; only the body's text is the edited notes text.
int CPPTXShapeLoader::StartNotesElement(TQ_XML_Parser_Callback_Info* info)
{
    frameFound = true;
    if (IsNamed(info, "a:r") && textWritten && TextEdited()) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    if (IsLocal(info, "ph") && loader->page() != nullptr) {
        const char* type = TqXmlAttribute(info, "type");
        if (type != nullptr && std::strcmp(type, "body") == 0) {
            matched = loader->page()->getPPTNoteFrame();
        }
    }
    return CopyElement(info);
}

int CPPTXShapeLoader::StartNonVisual(TQ_XML_Parser_Callback_Info* info)
{
    groupIdPending = false;
    shapeId = ShapeIdOf(TqXmlAttribute(info, "id"));
    const char* shown = TqXmlAttribute(info, "hidden");
    hidden = shown != nullptr && (std::strcmp(shown, "1") == 0 || std::strcmp(shown, "true") == 0);
    if (const char* text = TqXmlAttribute(info, "name"); text != nullptr) {
        name = FromUtf8(text);
    }
    matched = isCurrentSaveFrame();
    frameFound = matched != nullptr;
    if (!frameFound) {
        // A graphic frame is read on (a diagram stands without a frame): it keeps its
        // properties; any other shape is gone.
        if (graphicFrame) {
            return CopyElement(info);
        }
        info->flags |= kTqXmlSkip;
        return 1;
    }
    if (CopyElement(info) == 0) {
        return 0;
    }
    if (!group && matched->isModifiedAttribute() && RegenerateShape() == 0) {
        return 0;
    }
    loader->keptIds().push_back(shapeId);
    return 1;
}

CFrame* CPPTXShapeLoader::isCurrentSaveFrame()
{
    FennikDoc* doc = loader->document();
    if (doc == nullptr || shapeId <= 0) {
        return nullptr;
    }
    const uint32_t id = static_cast<uint32_t>(shapeId);
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        if (frame->pageNumber() == pageNumber && frame->m_nShapeId == id) {
            return frame;
        }
    }
    return nullptr;
}

std::unique_ptr<CPPTXSlideCreater> CPPTXShapeLoader::MakeCreator() const
{
    FennikDoc* doc = loader->document();
    if (doc == nullptr) {
        return nullptr;
    }
    auto creator = std::make_unique<CPPTXSlideCreater>(*doc, writer);
    creator->setRelationList(loader->relationList());
    creator->setPackage(loader->outputPackage());
    if (loader->mediaNameTaken()) {
        creator->setMediaNameTaken(loader->mediaNameTaken());
    }
    creator->setPage(loader->page());
    // A frame read from the file keeps its own id (what the timing names it by); what it
    // holds besides takes ids past the part's.
    creator->setShapeCounter(std::max(loader->largestShapeId(), largestId));
    return creator;
}

// The shape made anew from its frame, in place of the source's: the creator writes it
// under the copied root, from which it is taken to stand alone. A frame the creator writes
// nothing for, or cannot write, keeps the source shape as it was.
int CPPTXShapeLoader::RegenerateShape()
{
    std::unique_ptr<CPPTXSlideCreater> creator = MakeCreator();
    if (creator == nullptr) {
        return 1;
    }
    const int before = root->childCount();
    const int converted = creator->convertFrame(root.get(), matched, 1);
    if (converted == 0 || root->childCount() <= before) {
        while (root->childCount() > before) {
            root->takeChild(root->childCount() - 1);
        }
        return 1;
    }
    std::unique_ptr<CTqXmlElement> made = root->takeChild(root->childCount() - 1);
    sourceRoot = std::move(root);
    root = std::move(made);
    shapeRegenerated = true;
    textWritten = true;
    return 1;
}

int CPPTXShapeLoader::StartPlacement(TQ_XML_Parser_Callback_Info* info)
{
    info->flags |= kTqXmlSkip;
    CTqXmlElement* placement = writer->createElement(current, info->element->name, 1);
    if (placement == nullptr) {
        return Fail(info);
    }
    const BRect& rect = matched->m_rcFrame;
    if (IsLocal(info, "off")) {
        placement->addAttributeNode("x", NumberText(rect.left * kEmuPerTwip));
        placement->addAttributeNode("y", NumberText(rect.top * kEmuPerTwip));
    } else {
        placement->addAttributeNode("cx", NumberText((static_cast<int64_t>(rect.right) - rect.left) * kEmuPerTwip));
        placement->addAttributeNode("cy", NumberText((static_cast<int64_t>(rect.bottom) - rect.top) * kEmuPerTwip));
    }
    return 1;
}

int CPPTXShapeLoader::StartTextBody(TQ_XML_Parser_Callback_Info* info)
{
    const bool restyled = matched->isModifiedParaAttribute() || matched->isModifiedTextAttribute();
    if (!restyled && !(matched->isModifiedText() && TextNeedsBody())) {
        return CopyElement(info);
    }
    // The source's body is replaced whole: nothing of it is read.
    info->flags |= kTqXmlSkip;
    textRegenerated = true;
    const int written = WriteTextBody();
    textRegenerated = false;
    textWritten = true;
    return written;
}

// The edited text fits the source's first run only when it is one paragraph of one format:
// a second format, a second paragraph or a line break needs paragraphs and runs of its own.
bool CPPTXShapeLoader::TextNeedsBody() const
{
    bool needsBody = false;
    bool first = true;
    uint16_t firstAttr = 0;
    pptx_source::VisitFrameText(matched->getLineList(), [&](const CCharSet& c) {
        if (first) {
            firstAttr = c.attrId;
            first = false;
        }
        needsBody = c.attrId != firstAttr || c.isCROrSoftEnterLink();
        return !needsBody;
    });
    return needsBody;
}

int CPPTXShapeLoader::WriteTextBody()
{
    std::unique_ptr<CPPTXSlideCreater> creator = MakeCreator();
    std::unique_ptr<CTqDMLTextBody> body = creator != nullptr ? creator->setDMLTextBody(matched) : nullptr;
    if (body == nullptr) {
        return Fail(nullptr);
    }
    CTqDMLWriter dml;
    dml.setXmlWriter(writer);
    dml.setPackage(loader->outputPackage());
    dml.documentKind = CTqDMLWriter::kPresentation;
    return dml.writeShapeTextBody(current, body.get()) != 0 ? 1 : Fail(nullptr);
}

int CPPTXShapeLoader::EndGraphic()
{
    graphicRegenerated = false;
    std::unique_ptr<CPPTXSlideCreater> creator = MakeCreator();
    if (creator == nullptr) {
        return Fail(nullptr);
    }
    creator->setTableStyleId(std::move(tableStyleId));
    tableStyleId.clear();
    std::unique_ptr<CTqDMLGraphic> graphic = creator->setDMLGraphic(matched);
    if (graphic == nullptr) {
        return Fail(nullptr);
    }
    CTqDMLWriter dml;
    dml.setXmlWriter(writer);
    dml.setPackage(loader->outputPackage());
    dml.documentKind = CTqDMLWriter::kPresentation;
    return dml.writeGraphic(current, graphic.get()) != 0 ? 1 : Fail(nullptr);
}

int CPPTXShapeLoader::CopyElement(TQ_XML_Parser_Callback_Info* info)
{
    std::unique_ptr<CTqXmlElement> element = createElement(info, writer);
    if (element == nullptr || current == nullptr) {
        return Fail(info);
    }
    CTqXmlElement* copy = element.release();
    current->appendChild(copy);
    current = copy;
    info->word2 = kBecameCurrent;
    info->flags |= kTqXmlWantEnd;
    return 1;
}

int CPPTXShapeLoader::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (failure) {
        return 0;
    }
    if (graphicRegenerated) {
        if (IsNamed(info, "a:tableStyleId") && info->element->text != nullptr) {
            tableStyleId = info->element->text;
        }
        return IsNamed(info, "a:graphic") ? EndGraphic() : 1;
    }
    if (info->word2 != kBecameCurrent || current == nullptr) {
        return 1;
    }
    int result = 1;
    if (IsNamed(info, "a:t")) {
        result = EndText(info);
    } else {
        pptx_source::AddCollectedText(current, info->element->text);
        if (IsNamed(info, "a:p")) {
            result = EndParagraph();
        }
    }
    ReturnToParent();
    return result;
}

// The text of a run takes the edited frame's whole text, once; a field's text ("a:t" of an
// "a:fld") is the field's own and stays.
int CPPTXShapeLoader::EndText(TQ_XML_Parser_Callback_Info* info)
{
    const bool inRun = NameIs(current->getParent(), "a:r");
    if (inRun && TextEdited()) {
        saveText(current, matched->getLineList());
    } else {
        pptx_source::AddCollectedText(current, info->element->text);
    }
    if (inRun) {
        textWritten = true;
    }
    return 1;
}

int CPPTXShapeLoader::EndParagraph()
{
    if (textWritten || !TextEdited() || matched->m_nType == CFrame::kTable) {
        return 1;
    }
    return createTextData(current);
}

int CPPTXShapeLoader::saveText(CTqXmlElement* text, CLineList* lines)
{
    text->setContent(pptx_source::FrameText(lines));
    textWritten = true;
    return 1;
}

int CPPTXShapeLoader::createTextData(CTqXmlElement* paragraph)
{
    const BString text = pptx_source::FrameText(matched->getLineList());
    if (text.isEmpty()) {
        return 1;
    }
    auto run = std::make_unique<CTqXmlElement>("a:r");
    CTqXmlElement* content = writer->createElement(run.get(), "a:t", 0);
    if (content == nullptr) {
        return Fail(nullptr);
    }
    content->setContent(text);
    const int last = paragraph->childCount() - 1;
    if (last >= 0 && NameIs(paragraph->getChildElement(last), "a:endParaRPr")) {
        paragraph->insertChild(run.release(), last);
    } else {
        paragraph->appendChild(run.release());
    }
    textWritten = true;
    return 1;
}

void CPPTXShapeLoader::ReturnToParent()
{
    if (current != root.get() && current != sourceRoot.get() && current->getParent() != nullptr) {
        current = current->getParent();
    }
}
