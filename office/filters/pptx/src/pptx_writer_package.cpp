// The package around the slides: the order the parts are written in, the themes, the
// document properties, the package's and the presentation's relationships, the media and
// the content types that name every part and every extension written.
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ooxml/dml_writer.h"
#include "ooxml/xml_package.h"
#include "opc/default_theme.h"
#include "opc/xml_writer.h"
#include "ppt/qbimporter.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "wordproc/fennik_doc.h"

namespace {

constexpr char kOfficeRelationship[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr char kCoreRelationship[] =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr char kPresentationType[] = "application/vnd.openxmlformats-officedocument.presentationml.";
constexpr int kPartProgress = 5;
constexpr int kSlideProgress = 10;
constexpr int32_t kNoMemory = -1;

// The picture kinds' extensions and content types.
struct PictureType {
    uint8_t kind;
    const char* extension;
    const char* contentType;
};
constexpr PictureType kPictureTypes[] = {
    {_SlideRelsItem::kJpeg, "jpeg", "image/jpeg"}, {_SlideRelsItem::kGif, "gif", "image/gif"},
    {_SlideRelsItem::kPng, "png", "image/png"},    {_SlideRelsItem::kTiff, "tiff", "image/tiff"},
    {_SlideRelsItem::kWmf, "wmf", "image/x-wmf"},  {_SlideRelsItem::kEmf, "emf", "image/x-emf"},
    {_SlideRelsItem::kPict, "pict", "image/pict"},
};

const PictureType* PictureTypeOf(uint8_t kind)
{
    const auto* row = std::find_if(std::begin(kPictureTypes), std::end(kPictureTypes),
                                   [kind](const PictureType& type) { return type.kind == kind; });
    return row != std::end(kPictureTypes) ? row : nullptr;
}

using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

// A child of `parent` with the attributes in order; null when the tree refused it (or there
// was no parent).
CTqXmlElement* Child(CTqXmlWriter& writer, CTqXmlElement* parent, const char* name, Attributes attributes = {})
{
    if (parent == nullptr) {
        return nullptr;
    }
    CTqXmlElement* element = writer.createElement(parent, name, 0);
    for (const auto& [attribute, value] : attributes) {
        if (element == nullptr || writer.createAttribute(element, attribute, value.c_str()) == nullptr) {
            return nullptr;
        }
    }
    return element;
}

// A child holding `text`.
bool TextChild(CTqXmlWriter& writer, CTqXmlElement* parent, const char* name, const char* text)
{
    CTqXmlElement* element = Child(writer, parent, name);
    if (element == nullptr) {
        return false;
    }
    element->setContent(text);
    return true;
}

std::string Numbered(const char* stem, int number, const char* tail) { return stem + std::to_string(number) + tail; }

// The core properties' title: the target's file name after its last "/", up to its first ".".
BString TitleOf(const BString& path)
{
    const uint32_t length = path.length();
    uint32_t start = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (path.unicode()[i] == '/') {
            start = i + 1;
        }
    }
    uint32_t end = start;
    while (end < length && path.unicode()[end] != '.') {
        ++end;
    }
    BString title;
    title.setUnicode(path.unicode() + start, end - start);
    return title;
}

// The media file's extension, lower-cased; empty when its name has none.
std::string ExtensionOf(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == name.size()) {
        return std::string();
    }
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension;
}

}  // namespace

void CPptxWriter::advanceProgress(int points)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.progressDone = std::min(atom.progressTotal, atom.progressDone + points);
    FennikThreadYield(Tqcontext);
}

