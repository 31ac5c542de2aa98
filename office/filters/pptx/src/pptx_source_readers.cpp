// The reader of a whole source part: the presentation part with its id lists rebuilt from
// the output's relationships, a slide whose shapes and timing go through their own readers
// and come back in the order of the page's frames, a notes slide whose body takes the edited
// notes text.
#include "pptx/pptx_source_readers.h"

#include <algorithm>

#include "ooxml/xml_package.h"
#include "opc/utf8_text.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_org_writer.h"
#include "pptx/pptx_writer.h"
#include "pptx_source_readers_util.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace pptx_source {

namespace {

// Attribute values whose text may be any character: decoded and stored as UTF-16. Every
// value the parser gives is UTF-8, and the written part's values are kept as UTF-16 texts,
// so the others are decoded the same way (taking them as the engine's 8-bit code page
// would turn a Korean shape name into other characters).
bool CopyAttributes(CTqXmlElement* element, const TQ_XML_Parser_Callback_Info* info)
{
    for (const char** pair = info->element->attributes; pair != nullptr && pair[0] != nullptr; pair += 2) {
        if (pair[1] == nullptr || element->addAttributeNode(pair[0], FromUtf8(pair[1])) == nullptr) {
            return false;
        }
    }
    return true;
}

bool HoldsElements(const CTqXmlElement* element) { return element->childCount() > 0; }

bool OnlyWhiteSpace(const char* text)
{
    for (; *text != '\0'; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') {
            return false;
        }
    }
    return true;
}

}  // namespace

void AddCollectedText(CTqXmlElement* element, const char* text)
{
    if (element == nullptr || text == nullptr || text[0] == '\0') {
        return;
    }
    if (HoldsElements(element) && OnlyWhiteSpace(text)) {
        return;
    }
    element->addContent(FromUtf8(text));
}

void VisitFrameText(const CLineList* lines, const std::function<bool(const CCharSet&)>& each)
{
    if (lines == nullptr) {
        return;
    }
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNextInFrame(line)) {
        const bool lastLine = lines->getNextInFrame(line) == nullptr;
        const int count = line->getCharNum();
        for (int i = 0; i < count; ++i) {
            const CCharSet* c = line->getCharSet(i);
            if (c == nullptr || !c->isReadable() || c->isBulletLink() || c->isPageNumTimeDate() ||
                (lastLine && c->isCRLink())) {
                continue;
            }
            if (!each(*c)) {
                return;
            }
        }
    }
}

BString FrameText(const CLineList* lines)
{
    BString text;
    VisitFrameText(lines, [&text](const CCharSet& c) {
        text += BChar(c.code);
        return true;
    });
    return text;
}

}  // namespace pptx_source

using pptx_source::IsLocal;
using pptx_source::IsNamed;
using pptx_source::kBecameCurrent;

