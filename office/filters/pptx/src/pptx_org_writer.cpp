// The re-writer over the source package: the save's sequence, and the relationship and
// content-type parts it writes anew.
#include "pptx/pptx_org_writer.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <strings.h>
#include <utility>

#include "ooxml/xml_loader.h"
#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "opc/xml_glue.h"
#include "pptx/pptx_slide_creater.h"
#include "pptx/pptx_source_readers.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/save_files.h"

namespace pptx_org {

constexpr int32_t kNoMemory = -1;
// The progress the conversion adds once done.
constexpr int kConvertedProgress = 5;
constexpr int kStepProgress = 1;

constexpr char kSlideType[] = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
constexpr char kNotesSlideType[] = "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml";

// The name after the first "/" (a slide list's "../notesSlides/n.xml" as the presentation
// names it), and after the last (a media file's name).
BString AfterFirstSlash(const BString& target)
{
    const std::string text = target.latin1() != nullptr ? target.latin1() : "";
    const size_t slash = text.find('/');
    return BString::fromLatin1((slash == std::string::npos ? text : text.substr(slash + 1)).c_str());
}

// Something on the slide changed since it was opened: a frame's marks, or a frame deleted.
bool SlideChanged(const CPage& page) { return page.isFrameModified() || page.m_bSlideChanged != 0; }

// The first run of digits in the text as a number; 0 when none.
int FirstNumberIn(const BString& text)
{
    const char* at = text.latin1();
    while (at != nullptr && *at != '\0' && (*at < '0' || *at > '9')) {
        ++at;
    }
    int number = 0;
    for (; at != nullptr && *at >= '0' && *at <= '9' && number < 100000000; ++at) {
        number = number * 10 + (*at - '0');
    }
    return number;
}

std::string AfterLastSlash(const std::string& text)
{
    const size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace pptx_org

namespace pptx_relations {

constexpr char kOfficeRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The relationship type URI a code stands for; empty for a code of none.
std::string TypeOfKind(uint32_t kind)
{
    switch (kind) {
        case CPptxWriter::kRelCustomXml: return std::string(kOfficeRelationships) + "customXml";
        case CPptxWriter::kRelTheme: return std::string(kOfficeRelationships) + "theme";
        case CPptxWriter::kRelPresProps: return std::string(kOfficeRelationships) + "presProps";
        case CPptxWriter::kRelTableStyles: return std::string(kOfficeRelationships) + "tableStyles";
        case CPptxWriter::kRelViewProps: return std::string(kOfficeRelationships) + "viewProps";
        case CPptxWriter::kRelFont: return std::string(kOfficeRelationships) + "font";
        case CPptxWriter::kRelHandoutMaster: return std::string(kOfficeRelationships) + "handoutMaster";
        case CPptxWriter::kRelNotesMaster: return std::string(kOfficeRelationships) + "notesMaster";
        case CPptxWriter::kRelNotesSlide: return std::string(kOfficeRelationships) + "notesSlide";
        case CPptxWriter::kRelSlideMaster: return std::string(kOfficeRelationships) + "slideMaster";
        case CPptxWriter::kRelSlide: return std::string(kOfficeRelationships) + "slide";
        case CPptxWriter::kRelSlideLayout: return std::string(kOfficeRelationships) + "slideLayout";
        case CPptxWriter::kRelImage: return std::string(kOfficeRelationships) + "image";
        case CPptxWriter::kRelTags: return std::string(kOfficeRelationships) + "tags";
        default: return std::string();
    }
}

// Whether the item is of the code, or carries the type URI that code stands for.
bool IsOfKind(const CXmlRelItem* item, uint32_t kind)
{
    if (item == nullptr) {
        return false;
    }
    if (item->kind == kind) {
        return true;
    }
    const char* type = item->type != nullptr ? item->type->latin1() : nullptr;
    return type != nullptr && TypeOfKind(kind) == type;
}

}  // namespace pptx_relations

CPPTXOrgWriter::CPPTXOrgWriter(FennikDoc& document) : doc(document) {}

CPPTXOrgWriter::~CPPTXOrgWriter() = default;

int CPPTXOrgWriter::convertZadData(const BString&)
{
    saveFolder = BString::fromLatin1(save_files::WorkFolder().c_str());
    package = std::make_unique<CTqXmlPackage>();
    package->setSaveDir(saveFolder);
    writer = std::make_unique<CTqXmlWriter>();
    if (createOrgPPT() == 0) {
        return 0;
    }
    CPptxWriter::advanceProgress(pptx_org::kConvertedProgress);
    return 1;
}

int CPPTXOrgWriter::serialize(const BString& temporary, const BString& target, void*, uint8_t)
{
    if (package == nullptr || package->serialize(temporary, target, 0, 0, nullptr) == 0) {
        return 0;
    }
    // The saved file is the document's source from now on, and its slides are the pages in
    // order: a later save copies page n from slide n of that file, not from the slide the
    // page was first read from.
    const int slides = doc.getEditingTotalPage();
    if (slides >= 0 && doc.importPageMap.fill(0, slides) != 0) {
        for (int n = 1; n <= slides; ++n) {
            doc.importPageMap[n - 1] = static_cast<uint32_t>(n);
        }
    }
    return 1;
}

int CPPTXOrgWriter::openPart(const std::string& name)
{
    BDataStream* stream = package != nullptr ? package->createOnePakage(name.c_str(), 0) : nullptr;
    if (stream == nullptr || writer == nullptr) {
        doc.resultCode = pptx_org::kNoMemory;
        return 0;
    }
    writer->setDataStream(stream);
    return 1;
}

int CPPTXOrgWriter::closePart()
{
    writer->saveXmlData();
    return package->closePackage(writer.get());
}

CXmlRelItem* CPPTXOrgWriter::addPresentationItem(uint32_t kind, const BString& target)
{
    const FennikAtomicOperation atomic(Tqcontext);
    CXmlRelItem* item = presentationRelations->add();
    item->kind = kind;
    item->target = std::make_unique<BString>(target);
    return item;
}

int CPPTXOrgWriter::createOrgPPT()
{
    loader = std::make_unique<CTqXmlLoader>(doc.path, CTqXmlLoader::kPresentation, package.get(), writer.get());
    if (!loader->isOpen()) {
        loader.reset();
        doc.resultCode = pptx_org::kNoMemory;
        return 0;
    }
    const auto step = [](int done) {
        if (done != 0) {
            CPptxWriter::advanceProgress(pptx_org::kStepProgress);
        }
        return done != 0;
    };
    int result = 0;
    FennikPMTTry(
        Tqcontext,
        [&] {
            if (presentationRelations == nullptr) {
                presentationRelations = std::make_unique<CXmlRelItemArray>(BString("ppt/_rels/presentation.xml.rels"));
            }
            result = step(loader->copy_File_In_ContentsType()) && step(loader->copy_File_In_FirstRelation()) &&
                             step(loader->copy_File_In_Main(presentationRelations.get())) &&
                             step(createOrgPPTslides()) && step(writeCarriedRelations()) &&
                             step(createXmlRelation(presentationRelations.get())) && step(createPresentation()) &&
                             step(makeContentType())
                         ? 1
                         : 0;
        },
        [&](FennikPMTTryHelper& frame) {
            loader.reset();
            presentationRelations.reset();
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    loader.reset();
    return result;
}

int CPPTXOrgWriter::writeCarriedRelations()
{
    for (const std::unique_ptr<CXmlRelItemArray>& list : loader->takeCarriedRelations()) {
        if (createXmlRelation(list.get()) == 0) {
            return 0;
        }
    }
    return 1;
}

int CPPTXOrgWriter::createXmlRelation(CXmlRelItemArray* list)
{
    const char* name = list != nullptr ? list->name().latin1() : nullptr;
    if (name == nullptr || openPart(name) == 0) {
        return 0;
    }
    const int points = list->count() > 0 ? 30 / list->count() : 0;
    if (WriteRelationshipTree(*writer, *list, pptx_relations::TypeOfKind, true,
                              [points] { CPptxWriter::advanceProgress(points); }) == 0) {
        doc.resultCode = pptx_org::kNoMemory;
        return 0;
    }
    return closePart();
}

int CPPTXOrgWriter::makeContentType()
{
    if (openPart("[Content_Types].xml") == 0) {
        return 0;
    }
    CTqXmlElement* types = writer->createElement("Types", 1, 0);
    if (types == nullptr || writer->createNameSpaceAttribute(types, "xmlns", 0) == nullptr ||
        loader->createContentType(types) == 0) {
        doc.resultCode = pptx_org::kNoMemory;
        return 0;
    }
    for (int i = 0; i < presentationRelations->count(); ++i) {
        const CXmlRelItem* item = presentationRelations->at(i);
        const bool slide = item->kind == CPptxWriter::kRelSlide;
        if (!slide && item->kind != CPptxWriter::kRelNotesSlide) {
            continue;
        }
        const char* target = item->target != nullptr ? item->target->latin1() : nullptr;
        CTqXmlElement* entry = writer->createElement(types, "Override", 1);
        if (target == nullptr || entry == nullptr ||
            writer->createAttribute(entry, "PartName", (std::string("/ppt/") + target).c_str()) == nullptr ||
            writer->createAttribute(entry, "ContentType", slide ? pptx_org::kSlideType : pptx_org::kNotesSlideType) ==
                nullptr) {
            doc.resultCode = pptx_org::kNoMemory;
            return 0;
        }
        CPptxWriter::advanceProgress(pptx_org::kStepProgress);
    }
    if (addPictureDefaults(types) == 0) {
        doc.resultCode = pptx_org::kNoMemory;
        return 0;
    }
    return closePart();
}

int CPPTXOrgWriter::addPictureDefaults(CTqXmlElement* types)
{
    if (pictureFlag[kAnyPicture] == 0) {
        return 1;
    }
    // The media files' own extensions: a Default for each the copied entries do not name
    // already, an Override for a file whose extension another type took.
    const CPptxWriter::MediaTypes media = CPptxWriter::mediaContentTypes(generatedMedia);
    const auto declared = [types](const std::string& extension) {
        for (int i = 0; i < types->childCount(); ++i) {
            const BString* named = types->getChildElement(i)->GetNodeValue("Extension");
            const char* text = named != nullptr ? named->latin1() : nullptr;
            if (text != nullptr && strcasecmp(text, extension.c_str()) == 0) {
                return true;
            }
        }
        return false;
    };
    const auto entry = [&](const char* name, const char* key, const std::string& value, const std::string& type) {
        CTqXmlElement* made = writer->createElement(types, name, 1);
        return made != nullptr && writer->createAttribute(made, key, value.c_str()) != nullptr &&
               writer->createAttribute(made, "ContentType", type.c_str()) != nullptr;
    };
    for (const auto& [extension, type] : media.defaults) {
        if (!declared(extension) && !entry("Default", "Extension", extension, type)) {
            return 0;
        }
    }
    for (const auto& [part, type] : media.overrides) {
        if (!entry("Override", "PartName", "/" + part, type)) {
            return 0;
        }
    }
    return 1;
}

int CPPTXOrgWriter::AddNoteRelToPresentationRel(CXmlRelItemArray* list)
{
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
        const CXmlRelItem* item = list->at(i);
        if (!pptx_relations::IsOfKind(item, CPptxWriter::kRelNotesSlide) || item->target == nullptr) {
            continue;
        }
        if (addPresentationItem(CPptxWriter::kRelNotesSlide, pptx_org::AfterFirstSlash(*item->target)) == nullptr) {
            return 0;
        }
    }
    return 1;
}

int CPPTXOrgWriter::isOrgNote(const CXmlRelItemArray* list)
{
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
        if (pptx_relations::IsOfKind(list->at(i), CPptxWriter::kRelNotesSlide)) {
            return 1;
        }
    }
    return 0;
}

int CPPTXOrgWriter::AddImgType(const CXmlRelItem* item)
{
    if (item == nullptr || item->kind != CPptxWriter::kRelImage) {
        return 0;
    }
    pictureFlag[kAnyPicture] = 1;
    switch (item->pictureKind) {
        case _SlideRelsItem::kJpeg: pictureFlag[kJpeg] = 1; break;
        case _SlideRelsItem::kGif: pictureFlag[kGif] = 1; break;
        case _SlideRelsItem::kPng: pictureFlag[kPng] = 1; break;
        case _SlideRelsItem::kTiff: pictureFlag[kTiff] = 1; break;
        case _SlideRelsItem::kWmf: pictureFlag[kWmf] = 1; break;
        case _SlideRelsItem::kEmf: pictureFlag[kEmf] = 1; break;
        case _SlideRelsItem::kPict: pictureFlag[kPict] = 1; break;
        default: break;
    }
    const char* target = item->target != nullptr ? item->target->latin1() : nullptr;
    if (target != nullptr) {
        _SlideRelsItem media;
        media.target = pptx_org::AfterLastSlash(target);
        media.imageKind = item->pictureKind;
        generatedMedia.push_back(std::move(media));
    }
    return 1;
}

CFrame* CPPTXOrgWriter::getNoteInfo(CPage* page) { return page != nullptr ? page->getPPTNoteFrame() : nullptr; }

int CPPTXOrgWriter::isModifiedNormalFrame(CPage* page) const
{
    CFrameList& frames = doc.frameList;
    for (CFrame* frame = frames.getFirst(); frame != nullptr; frame = frames.getNext(frame)) {
        if (frame->pageNumber() == page->m_nPageNum && (frame->isModifiedFrame() || frame->isNewFrame())) {
            return 1;
        }
    }
    return 0;
}

int CPPTXOrgWriter::createOrgPPTslides()
{
    const int slides = doc.getEditingTotalPage();
    const int sourceSlides = loader->getCount(BString(pptx_org::kSlideType));
    try {
        slideUsed.assign(static_cast<size_t>(sourceSlides) + 1, 0);
    } catch (const std::bad_alloc&) {
        doc.resultCode = pptx_org::kNoMemory;
        return 0;
    }
    for (int n = 1; n <= slides; ++n) {
        CPage* page = doc.getEditingPage(n);
        const int source = doc.getRealImportPageNumInfo(n);
        int duplicate = 0;
        if (source >= 1 && source <= sourceSlides) {
            duplicate = slideUsed[static_cast<size_t>(source)];
            slideUsed[static_cast<size_t>(source)] = 1;
        }
        currentSlide = n;
        const std::string name = CTqXmlLoader::getSlideName(n, true);
        CPptxWriter::advanceProgress(slides > 0 ? 15 / slides : 0);
        if (addPresentationItem(CPptxWriter::kRelSlide, pptx_org::AfterFirstSlash(BString::fromLatin1(name.c_str()))) ==
            nullptr) {
            return 0;
        }
        loader->sourceSlide = source;
        loader->targetSlide = n;
        int written = 0;
        if (source == 0) {
            written = createOneSlide(page);
        } else if (page == nullptr || !pptx_org::SlideChanged(*page)) {
            written = copySlide(page, source, duplicate, 0, nullptr);
        } else {
            CFrame* notes = getNoteInfo(page);
            const bool onlyNotes = isModifiedNormalFrame(page) == 0 && notes != nullptr &&
                                   (notes->isNewFrame() || notes->isModifiedFrame());
            written =
                onlyNotes ? copySlide(page, source, duplicate, 1, notes) : reemitSlide(page, source, duplicate, notes);
        }
        if (written == 0 || writePendingLists(duplicate) == 0) {
            return 0;
        }
        loader->sourceSlide = 0;
        loader->targetSlide = 0;
    }
    CPptxWriter::advanceProgress(10);
    return 1;
}

int CPPTXOrgWriter::copySlide(CPage* page, int sourceSlide, int duplicate, int notesByCaller, CFrame* notes)
{
    std::unique_ptr<CXmlRelItemArray> list(loader->copy_oneSlide(duplicate, notesByCaller));
    if (list == nullptr || doc.resultCode != 1) {
        if (doc.resultCode == 1) {
            doc.resultCode = pptx_org::kNoMemory;
        }
        return 0;
    }
    if (notesByCaller != 0) {
        return writeSlideNotes(page, notes, sourceSlide, duplicate, list.get());
    }
    for (int i = 0; i < list->count(); ++i) {
        const CXmlRelItem* item = list->at(i);
        if (pptx_relations::IsOfKind(item, CPptxWriter::kRelNotesSlide) && item->target != nullptr &&
            addPresentationItem(CPptxWriter::kRelNotesSlide, pptx_org::AfterFirstSlash(*item->target)) == nullptr) {
            return 0;
        }
    }
    // The copier copied the relationship part of a slide kept under its number; a
    // duplicate's is written from its list.
    return duplicate != 0 ? createXmlRelation(list.get()) : 1;
}

int CPPTXOrgWriter::writeSlideNotes(CPage* page, CFrame* notes, int sourceSlide, int duplicate,
                                    CXmlRelItemArray* slideList)
{
    int done = 1;
    if (notes == nullptr) {
        done = AddNoteRelToPresentationRel(slideList);
    } else if (!notes->isNewFrame()) {
        done = (!notes->isModifiedFrame() || createModifyNoteSlide(notes, sourceSlide, slideList, duplicate) != 0) &&
               AddNoteRelToPresentationRel(slideList) != 0;
    } else if (isOrgNote(slideList) != 0) {
        done =
            createModifyNoteSlide(notes, sourceSlide, slideList, 0) != 0 && AddNoteRelToPresentationRel(slideList) != 0;
    } else {
        const int number = createNoteSlide(notes, currentSlide);
        done = number != 0 && addNotesItems(slideList, number) != 0;
    }
    if (done == 0) {
        return 0;
    }
    if (slideList->count() > 0) {
        return createXmlRelation(slideList);
    }
    // A source slide of no relationships: its relationship part, if it has one, as it stands.
    const std::string relations = CTqXmlLoader::getRelationName(sourceSlide, true);
    if (loader->isExistPart(relations.c_str()) == 0) {
        return 1;
    }
    return loader->createOnePackage(relations.c_str(), nullptr,
                                    CTqXmlLoader::getRelationName(currentSlide, true).c_str());
}

int CPPTXOrgWriter::NotesSlideCount() const { return loader->getCount(BString(pptx_org::kNotesSlideType)); }

int CPPTXOrgWriter::addNotesItems(CXmlRelItemArray* slideList, int number)
{
    const std::string slideTarget = "../notesSlides/notesSlide" + std::to_string(number) + ".xml";
    CXmlRelItem* item = nullptr;
    {
        const FennikAtomicOperation atomic(Tqcontext);
        item = slideList->add();
        item->kind = CPptxWriter::kRelNotesSlide;
        item->target = std::make_unique<BString>(BString::fromLatin1(slideTarget.c_str()));
    }
    return addPresentationItem(CPptxWriter::kRelNotesSlide, pptx_org::AfterFirstSlash(*item->target)) != nullptr ? 1
                                                                                                                 : 0;
}

int CPPTXOrgWriter::writePendingLists(int duplicate)
{
    const FennikAtomicOperation atomic(Tqcontext);
    if (std::unique_ptr<CXmlRelItemArray> notes = loader->takeNoteRelations(); notes != nullptr) {
        if (notes->count() > 0 && createXmlRelation(notes.get()) == 0) {
            return 0;
        }
        if (duplicate != 0) {
            ++loader->count;
        }
        return 1;
    }
    if (std::unique_ptr<CXmlRelItemArray> charts = loader->takeChartRelations(); charts != nullptr) {
        if (charts->count() > 0 && createXmlRelation(charts.get()) == 0) {
            return 0;
        }
    }
    return 1;
}

int CPPTXOrgWriter::createOneSlide(CPage* page)
{
    if (page == nullptr) {
        doc.resultCode = pptx_org::kNoMemory;
        return 0;
    }
    const int number = page->m_nPageNum;
    if (openPart(CTqXmlLoader::getSlideName(number, true)) == 0) {
        return 0;
    }
    CXmlRelItemArray list(BString::fromLatin1(CTqXmlLoader::getRelationName(number, true).c_str()));
    CXmlRelItem* layout = list.add();
    layout->kind = CPptxWriter::kRelSlideLayout;
    layout->target = std::make_unique<BString>(BString::fromLatin1(createOneSlideLayoutRelation(page).c_str()));
    CPPTXSlideCreater creator(doc, writer.get());
    creator.setRelationList(&list);
    creator.setPackage(package.get());
    creator.setMediaNameTaken(mediaNameTaken());
    const int made = creator.createOneSlide(page);
    if (closePart() == 0 || made == 0) {
        return 0;
    }
    if (CFrame* notes = getNoteInfo(page); notes != nullptr) {
        const int notesNumber = createNoteSlide(notes, number);
        if (notesNumber == 0 || addNotesItems(&list, notesNumber) == 0) {
            return 0;
        }
    }
    if (createXmlRelation(&list) == 0 || (creator.hasPictures() && creator.createMedia(package.get()) == 0)) {
        return 0;
    }
    for (int i = 0; i < list.count(); ++i) {
        AddImgType(list.at(i));
    }
    return 1;
}

int CPPTXOrgWriter::freeNotesSlideNumber() const
{
    // Past the notes slides registered, and past any the source or the output already holds
    // under that number: the source's own need not be numbered without gaps, and a kept slide
    // copies its notes under their own names later.
    int number = NotesSlideCount() + 1;
    const auto taken = [this](int n) {
        const std::string name = CTqXmlLoader::getNoteSlideName(n, true);
        return package->isExistFile(name.c_str()) != 0 || loader->isExistPart(name.c_str()) != 0;
    };
    while (taken(number)) {
        ++number;
    }
    return number;
}

int CPPTXOrgWriter::createNoteSlide(CFrame* notes, int slideNumber)
{
    const int number = freeNotesSlideNumber();
    const std::string name = CTqXmlLoader::getNoteSlideName(number, true);
    if (openPart(name) == 0) {
        return 0;
    }
    CXmlRelItemArray list(BString::fromLatin1(CTqXmlLoader::getNoteRelationName(number, true).c_str()));
    CXmlRelItem* slide = list.add();
    slide->kind = CPptxWriter::kRelSlide;
    slide->target = std::make_unique<BString>(
        BString::fromLatin1(("../slides/slide" + std::to_string(slideNumber) + ".xml").c_str()));
    CPPTXSlideCreater creator(doc, writer.get());
    creator.setRelationList(&list);
    creator.setPackage(package.get());
    const int made = creator.createOneNote(notes);
    if (closePart() == 0 || made == 0 || createXmlRelation(&list) == 0) {
        return 0;
    }
    loader->addOverrideContentType(name.c_str(), pptx_org::kNotesSlideType);
    return number;
}

std::function<bool(const std::string&)> CPPTXOrgWriter::mediaNameTaken() const
{
    return [this](const std::string& name) {
        const std::string part = "ppt/media/" + name;
        return package->isExistFile(part.c_str()) != 0 || (loader != nullptr && loader->isExistPart(part.c_str()) != 0);
    };
}

namespace pptx_org {

// The layout a slide falls back on, and the kinds the walk looks for.
constexpr int kBlankLayout = 7;
constexpr int kBlankLayoutType = 16;
constexpr int kTitleOnlyLayoutType = 15;
// A fallback is taken only from presentations of few layouts.
constexpr size_t kFewLayouts = 10;
constexpr size_t kPlaceholderKinds = 6;

std::string LayoutTarget(int number) { return "../slideLayouts/slideLayout" + std::to_string(number) + ".xml"; }

}  // namespace pptx_org

int CPPTXOrgWriter::pageMaster(CPage* page) const
{
    CPage* master = page != nullptr ? page->getMstPage(&doc) : nullptr;
    return master != nullptr ? master->m_nMasterId : (page != nullptr ? page->m_nMasterId : 0);
}

std::string CPPTXOrgWriter::createOneSlideLayoutRelation(CPage* page) const
{
    int number = checkLayoutType(page);
    // A layout the source package does not hold would leave the slide following nothing:
    // the first it holds stands in.
    const auto held = [this](int n) {
        const std::string part = "ppt/slideLayouts/slideLayout" + std::to_string(n) + ".xml";
        return loader != nullptr && loader->isExistPart(part.c_str()) != 0;
    };
    for (int n = 1; !held(number) && n <= static_cast<int>(doc.layoutPlaceholders.size()) + pptx_org::kBlankLayout;
         ++n) {
        if (held(n)) {
            number = n;
        }
    }
    return pptx_org::LayoutTarget(number);
}

int CPPTXOrgWriter::checkLayoutType(CPage* page) const
{
    if (page == nullptr) {
        return pptx_org::kBlankLayout;
    }
    const int master = pageMaster(page);
    int result = pptx_org::kBlankLayout;
    int fallback = -1;
    bool matched = false;
    const std::vector<SlideLayoutPlaceholders>& layouts = doc.layoutPlaceholders;
    for (const SlideLayoutPlaceholders& layout : layouts) {
        if (layout.layoutType == pptx_org::kBlankLayoutType && layout.masterId == master &&
            layout.layoutNumber != pptx_org::kBlankLayout && layouts.size() <= pptx_org::kFewLayouts) {
            fallback = layout.layoutNumber;
        }
        int position = 0;
        if (layout.layoutType == page->m_nLayout && layout.masterId == master &&
            (page->m_nLayout == pptx_org::kBlankLayoutType || checkLayoutFrame(&layout, page, position) != 0)) {
            result = layout.layoutNumber;
            matched = true;
            break;
        }
    }
    if (!matched && page->m_nLayout == pptx_org::kTitleOnlyLayoutType && result == pptx_org::kBlankLayout) {
        result = searchSameMasterBlankLayoutIndex(master);
    }
    return result == pptx_org::kBlankLayout && fallback != -1 ? fallback : result;
}

int CPPTXOrgWriter::checkLayoutFrame(const SlideLayoutPlaceholders* layout, CPage* page, int& position) const
{
    int fits = 0;
    CFrameList& frames = doc.frameList;
    for (CFrame* frame = frames.getFirst(); frame != nullptr; frame = frames.getNext(frame)) {
        if (frame->pageNumber() != page->m_nPageNum) {
            if (fits != 0) {
                break;
            }
            continue;
        }
        fits = checkPlaceHolder(layout, frame, position);
    }
    return fits;
}

int CPPTXOrgWriter::checkPlaceHolder(const SlideLayoutPlaceholders* layout, const CFrame* frame, int& position)
{
    const size_t kinds = std::min(layout->types.size(), pptx_org::kPlaceholderKinds);
    while (position >= 0 && static_cast<size_t>(position) < kinds) {
        const uint16_t kind = layout->types[static_cast<size_t>(position)];
        if (kind == 0) {
            return 0;
        }
        ++position;
        if (kind == frame->m_nPresA) {
            return 1;
        }
    }
    return 0;
}

int CPPTXOrgWriter::searchSameMasterBlankLayoutIndex(int master) const
{
    int result = pptx_org::kBlankLayout;
    for (const SlideLayoutPlaceholders& layout : doc.layoutPlaceholders) {
        const bool empty = layout.types.empty() || layout.types[0] == 0;
        if (layout.masterId == master && layout.layoutType == pptx_org::kBlankLayoutType && empty) {
            result = layout.layoutNumber;
        }
    }
    return result;
}

int CPPTXOrgWriter::reemitSlide(CPage* page, int sourceSlide, int duplicate, CFrame* notes)
{
    if (openPart(CTqXmlLoader::getSlideName(currentSlide, true)) == 0) {
        return 0;
    }
    CXmlRelItemArray list(BString::fromLatin1(CTqXmlLoader::getRelationName(page->m_nPageNum, true).c_str()));
    CPPTXLoader reader;
    tagCallbackParam callback{&reader, 0, 0};
    reader.setData(&callback, writer.get(), page);
    reader.setRelationList(&list);
    reader.setPackage(package.get());
    reader.setMediaNameTaken(mediaNameTaken());
    // Notes that are re-emitted are not copied as well.
    const int notesByCaller = notes != nullptr && (notes->isNewFrame() || notes->isModifiedFrame()) ? 1 : 0;
    if (loader->readSlidePart(&callback, sourceSlide, &list, notesByCaller, duplicate) == 0 || reader.failed()) {
        return 0;
    }
    saveCreatedFrame(&reader, page);
    if (closePart() == 0) {
        return 0;
    }
    return writeSlideNotes(page, notes, sourceSlide, duplicate, &list);
}

int CPPTXOrgWriter::saveCreatedFrame(CPPTXLoader* reader, CPage* page)
{
    std::unique_ptr<CPPTXSlideCreater> creator;
    CFrameList& frames = doc.frameList;
    for (CFrame* frame = frames.getFirst(); frame != nullptr; frame = frames.getNext(frame)) {
        if (!frame->isNewFrame() || frame->pageNumber() != page->m_nPageNum || frame->m_nType == CFrame::kSlideNotes) {
            continue;
        }
        if (creator == nullptr) {
            creator = std::make_unique<CPPTXSlideCreater>(doc, writer.get());
            creator->setRelationList(reader->relationList());
            creator->setPackage(package.get());
            creator->setMediaNameTaken(mediaNameTaken());
            creator->setPage(page);
            // Past every id the source slide's shapes carry, and past the tree's own.
            creator->setShapeCounter(std::max(reader->largestShapeId(), 1));
        }
        // A frame that cannot be written leaves the slide as the source has it.
        creator->convertFrame(reader->shapeTree(), frame, 0);
    }
    if (creator == nullptr || !creator->hasPictures()) {
        return 1;
    }
    const int written = creator->createMedia(package.get());
    CXmlRelItemArray* list = reader->relationList();
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
        AddImgType(list->at(i));
    }
    return written;
}

int CPPTXOrgWriter::createModifyNoteSlide(CFrame* notes, int sourceSlide, CXmlRelItemArray* slideList, int newNumber)
{
    int number = 0;
    bool fromList = false;
    if (newNumber != 0) {
        number = freeNotesSlideNumber();
    } else {
        for (int i = 0; slideList != nullptr && i < slideList->count() && !fromList; ++i) {
            const CXmlRelItem* item = slideList->at(i);
            const char* type = item->type != nullptr ? item->type->latin1() : nullptr;
            if (type != nullptr && pptx_relations::TypeOfKind(CPptxWriter::kRelNotesSlide) == type &&
                item->target != nullptr) {
                number = pptx_org::FirstNumberIn(*item->target);
                fromList = true;
            }
        }
        if (number == 0) {
            number = currentSlide;
            fromList = false;
        }
    }
    if (openPart(CTqXmlLoader::getNoteSlideName(number, true)) == 0) {
        return 0;
    }
    CPPTXLoader reader;
    tagCallbackParam callback{&reader, 0, 0};
    reader.setData(&callback, writer.get(), notes->m_pPage);
    reader.setNotesMode(true);
    CXmlRelItemArray unused(BString::fromLatin1(CTqXmlLoader::getNoteRelationName(number, true).c_str()));
    if (loader->readNoteSlidePart(&callback, sourceSlide, &unused) == 0 || reader.failed() || closePart() == 0) {
        return 0;
    }
    if (newNumber == 0 && fromList) {
        // Its relationships as the source has them; those of a moved slide's notes remade to
        // name the slide's new part (the slide's pending list, written after it).
        const std::string relations = CTqXmlLoader::getNoteRelationName(number, true);
        if (loader->sourceSlide != loader->targetSlide) {
            return loader->remakeNoteRelation(CTqXmlLoader::getNoteSlideName(number, true), 0);
        }
        if (loader->isExistPart(relations.c_str()) != 0 &&
            loader->createOnePackage(relations.c_str(), nullptr, nullptr) == 0) {
            return 0;
        }
    }
    return 1;
}

int CPPTXOrgWriter::createPresentation()
{
    if (openPart("ppt/presentation.xml") == 0) {
        return 0;
    }
    CPPTXLoader reader;
    tagCallbackParam callback{&reader, 0, 0};
    reader.setData(&callback, writer.get(), nullptr);
    reader.setRelationList(presentationRelations.get());
    if (loader->readPresentation(&callback) == 0 || reader.failed()) {
        return 0;
    }
    return closePart();
}