int CPptxWriter::convertZadData(const BString& path)
{
    pptxSource = doc.docType == 20 ? 1 : 0;
    if (package == nullptr) {
        doc.resultCode = kNoMemory;
        return 0;
    }
    int result = 0;
    FennikPMTTry(
        Tqcontext,
        [&] {
            result =
                createPPT() != 0 && createDocProps(path) != 0 && createRels() != 0 && createContentTypes() != 0 ? 1 : 0;
        },
        [&](FennikPMTTryHelper& frame) {
            ownWriter.reset();
            writer = nullptr;
            presentationWriter.reset();
            pptManager.reset();
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    ownWriter.reset();
    writer = nullptr;
    if (result != 0) {
        advanceProgress(kPartProgress);
    }
    return result;
}

int CPptxWriter::createPPT()
{
    pptManager = std::make_unique<PptImportManager>(BString(PptImportManager::kHelperOnlyPath), 0);
    presentationWriter = std::make_unique<PptxImportManager>(pptManager.get());
    const bool written = createPPTslides() != 0 && createPPTtheme() != 0 && createPPTslideLayouts() != 0 &&
                         createPPTslideMasters() != 0 &&
                         (notesPresent == 0 || (createPPTNotesSlides() != 0 && createPPTNotesMasters() != 0 &&
                                                createPPTNotesSlidesRels() != 0 && createPPTNotesMastersRels() != 0)) &&
                         createPPTslideLayoutsRels() != 0 && createPPTslideMastersRels() != 0 &&
                         createPPTslidesRels() != 0 && createPresentationRels() != 0 && createMedia() != 0 &&
                         createPresentationParts() != 0;
    presentationWriter.reset();
    pptManager.reset();
    return written ? 1 : 0;
}

int CPptxWriter::themeCount() const { return static_cast<int>(masterMap.size()) + (notesPresent != 0 ? 1 : 0); }

int CPptxWriter::createPPTtheme()
{
    for (int i = 1; i <= themeCount(); ++i) {
        if (openPart(Numbered("ppt/theme/theme", i, ".xml").c_str()) == 0) {
            return 0;
        }
        CTqTheme theme;
        // Themes past the first are the user's own designs: 디자인사용자지정 and a number.
        const std::string name =
            "\xb5\xf0\xc0\xda\xc0\xce\xbb\xe7\xbf\xeb\xc0\xda\xc1\xf6\xc1\xa4" + std::to_string(i - 2);
        if (i >= 2) {
            theme.setName(name.c_str());
        }
        if (theme.createTheme(writer) == 0 || closePart() == 0) {
            return 0;
        }
    }
    return 1;
}

int CPptxWriter::createDocProps(const BString& path)
{
    // The package names both parts: one that cannot be written fails the save, or the
    // package would point at a part it does not hold.
    return createDocPropsApp() != 0 && createDocPropsCore(path) != 0 ? 1 : 0;
}

int CPptxWriter::createDocPropsApp()
{
    if (openPart("docProps/app.xml") == 0) {
        return 0;
    }
    CTqXmlWriter& w = *writer;
    CTqXmlElement* root = w.createElement("Properties", 1, 0);
    if (root == nullptr || w.createNameSpaceAttribute(root, "xmlns", 3) == nullptr ||
        w.createNameSpaceAttribute(root, "xmlns:vt", -1) == nullptr) {
        return 0;
    }
    for (const auto& [name, value] : {std::pair{"TotalTime", "0"},
                                      {"Words", "0"},
                                      {"Application", "Vantor Office"},
                                      {"PresentationFormat", "On-screen Show"},
                                      {"Paragraphs", "0"},
                                      {"Slides", "1"},
                                      {"Notes", "0"},
                                      {"HiddenSlides", "0"},
                                      {"MMClips", "0"}}) {
        if (!TextChild(w, root, name, value)) {
            return 0;
        }
    }
    CTqXmlElement* pairs =
        Child(w, Child(w, root, "HeadingPairs"), "vt:vector", {{"size", "4"}, {"baseType", "variant"}});
    for (const auto& [kind, value] :
         {std::pair{"vt:lpstr", "Theme"}, {"vt:i4", "0"}, {"vt:lpstr", "Slide Titles"}, {"vt:i4", "1"}}) {
        if (!TextChild(w, Child(w, pairs, "vt:variant"), kind, value)) {
            return 0;
        }
    }
    CTqXmlElement* titles =
        Child(w, Child(w, root, "TitlesOfParts"), "vt:vector", {{"size", "1"}, {"baseType", "lpstr"}});
    if (!TextChild(w, titles, "vt:lpstr", "Title text") || !TextChild(w, root, "Company", "XIMBRA, Inc.") ||
        !TextChild(w, root, "SharedDoc", "false")) {
        return 0;
    }
    return closePart();
}

int CPptxWriter::createDocPropsCore(const BString& path)
{
    if (openPart("docProps/core.xml") == 0) {
        return 0;
    }
    CTqXmlWriter& w = *writer;
    CTqXmlElement* root = w.createElement("cp:coreProperties", 1, 0);
    for (const char* prefix : {"xmlns:cp", "xmlns:dc", "xmlns:dcterms", "xmlns:dcmitype", "xmlns:xsi"}) {
        if (w.createNameSpaceAttribute(root, prefix, -1) == nullptr) {
            return 0;
        }
    }
    CTqXmlElement* title = Child(w, root, "dc:title");
    if (title == nullptr) {
        return 0;
    }
    title->setContent(TitleOf(path));
    if (!TextChild(w, root, "dc:creator", "User") || !TextChild(w, root, "cp:lastModifiedBy", "User") ||
        !TextChild(w, root, "cp:revision", "1")) {
        return 0;
    }
    CTqXmlElement* modified = Child(w, root, "dcterms:modified", {{"xsi:type", "dcterms:W3CDTF"}});
    if (modified == nullptr) {
        return 0;
    }
    modified->setContent("2010-06-24T10:54:49Z");
    return closePart();
}

CTqXmlElement* CPptxWriter::openRelationships(const std::string& partName)
{
    if (openPart(partName.c_str()) == 0) {
        return nullptr;
    }
    CTqXmlElement* root = writer->createElement("Relationships", 1, 0);
    return writer->createNameSpaceAttribute(root, "xmlns", -1) != nullptr ? root : nullptr;
}

CTqXmlElement* CPptxWriter::addRelationship(CTqXmlElement* root, int number, const char* typeName,
                                            const std::string& target)
{
    const std::string type = typeName[0] == 'h' ? typeName : std::string(kOfficeRelationship) + typeName;
    return Child(
        *writer, root, "Relationship",
        {{"Id", "rId" + std::to_string(number)}, {"Type", type}, {"Target", target}, {"TargetMode", "Internal"}});
}

int CPptxWriter::createRels()
{
    CTqXmlElement* root = openRelationships("_rels/.rels");
    if (root == nullptr || addRelationship(root, 1, kCoreRelationship, "docProps/core.xml") == nullptr ||
        addRelationship(root, 2, "extended-properties", "docProps/app.xml") == nullptr ||
        addRelationship(root, 3, "officeDocument", "ppt/presentation.xml") == nullptr) {
        return 0;
    }
    return closePart();
}

int CPptxWriter::createPresentationRels()
{
    CTqXmlElement* root = openRelationships("ppt/_rels/presentation.xml.rels");
    if (root == nullptr) {
        return 0;
    }
    int number = 0;
    const int masters = static_cast<int>(masterMap.size());
    for (int master = 1; master <= masters; ++master) {
        if (addRelationship(root, ++number, "slideMaster", Numbered("slideMasters/slideMaster", master, ".xml")) ==
            nullptr) {
            return 0;
        }
    }
    for (int page = 1; page <= doc.getEditingTotalPage(); ++page) {
        if (doc.getEditingPage(page) != nullptr &&
            addRelationship(root, ++number, "slide", Numbered("slides/slide", page, ".xml")) == nullptr) {
            return 0;
        }
    }
    if (notesPresent != 0 &&
        addRelationship(root, ++number, "notesMaster", "notesMasters/notesMaster1.xml") == nullptr) {
        return 0;
    }
    // With notes the last theme is the notes master's, and only the first is the presentation's.
    const int themes = notesPresent != 0 ? 1 : masters;
    for (int theme = 1; theme <= themes; ++theme) {
        if (addRelationship(root, ++number, "theme", Numbered("theme/theme", theme, ".xml")) == nullptr) {
            return 0;
        }
    }
    if (addRelationship(root, ++number, "presProps", "presProps.xml") == nullptr ||
        addRelationship(root, ++number, "viewProps", "viewProps.xml") == nullptr ||
        addRelationship(root, ++number, "tableStyles", "tableStyles.xml") == nullptr) {
        return 0;
    }
    return closePart();
}

int CPptxWriter::createMedia()
{
    if (relsItems.empty() || pictures.empty()) {
        return 1;
    }
    return writeMediaFrom(package.get(), 0);
}

int CPptxWriter::writeMediaFrom(CTqXmlPackage* into, size_t first)
{
    auto media = std::make_unique<CTqDMLMedia>();
    for (size_t i = first; i < pictures.size(); ++i) {
        auto entry = std::make_unique<_DMLImgInfo>();
        entry->partName = "ppt/media/" + pictures[i].mediaName;
        entry->filePath = pictures[i].filePath;
        media->images.push_back(std::move(entry));
    }
    CTqDMLWriter dml;
    dml.documentKind = CTqDMLWriter::kPresentation;
    dml.setPackage(into);
    // The writer takes the list and destroys it, whatever it answers.
    return dml.writeMedia(media.release());
}

int CPptxWriter::createPresentationParts()
{
    std::vector<uint32_t> masterIds;
    for (const auto& master : masterMap) {
        masterIds.push_back(master->layoutIdBase);
    }
    PptxImportManager& parts = *presentationWriter;
    const std::pair<const char*, int (PptxImportManager::*)()> kFixed[] = {
        {"ppt/tableStyles.xml", &PptxImportManager::createPPTtableStylesXML},
        {"ppt/presProps.xml", &PptxImportManager::createPPTpresPropsXML},
        {"ppt/viewProps.xml", &PptxImportManager::createPPTviewPropsXML},
    };
    for (const auto& [name, write] : kFixed) {
        if (openPart(name) == 0) {
            return 0;
        }
        parts.xmlWriter = writer;
        if ((parts.*write)() == 0 || closePart() == 0) {
            return 0;
        }
    }
    if (openPart("ppt/presentation.xml") == 0) {
        return 0;
    }
    parts.xmlWriter = writer;
    const int written = parts.createPPTpresentationXML(&masterIds, notesPresent != 0);
    parts.xmlWriter = nullptr;
    return written != 0 ? closePart() : 0;
}

// Each media file's own extension gets its kind's type: a picture named ".jpg" or ".tif"
// would otherwise have none.
CPptxWriter::MediaTypes CPptxWriter::mediaContentTypes(const std::vector<_SlideRelsItem>& items)
{
    MediaTypes types;
    std::vector<std::pair<std::string, std::string>> taken = {{"rels", ""}, {"xml", ""}};
    for (const _SlideRelsItem& item : items) {
        const PictureType* type = PictureTypeOf(item.imageKind);
        if (type == nullptr) {
            continue;
        }
        const std::string extension = ExtensionOf(item.target);
        const auto known =
            std::find_if(taken.begin(), taken.end(), [&](const auto& entry) { return entry.first == extension; });
        if (!extension.empty() && known == taken.end()) {
            taken.emplace_back(extension, type->contentType);
            types.defaults.emplace_back(extension, type->contentType);
        } else if (extension.empty() || known->second != type->contentType) {
            const std::pair<std::string, std::string> part{"ppt/media/" + item.target, type->contentType};
            if (std::find(types.overrides.begin(), types.overrides.end(), part) == types.overrides.end()) {
                types.overrides.push_back(part);
            }
        }
    }
    return types;
}

int CPptxWriter::createContentTypes()
{
    if (openPart("[Content_Types].xml") == 0) {
        return 0;
    }
    CTqXmlWriter& w = *writer;
    CTqXmlElement* root = w.createElement("Types", 1, 0);
    if (root == nullptr || w.createNameSpaceAttribute(root, "xmlns", 0) == nullptr) {
        return 0;
    }
    const auto byDefault = [&](const std::string& extension, const char* type) {
        return Child(w, root, "Default", {{"Extension", extension}, {"ContentType", type}}) != nullptr;
    };
    const auto byOverride = [&](const std::string& part, const std::string& type) {
        return Child(w, root, "Override", {{"PartName", "/" + part}, {"ContentType", type}}) != nullptr;
    };
    if (!byDefault("rels", "application/vnd.openxmlformats-package.relationships+xml") ||
        !byDefault("xml", "application/xml")) {
        return 0;
    }
    const MediaTypes media = mediaContentTypes(relsItems);
    for (const auto& [extension, type] : media.defaults) {
        if (!byDefault(extension, type.c_str())) {
            return 0;
        }
    }
    const std::string presentation = kPresentationType;
    const std::pair<const char*, std::string> kFixed[] = {
        {"docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
        {"docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"},
        {"ppt/viewProps.xml", presentation + "viewProps+xml"},
        {"ppt/presentation.xml", presentation + "presentation.main+xml"},
        {"ppt/tableStyles.xml", presentation + "tableStyles+xml"},
        {"ppt/presProps.xml", presentation + "presProps+xml"},
    };
    for (const auto& [part, type] : kFixed) {
        if (!byOverride(part, type)) {
            return 0;
        }
    }
    const auto numbered = [&](const char* stem, int count, const std::string& type) {
        for (int i = 1; i <= count; ++i) {
            if (!byOverride(Numbered(stem, i, ".xml"), type)) {
                return false;
            }
        }
        return true;
    };
    if (!numbered("ppt/slideLayouts/slideLayout", layoutCount, presentation + "slideLayout+xml") ||
        !numbered("ppt/slideMasters/slideMaster", static_cast<int>(masterMap.size()),
                  presentation + "slideMaster+xml") ||
        (notesPresent != 0 && !byOverride("ppt/notesMasters/notesMaster1.xml", presentation + "notesMaster+xml")) ||
        !numbered("ppt/notesSlides/notesSlide", static_cast<int>(notesMap.size()), presentation + "notesSlide+xml") ||
        !numbered("ppt/theme/theme", themeCount(), "application/vnd.openxmlformats-officedocument.theme+xml")) {
        return 0;
    }
    for (int page = 1; page <= doc.getEditingTotalPage(); ++page) {
        if (doc.getEditingPage(page) != nullptr &&
            !byOverride(Numbered("ppt/slides/slide", page, ".xml"), presentation + "slide+xml")) {
            return 0;
        }
    }
    for (const auto& [part, type] : media.overrides) {
        if (!byOverride(part, type)) {
            return 0;
        }
    }
    return closePart();
}