std::unique_ptr<CTqXmlElement> createElement(const TQ_XML_Parser_Callback_Info* info, CTqXmlWriter* writer)
{
    if (info == nullptr || info->element == nullptr || writer == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CTqXmlElement> element(writer->createElement(info->element->name, 0, 0));
    if (element == nullptr || !pptx_source::CopyAttributes(element.get(), info)) {
        return nullptr;
    }
    if (const char* text = info->element->text; text != nullptr && text[0] != '\0') {
        // Up to the first NUL: the parser's text is a C string.
        element->addContent(FromUtf8(text));
    }
    return element;
}

CPPTXLoader::CPPTXLoader() = default;

CPPTXLoader::~CPPTXLoader() = default;

void CPPTXLoader::setData(tagCallbackParam* param, CTqXmlWriter* xmlWriter, CPage* page)
{
    if (param != nullptr) {
        param->importer = this;
    }
    writer = xmlWriter;
    currentPage = page;
}

void CPPTXLoader::setRelationList(CXmlRelItemArray* list) { relations = list; }

CXmlRelItemArray* CPPTXLoader::relationList() const { return relations; }

void CPPTXLoader::setPackage(CTqXmlPackage* output) { package = output; }

void CPPTXLoader::setNotesMode(bool on) { notesMode = on; }

int32_t CPPTXLoader::largestShapeId() const { return largestId; }

CTqXmlElement* CPPTXLoader::shapeTree() const { return spTree; }

FennikDoc* CPPTXLoader::document() const
{
    return currentPage != nullptr && currentPage->m_pPageArray != nullptr ? currentPage->m_pPageArray->m_pDoc : nullptr;
}

int CPPTXLoader::fail(TQ_XML_Parser_Callback_Info* info)
{
    failure = true;
    if (info != nullptr) {
        info->flags |= kTqXmlSkip;
    }
    return 0;
}

int CPPTXLoader::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->handler = this;
    info->word2 = 0;
    if (failure) {
        return fail(info);
    }
    switch (info->word1) {
        case pptx_source::kVerbatim: return CopyElement(info);
        case pptx_source::kSlideList: return createSlideList(info);
        case pptx_source::kSlideMasterList: return createMasterSlideList(info);
        case pptx_source::kNotesMasterList: return createNoteMasterSlideList(info);
        case pptx_source::kHandoutMasterList: return createHandoutMasterList(info);
        case pptx_source::kEmbeddedFontList: return createEmbeddedFontLst(info);
        case pptx_source::kCustomDataList: return createCustDataLst(info);
        default: break;
    }
    const bool rootName =
        IsLocal(info, "sld") || IsLocal(info, "presentation") || (notesMode && IsLocal(info, "notes"));
    if (root == nullptr || (rootName && current == nullptr)) {
        // Whatever the part's first element, it is the root the part is written from.
        root = writer != nullptr ? writer->createElement(info->element->name, 1, 0) : nullptr;
        if (root == nullptr || !pptx_source::CopyAttributes(root, info)) {
            return fail(info);
        }
        current = root;
        info->word2 = kBecameCurrent;
        info->flags |= kTqXmlWantEnd;
        return 1;
    }
    if (IsLocal(info, "AlternateContent")) {
        // What stands in alternatives (a shape for readers of one version, another for the
        // rest) is no shape of the page: it is kept as the source has it.
        return StartList(info, pptx_source::kVerbatim);
    }
    if (currentPage != nullptr) {
        if (notesMode) {
            return IsLocal(info, "sp") ? StartShape(info, false) : CopyElement(info);
        }
        if (IsLocal(info, "sp") || IsLocal(info, "pic") || IsLocal(info, "cxnSp") || IsLocal(info, "graphicFrame")) {
            return StartShape(info, false);
        }
        if (IsLocal(info, "grpSp")) {
            return StartShape(info, true);
        }
        if (IsLocal(info, "timing")) {
            return StartTiming(info);
        }
    }
    static constexpr struct {
        const char* name;
        int32_t kind;
    } kLists[] = {
        {"sldMasterIdLst", pptx_source::kSlideMasterList},
        {"notesMasterIdLst", pptx_source::kNotesMasterList},
        {"sldIdLst", pptx_source::kSlideList},
        {"handoutMasterIdLst", pptx_source::kHandoutMasterList},
        {"embeddedFontLst", pptx_source::kEmbeddedFontList},
        {"custDataLst", pptx_source::kCustomDataList},
    };
    for (const auto& list : kLists) {
        if (IsLocal(info, list.name)) {
            return StartList(info, list.kind);
        }
    }
    return CopyElement(info);
}

int CPPTXLoader::CopyElement(TQ_XML_Parser_Callback_Info* info)
{
    std::unique_ptr<CTqXmlElement> element = createElement(info, writer);
    if (element == nullptr || current == nullptr) {
        return fail(info);
    }
    CTqXmlElement* copy = element.release();
    current->appendChild(copy);
    current = copy;
    // By its local name: a tree under another prefix would otherwise lose every shape.
    if (spTree == nullptr && IsLocal(info, "spTree")) {
        spTree = copy;
    }
    info->word2 = kBecameCurrent;
    info->flags |= kTqXmlWantEnd;
    return 1;
}

int CPPTXLoader::StartList(TQ_XML_Parser_Callback_Info* info, int32_t kind)
{
    if (CopyElement(info) == 0) {
        return 0;
    }
    info->word1 = kind;
    return 1;
}

int CPPTXLoader::StartShape(TQ_XML_Parser_Callback_Info* info, bool group)
{
    std::unique_ptr<CTqXmlElement> shapeRoot = createElement(info, writer);
    if (shapeRoot == nullptr) {
        return fail(info);
    }
    shapeReader = std::make_unique<CPPTXShapeLoader>(this, writer);
    shapeReader->setNotesMode(notesMode);
    shapeReader->setGroup(group);
    shapeReader->setData(std::move(shapeRoot), currentPage->m_nPageNum);
    info->handler = shapeReader.get();
    info->word1 = pptx_source::kShape;
    info->flags |= kTqXmlWantEnd;
    return 1;
}

int CPPTXLoader::StartTiming(TQ_XML_Parser_Callback_Info* info)
{
    std::unique_ptr<CTqXmlElement> timingRoot = createElement(info, writer);
    if (timingRoot == nullptr) {
        return fail(info);
    }
    timingReader = std::make_unique<CPPTXTimingLoader>(writer);
    timingReader->setData(std::move(timingRoot), &keptShapeIds);
    info->handler = timingReader.get();
    info->word1 = pptx_source::kTiming;
    info->flags |= kTqXmlWantEnd;
    return 1;
}

int CPPTXLoader::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (failure) {
        return 0;
    }
    if (info->word1 == pptx_source::kShape && shapeReader != nullptr && info->word2 != kBecameCurrent) {
        EndShape();
        return failure ? 0 : 1;
    }
    if (info->word1 == pptx_source::kTiming && timingReader != nullptr && info->word2 != kBecameCurrent) {
        std::unique_ptr<CPPTXTimingLoader> reader = std::move(timingReader);
        if (reader->failed()) {
            return fail(nullptr);
        }
        if (reader->keepsTiming() && current != nullptr) {
            current->appendChild(reader->takeTiming().release());
        }
        return 1;
    }
    if (IsNamed(info, "p:embeddedFontLst")) {
        embeddedFontsDone = true;
    }
    if (info->word2 != kBecameCurrent || current == nullptr) {
        return 1;
    }
    if (current == spTree) {
        AppendShapeSlots();
    }
    pptx_source::AddCollectedText(current, info->element->text);
    if (current != root && current->getParent() != nullptr) {
        current = current->getParent();
    }
    return 1;
}

void CPPTXLoader::AppendShapeSlots()
{
    // Extensions close the tree: the shapes go before them.
    int at = spTree->childCount();
    if (at > 0 && spTree->getChildElement(at - 1)->getName() == "p:extLst") {
        --at;
    }
    for (std::unique_ptr<CTqXmlElement>& shape : shapeSlots) {
        if (shape != nullptr && spTree->insertChild(shape.get(), at)) {
            shape.release();
            ++at;
        }
    }
    shapeSlots.clear();
}

void CPPTXLoader::FillShapeSlots()
{
    if (slotsFilled) {
        return;
    }
    slotsFilled = true;
    ForEachSlotFrame([this](const CFrame*) {
        shapeSlots.emplace_back();
        return true;
    });
}

void CPPTXLoader::ForEachSlotFrame(const std::function<bool(const CFrame*)>& each) const
{
    FennikDoc* doc = document();
    if (notesMode) {
        CFrameList* special = currentPage->m_pSpecialList;
        for (CFrame* frame = special != nullptr ? special->getFirst() : nullptr; frame != nullptr;
             frame = special->getNext(frame)) {
            if (frame->m_nType == CFrame::kSlideNotes && !each(frame)) {
                return;
            }
        }
        return;
    }
    if (doc == nullptr) {
        return;
    }
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        if (frame->pageNumber() == currentPage->m_nPageNum && !each(frame)) {
            return;
        }
    }
}

void CPPTXLoader::EndShape()
{
    std::unique_ptr<CPPTXShapeLoader> reader = std::move(shapeReader);
    if (reader->failed()) {
        fail(nullptr);
        return;
    }
    largestId = std::max(largestId, reader->largestIdRead());
    if (notesMode) {
        ++notesShapes;
    }
    if (!reader->placeable()) {
        return;
    }
    FillShapeSlots();
    const uint32_t id = static_cast<uint32_t>(reader->getShapeId());
    int position = -1;
    int index = 0;
    ForEachSlotFrame([&](const CFrame* frame) {
        if ((reader->getShapeId() > 0 && frame->m_nShapeId == id) ||
            (notesMode && frame->m_nType == CFrame::kSlideNotes)) {
            position = index;
            return false;
        }
        ++index;
        return true;
    });
    std::unique_ptr<CTqXmlElement> shape = reader->takeShape();
    if (position >= 0) {
        shapeSlots.insert(shapeSlots.begin() + position, std::move(shape));
    } else if (reader->isDiagram() || notesMode) {
        // A diagram the editor holds no frame for, and the shapes of notes without a notes
        // text, are kept after the shapes it knows.
        shapeSlots.push_back(std::move(shape));
    }
}

// At a list's first child, the entries of the rebuilt list: one for each output relationship
// of the list's kind, named as the source's first entry. The source's entries are not read.
int CPPTXLoader::BuildListOnce(TQ_XML_Parser_Callback_Info* info, bool& done, int32_t kind)
{
    info->flags |= kTqXmlSkip;
    if (done) {
        return 1;
    }
    done = true;
    return WriteListEntries(info, kind);
}

int CPPTXLoader::WriteListEntries(TQ_XML_Parser_Callback_Info* info, int32_t kind)
{
    uint32_t code = 0;
    switch (kind) {
        case pptx_source::kSlideList: code = CPptxWriter::kRelSlide; break;
        case pptx_source::kSlideMasterList: code = CPptxWriter::kRelSlideMaster; break;
        case pptx_source::kNotesMasterList: code = CPptxWriter::kRelNotesMaster; break;
        case pptx_source::kHandoutMasterList: code = CPptxWriter::kRelHandoutMaster; break;
        case pptx_source::kCustomDataList: code = CPptxWriter::kRelTags; break;
        default: return 1;
    }
    for (int i = 0; relations != nullptr && i < relations->count(); ++i) {
        const CXmlRelItem* item = relations->at(i);
        if (!pptx_relations::IsOfKind(item, code)) {
            continue;
        }
        CTqXmlElement* entry = writer->createElement(current, info->element->name, 1);
        if (entry == nullptr) {
            return fail(info);
        }
        if (kind == pptx_source::kSlideList) {
            entry->addAttributeNode("id", nextSlideId++, 10);
        } else if (kind == pptx_source::kSlideMasterList) {
            entry->addAttributeNodeUnsigned("id", nextMasterId, 10);
            nextMasterId += 2;
        }
        entry->addAttributeNode("r:id", item->id);
    }
    return 1;
}

int CPPTXLoader::createSlideList(TQ_XML_Parser_Callback_Info* info)
{
    return BuildListOnce(info, slideListDone, pptx_source::kSlideList);
}

int CPPTXLoader::createMasterSlideList(TQ_XML_Parser_Callback_Info* info)
{
    return BuildListOnce(info, masterListDone, pptx_source::kSlideMasterList);
}

int CPPTXLoader::createNoteMasterSlideList(TQ_XML_Parser_Callback_Info* info)
{
    return BuildListOnce(info, notesMasterListDone, pptx_source::kNotesMasterList);
}

int CPPTXLoader::createHandoutMasterList(TQ_XML_Parser_Callback_Info* info)
{
    return BuildListOnce(info, handoutMasterListDone, pptx_source::kHandoutMasterList);
}

int CPPTXLoader::createCustDataLst(TQ_XML_Parser_Callback_Info* info)
{
    return BuildListOnce(info, customDataDone, pptx_source::kCustomDataList);
}

// Each embedded font keeps its "p:font"; its style references take the font relationships
// in list order, one each, so that every font's references stay on that font's parts.
int CPPTXLoader::createEmbeddedFontLst(TQ_XML_Parser_Callback_Info* info)
{
    if (embeddedFontsDone) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    if (IsNamed(info, "p:embeddedFont")) {
        CTqXmlElement* font = writer->createElement(current, info->element->name, 0);
        if (font == nullptr) {
            return fail(info);
        }
        current = font;
        info->word2 = kBecameCurrent;
        info->flags |= kTqXmlWantEnd;
        return 1;
    }
    info->flags |= kTqXmlSkip;
    if (IsNamed(info, "p:font")) {
        std::unique_ptr<CTqXmlElement> copy = createElement(info, writer);
        if (copy == nullptr) {
            return fail(info);
        }
        current->appendChild(copy.release());
        return 1;
    }
    const int count = relations != nullptr ? relations->count() : 0;
    while (nextFontRelation < count &&
           !pptx_relations::IsOfKind(relations->at(nextFontRelation), CPptxWriter::kRelFont)) {
        ++nextFontRelation;
    }
    if (nextFontRelation >= count) {
        return 1;
    }
    CTqXmlElement* reference = writer->createElement(current, info->element->name, 1);
    if (reference == nullptr) {
        return fail(info);
    }
    reference->addAttributeNode("r:id", relations->at(nextFontRelation++)->id);
    return 1;
}
