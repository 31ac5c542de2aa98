// The DOCX package of a saved document: the parts in their order, the relationship lists
// and their ids, the content types, the document properties, settings, web settings and
// the shells of the notes parts; the body, tables and numbering are their own files.
#include "docx/docx_writer.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "docx/docx_level.h"
#include "docx/docx_style_att.h"
#include "docx_write_elements.h"
#include "ebase/tq_file.h"
#include "ooxml/xml_loader.h"
#include "ooxml/xml_package.h"
#include "opc/package_part_name.h"
#include "opc/utf8_text.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

using docx_write::Attribute;
using docx_write::Child;
using docx_write::ValChild;

namespace {

constexpr const char* kOfficeRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kCoreRelationship =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr const char* kWordContentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
// The Korean word for title, as code page 949 bytes.
constexpr const char* kTitleWord = "\xC1\xA6\xB8\xF1";
constexpr int kProgressStep = 5;
constexpr int32_t kDocxType = 15;
constexpr const char* kCommentsType = "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml";

struct RelKindRow {
    int32_t kind;
    const char* type;         // the last segment of the officeDocument relationship type
    const char* partName;     // the override's part, null for none
    const char* contentType;  // the override's content type
};

// Kinds 20 and 21 name their part by their target; kinds 16 and 22 to 24 have no fixed part.
constexpr RelKindRow kRelKinds[] = {
    {CDocxWriter::kRelApp, "extended-properties", "docProps/app.xml",
     "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
    {CDocxWriter::kRelCore, nullptr, "docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml"},
    {CDocxWriter::kRelCustom, "custom-properties", "docProps/custom.xml",
     "application/vnd.openxmlformats-officedocument.custom-properties+xml"},
    {CDocxWriter::kRelThemeOverride, nullptr, "word/theme/theme1.xml",
     "application/vnd.openxmlformats-officedocument.theme+xml"},
    {CDocxWriter::kRelDocument, "officeDocument", "word/document.xml", "document.main+xml"},
    {CDocxWriter::kRelFontTable, "fontTable", "word/fontTable.xml", "fontTable+xml"},
    {CDocxWriter::kRelSettings, "settings", "word/settings.xml", "settings+xml"},
    {CDocxWriter::kRelStyles, "styles", "word/styles.xml", "styles+xml"},
    {CDocxWriter::kRelWebSettings, "webSettings", "word/webSettings.xml", "webSettings+xml"},
    {CDocxWriter::kRelEndnotes, "endnotes", "word/endnotes.xml", "endnotes+xml"},
    {CDocxWriter::kRelFootnotes, "footnotes", "word/footnotes.xml", "footnotes+xml"},
    {CDocxWriter::kRelNumbering, "numbering", "word/numbering.xml", "numbering+xml"},
    {CDocxWriter::kRelFooter, "footer", nullptr, "footer+xml"},
    {CDocxWriter::kRelHeader, "header", nullptr, "header+xml"},
    {CDocxWriter::kRelImage, "image", nullptr, nullptr},
    {CDocxWriter::kRelTheme, "theme", nullptr, nullptr},
    {CDocxWriter::kRelHyperlink, "hyperlink", nullptr, nullptr},
};

const RelKindRow* KindRow(int32_t kind)
{
    for (const RelKindRow& row : kRelKinds) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

// The full content type: the word-processing ones are named by their last segment.
std::string ContentType(const RelKindRow& row)
{
    const std::string type = row.contentType;
    return type.find('/') == std::string::npos ? kWordContentType + type : type;
}

// The relationship type URI of a kind; empty for kind 16 and kinds not in the table.
std::string RelationshipType(int32_t kind)
{
    if (kind == CDocxWriter::kRelCore) {
        return kCoreRelationship;
    }
    const RelKindRow* row = KindRow(kind);
    return row != nullptr && row->type != nullptr ? std::string(kOfficeRelationships) + row->type : std::string();
}

void Progress()
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.progressDone = std::min(atom.progressTotal, atom.progressDone + kProgressStep);
    FennikThreadYield(Tqcontext);
}

}  // namespace

CDocxWriter::CDocxWriter(FennikDoc& document) : doc(document) {}

CDocxWriter::~CDocxWriter() = default;

int CDocxWriter::openPart(const char* name)
{
    writer = package->openPartWriter(name);
    return writer != nullptr ? 1 : 0;
}

int CDocxWriter::closePart()
{
    writer->saveXmlData();
    return package->closePackage(writer.get());
}

CXmlRelItemArray* CDocxWriter::relationListForContext()
{
    const auto listFor = [](std::unique_ptr<CXmlRelItemArray>& list, const char* name) {
        if (list == nullptr) {
            list = std::make_unique<CXmlRelItemArray>(BString(name));
        }
        return list.get();
    };
    switch (relationContext) {
        case kFootnoteContext: return listFor(footnoteRels, "word/_rels/footnotes.xml.rels");
        case kEndnoteContext: return listFor(endnoteRels, "word/_rels/endnotes.xml.rels");
        case kHeaderContext:
        case kFooterContext: {
            // The header or footer being built is the document's last relationship.
            const int count = documentRels->count();
            const BString target = count > 0 && documentRels->at(count - 1)->target != nullptr
                                       ? *documentRels->at(count - 1)->target
                                       : BString();
            BString name("word/_rels/");
            name += target;
            name += BString(".rels");
            auto& lists = relationContext == kHeaderContext ? headerRels : footerRels;
            if (lists.empty() || !(lists.back()->name() == name)) {
                lists.push_back(std::make_unique<CXmlRelItemArray>(name));
            }
            return lists.back().get();
        }
        default: return documentRels.get();
    }
}

CXmlRelItem* CDocxWriter::addRelation(int32_t kind, const BString& target, bool external)
{
    CXmlRelItemArray* list = kind == kRelHeader || kind == kRelFooter || kind == kRelNumbering ||
                                     kind == kRelFootnotes || kind == kRelEndnotes || kind == kRelTheme
                                 ? documentRels.get()
                                 : relationListForContext();
    CXmlRelItem* item = list != nullptr ? list->add() : nullptr;
    if (item == nullptr) {
        g_FennikThreadAtom.errorCode = -1;
        return nullptr;
    }
    item->kind = static_cast<uint32_t>(kind);
    item->external = external ? 1 : 0;
    item->target = std::make_unique<BString>(target);
    return item;
}

CXmlRelItem* CDocxWriter::createHyperlinkItem(const BString& address)
{
    return addRelation(kRelHyperlink, address, true);
}

void CDocxWriter::doExistTypesetInfo()
{
    const auto scan = [this](CFrameList* list) {
        for (CFrame* f = list != nullptr ? list->getFirst() : nullptr; f != nullptr; f = list->getNext(f)) {
            headerFlag = headerFlag != 0 || f->m_nType == CFrame::kHeader ? 1 : 0;
            footerFlag = footerFlag != 0 || f->m_nType == CFrame::kFooter ? 1 : 0;
        }
    };
    for (int n = 1; n <= static_cast<int>(doc.bodyPages.count()); ++n) {
        CPage* page = doc.bodyPages.getPage(n);
        if (page != nullptr) {
            scan(page->m_pSpecialList);
        }
    }
}

int CDocxWriter::copyOpenedParts()
{
    if (doc.docType != kDocxType || doc.path.isEmpty()) {
        return 1;
    }
    CTqXmlLoader loader(doc.path, CTqXmlLoader::kWordProcessing, package.get(), writer.get());
    if (!loader.isOpen()) {
        // A file gone since it was opened has nothing left to carry. One still there that does
        // not open again (a request refused, a read failed) would lose its comments and custom
        // XML to a save that says done.
        return TqFileExist(Utf8Of(doc.path).c_str()) == 0 ? 1 : 0;
    }
    // Comments with what they reach (their pictures); custom XML items alone: their
    // properties' parts are not among those the copier follows in a word-processing file,
    // and an item's relationships would name a part the package does not hold.
    const int copied = loader.copy_File_In_Relation("comments", documentRels.get(), kRelCarried, 1, 1) != 0 &&
                               loader.copy_File_In_Relation("customXml", documentRels.get(), kRelCarried, 0, 1) != 0
                           ? 1
                           : 0;
    carriedParts = loader.carriedParts();
    for (const std::unique_ptr<CXmlRelItemArray>& list : loader.takeCarriedRelations()) {
        if (copied != 0 && createXmlRelation(list.get()) == 0) {
            return 0;
        }
    }
    return copied;
}

int CDocxWriter::convertZadData(const BString& target)
{
    package = std::make_unique<CTqXmlPackage>();
    package->setSaveDir(saveDir);
    writer = std::make_unique<CTqXmlWriter>();
    documentRels = std::make_unique<CXmlRelItemArray>(BString("word/_rels/document.xml.rels"));
    for (const auto& [kind, name] : {std::pair{kRelWebSettings, "webSettings.xml"},
                                     {kRelFontTable, "fontTable.xml"},
                                     {kRelSettings, "settings.xml"},
                                     {kRelStyles, "styles.xml"}}) {
        if (addRelation(kind, BString(name), false) == nullptr) {
            return 0;
        }
    }
    doExistTypesetInfo();
    if (createRootRelation() == 0) {
        return 0;
    }
    Progress();
    if (createDocProps(target) == 0) {
        return 0;
    }
    Progress();
    if (createWord() == 0) {
        return 0;
    }
    Progress();
    if (createContentTypes() == 0) {
        return 0;
    }
    Progress();
    return 1;
}

int CDocxWriter::serialize(const BString& temporary, const BString& target, void*, uint8_t, FennikPackage* opened)
{
    return package != nullptr ? package->serialize(temporary, target, 0, 0, opened) : 0;
}

int CDocxWriter::createWord()
{
    Progress();
    if (createWebSettings() == 0) {
        return 0;
    }
    Progress();
    if (openPart("word/fontTable.xml") == 0) {
        return 0;
    }
    CDocxFont fonts;
    fonts.xmlWriter = writer.get();
    fonts.document = &doc;
    if (fonts.createXmlData() == 0 || package->closePackage(writer.get()) == 0) {
        return 0;
    }
    Progress();
    if (createDocument() == 0) {
        return 0;
    }
    Progress();
    if (createSettings() == 0) {
        return 0;
    }
    Progress();
    if (openPart("word/styles.xml") == 0) {
        return 0;
    }
    CDocxStyleAtt styles(nullptr);
    if (styles.createXmlData(this, numberingFlag != 0 ? 1 : 0) == 0 || package->closePackage(writer.get()) == 0) {
        return 0;
    }
    Progress();
    if ((footnoteFlag != 0 && createFootNote() == 0) || (endnoteFlag != 0 && createEndNote() == 0) ||
        (numberingFlag != 0 && createNumberingFile() == 0)) {
        return 0;
    }
    if (copyOpenedParts() == 0) {
        return 0;
    }
    Progress();
    {
        const FennikAtomicOperation atomic(Tqcontext);
        if ((footnoteFlag != 0 && addRelation(kRelFootnotes, BString("footnotes.xml"), false) == nullptr) ||
            (endnoteFlag != 0 && addRelation(kRelEndnotes, BString("endnotes.xml"), false) == nullptr)) {
            return 0;
        }
    }
    for (int i = 0; i < documentRels->count(); ++i) {
        CXmlRelItem* item = documentRels->at(i);
        if (item->kind == kRelHeader || item->kind == kRelFooter) {
            Progress();
            if (createHeaderFooterFile(item) == 0) {
                return 0;
            }
        }
    }
    if (images != nullptr) {
        {
            const FennikAtomicOperation atomic(Tqcontext);
            if (addRelation(kRelTheme, BString("theme/theme1.xml"), false) == nullptr) {
                return 0;
            }
        }
        if (createMedia() == 0 || createTheme() == 0) {
            return 0;
        }
    }
    if (createXmlRelation(documentRels.get()) == 0 ||
        (footnoteRels != nullptr && createXmlRelation(footnoteRels.get()) == 0) ||
        (endnoteRels != nullptr && createXmlRelation(endnoteRels.get()) == 0)) {
        return 0;
    }
    for (auto* lists : {&headerRels, &footerRels}) {
        for (const auto& list : *lists) {
            Progress();
            if (createXmlRelation(list.get()) == 0) {
                return 0;
            }
        }
    }
    return 1;
}

int CDocxWriter::createXmlRelation(CXmlRelItemArray* list)
{
    const char* name = list->name().latin1();
    if (name == nullptr || openPart(name) == 0) {
        return 0;
    }
    const auto typeOf = [](uint32_t kind) { return RelationshipType(static_cast<int32_t>(kind)); };
    if (WriteRelationshipTree(*writer, *list, typeOf, false) == 0) {
        return 0;
    }
    return closePart();
}

int CDocxWriter::createRootRelation()
{
    if (openPart("_rels/.rels") == 0) {
        return 0;
    }
    CTqXmlElement* root = writer->createElement("Relationships", 1, 0);
    if (root == nullptr || writer->createNameSpaceAttribute(root, "xmlns", -1) == nullptr) {
        return 0;
    }
    static const struct {
        const char* id;
        int32_t kind;
        const char* target;
    } kRows[] = {{"rId2", kRelApp, "docProps/app.xml"},
                 {"rId1", kRelCore, "docProps/core.xml"},
                 {"rId4", kRelDocument, "word/document.xml"},
                 {"rId3", kRelCustom, "docProps/custom.xml"}};
    for (const auto& row : kRows) {
        if (Child(writer.get(), root, "Relationship",
                  {{"Id", row.id}, {"Type", RelationshipType(row.kind)}, {"Target", row.target}}) == nullptr) {
            return 0;
        }
    }
    return closePart();
}

int CDocxWriter::createDocProps(const BString& target)
{
    return createDocPropsApp() != 0 && createDocPropsCore(target) != 0 && createDocPropsCustom() != 0 ? 1 : 0;
}

int CDocxWriter::createDocPropsApp()
{
    if (openPart("docProps/app.xml") == 0) {
        return 0;
    }
    CTqXmlWriter* w = writer.get();
    CTqXmlElement* root = w->createElement("Properties", 1, 0);
    if (root == nullptr || w->createNameSpaceAttribute(root, "xmlns", 3) == nullptr ||
        w->createNameSpaceAttribute(root, "xmlns:vt", -1) == nullptr) {
        return 0;
    }
    const auto text = [&](const char* name, const docx_write::Value& value) {
        CTqXmlElement* e = Child(w, root, name);
        if (e == nullptr) {
            return false;
        }
        if (value.isNumber) {
            e->setContent(value.number, 10);
        } else {
            e->setContent(value.text);
        }
        return true;
    };
    const auto vector = [&](const char* name, const char* size, const char* base) {
        return Child(w, Child(w, root, name), "vt:vector", {{"size", size}, {"baseType", base}});
    };
    if (!text("Pages", static_cast<int>(doc.bodyPages.count())) || !text("Words", 0) || !text("Characters", 0) ||
        !text("Lines", 1) || !text("Paragraphs", 1) || !text("TotalTime", 0) || !text("MMClips", 0) ||
        !text("ScaleCrop", "false")) {
        return 0;
    }
    CTqXmlElement* pairs = vector("HeadingPairs", "2", "variant");
    CTqXmlElement* title = Child(w, Child(w, pairs, "vt:variant"), "vt:lpstr");
    CTqXmlElement* count = Child(w, Child(w, pairs, "vt:variant"), "vt:i4");
    CTqXmlElement* part = Child(w, vector("TitlesOfParts", "1", "lpstr"), "vt:lpstr");
    if (title == nullptr || count == nullptr || part == nullptr) {
        return 0;
    }
    title->setContent(kTitleWord);
    count->setContent("1");
    part->setContent("Title text");
    if (!text("Company", "XIMBRA, Inc.") || !text("LinksUpToDate", "false") || !text("CharactersWithSpaces", 0) ||
        !text("SharedDoc", "false") || !text("HyperlinksChanged", "false") || !text("Application", "Vantor Office") ||
        !text("AppVersion", "12.0000") || !text("DocSecurity", 0)) {
        return 0;
    }
    return closePart();
}

int CDocxWriter::createDocPropsCore(const BString& target)
{
    if (openPart("docProps/core.xml") == 0) {
        return 0;
    }
    CTqXmlWriter* w = writer.get();
    CTqXmlElement* root = w->createElement("cp:coreProperties", 1, 0);
    for (const char* prefix : {"xmlns:cp", "xmlns:dc", "xmlns:dcterms", "xmlns:dcmitype", "xmlns:xsi"}) {
        if (w->createNameSpaceAttribute(root, prefix, -1) == nullptr) {
            return 0;
        }
    }
    const int dot = target.findRev('.');
    BString title;
    if (dot >= 0) {
        title.setUnicode(target.unicode() + dot + 1, target.length() - static_cast<uint32_t>(dot) - 1);
    }
    CTqXmlElement* titleElement = Child(w, root, "dc:title");
    CTqXmlElement* creator = Child(w, root, "dc:creator");
    CTqXmlElement* revision = Child(w, root, "cp:revision");
    if (titleElement == nullptr || creator == nullptr || revision == nullptr) {
        return 0;
    }
    titleElement->setContent(title);
    creator->setContent("User");
    revision->setContent(2, 10);
    for (const char* name : {"dcterms:created", "dcterms:modified"}) {
        CTqXmlElement* date = Child(w, root, name, {{"xsi:type", "dcterms:W3CDTF"}});
        if (date == nullptr) {
            return 0;
        }
        date->setContent("2010-06-21T07:17:39Z");
    }
    CTqXmlElement* version = Child(w, root, "cp:version");
    if (version == nullptr) {
        return 0;
    }
    version->setContent("1");
    return closePart();
}

int CDocxWriter::createDocPropsCustom()
{
    if (openPart("docProps/custom.xml") == 0) {
        return 0;
    }
    CTqXmlElement* root = writer->createElement("Properties", 1, 0);
    if (root == nullptr || writer->createNameSpaceAttribute(root, "xmlns", 5) == nullptr ||
        writer->createNameSpaceAttribute(root, "xmlns:vt", -1) == nullptr) {
        return 0;
    }
    return closePart();
}

int CDocxWriter::createContentTypes()
{
    if (openPart("[Content_Types].xml") == 0) {
        return 0;
    }
    CTqXmlWriter* w = writer.get();
    CTqXmlElement* root = w->createElement("Types", 1, 0);
    if (root == nullptr || w->createNameSpaceAttribute(root, "xmlns", 0) == nullptr) {
        return 0;
    }
    if (images != nullptr) {
        static const struct {
            int32_t kind;
            const char* extension;
            const char* type;
        } kImages[] = {{1, "jpeg", "image/jpeg"},  {3, "png", "image/png"},    {2, "gif", "image/gif"},
                       {10, "wmf", "image/x-wmf"}, {11, "emf", "image/x-emf"}, {9, "tiff", "image/tiff"},
                       {21, "pict", "image/pict"}};
        for (const auto& row : kImages) {
            const bool present = std::any_of(images->begin(), images->end(),
                                             [&](const CDocxWrittenImage& image) { return image.kind == row.kind; });
            if (present &&
                Child(w, root, "Default", {{"Extension", row.extension}, {"ContentType", row.type}}) == nullptr) {
                return 0;
            }
        }
    }
    if (Child(w, root, "Default",
              {{"Extension", "rels"}, {"ContentType", "application/vnd.openxmlformats-package.relationships+xml"}}) ==
            nullptr ||
        Child(w, root, "Default", {{"Extension", "xml"}, {"ContentType", "application/xml"}}) == nullptr) {
        return 0;
    }
    std::set<std::string> overridden;
    // The fixed parts' relationships come again in the document's list: one Override a part.
    const auto override = [&](const std::string& part, const RelKindRow& row) {
        return !overridden.insert(part).second ||
               Child(w, root, "Override",
                     {{"PartName", "/" + PartNameToUri(part)}, {"ContentType", ContentType(row)}}) != nullptr;
    };
    for (int32_t kind :
         {kRelApp, kRelCore, kRelCustom, kRelStyles, kRelSettings, kRelWebSettings, kRelDocument, kRelFontTable}) {
        const RelKindRow* row = KindRow(kind);
        if (!override(row->partName, *row)) {
            return 0;
        }
    }
    for (int i = 0; i < documentRels->count(); ++i) {
        const CXmlRelItem* item = documentRels->at(i);
        const auto kind = static_cast<int32_t>(item->kind);
        if (kind == kRelCarried) {
            continue;
        }
        const RelKindRow* row = KindRow(kind == kRelTheme ? kRelThemeOverride : kind);
        if (row == nullptr || row->contentType == nullptr) {
            continue;
        }
        const std::string part = row->partName != nullptr
                                     ? std::string(row->partName)
                                     : "word/" + std::string(item->target != nullptr ? item->target->latin1() : "");
        if (!override(part, *row)) {
            return 0;
        }
    }
    // Every carried part by its own name and the type the opened file gave it; comments by
    // the type of what they are, which a file may have left to its xml Default.
    for (const CTqXmlLoader::CarriedPart& part : carriedParts) {
        const bool comments = part.relationshipType.findRev("/comments") >= 0;
        if (overridden.count(part.name) != 0 || (!comments && part.contentType.isEmpty())) {
            continue;
        }
        overridden.insert(part.name);
        if (Child(w, root, "Override",
                  {{"PartName", "/" + PartNameToUri(part.name)},
                   {"ContentType", comments ? BString(kCommentsType) : part.contentType}}) == nullptr) {
            return 0;
        }
    }
    return closePart();
}

int CDocxWriter::createSettings()
{
    if (openPart("word/settings.xml") == 0) {
        return 0;
    }
    CTqXmlWriter* w = writer.get();
    CTqXmlElement* root = w->createElement("w:settings", 1, 0);
    for (const char* prefix : {"xmlns:o", "xmlns:r", "xmlns:m", "xmlns:v", "xmlns:w10", "xmlns:w", "xmlns:sl"}) {
        if (w->createNameSpaceAttribute(root, prefix, -1) == nullptr) {
            return 0;
        }
    }
    bool ok = Child(w, root, "w:zoom", {{"w:percent", "100"}}) != nullptr &&
              ValChild(w, root, "w:defaultTabStop", 720) != nullptr &&
              Child(w, root, "w:noPunctuationKerning") != nullptr &&
              ValChild(w, root, "w:characterSpacingControl", "doNotCompress") != nullptr;
    if (ok && headerFlag != 0) {
        CTqXmlElement* defaults = Child(w, root, "w:hdrShapeDefaults");
        ok = Child(w, defaults, "o:shapedefaults", {{"v:ext", "edit"}, {"spidmax", "2050"}}) != nullptr &&
             Child(w, Child(w, defaults, "o:shapelayout", {{"v:ext", "edit"}}), "o:idmap",
                   {{"v:ext", "edit"}, {"data", "1"}}) != nullptr;
    } else if (ok) {
        ok = Child(w, root, "w:bordersDoNotSurroundHeader") != nullptr;
    }
    if (ok && footerFlag == 0) {
        ok = Child(w, root, "w:bordersDoNotSurroundFooter") != nullptr;
    }
    for (const auto& [flag, pr, note] : {std::tuple{footnoteFlag, "w:footnotePr", "w:footnote"},
                                         std::tuple{endnoteFlag, "w:endnotePr", "w:endnote"}}) {
        if (ok && flag != 0) {
            CTqXmlElement* properties = Child(w, root, pr);
            ok = Child(w, properties, note, {{"w:id", -1}}) != nullptr &&
                 Child(w, properties, note, {{"w:id", 0}}) != nullptr;
        }
    }
    ok = ok && Child(w, Child(w, root, "w:compat"), "w:useFELayout") != nullptr;
    CTqXmlElement* math = ok ? Child(w, root, "m:mathPr") : nullptr;
    static const struct {
        const char* name;
        const char* value;
    } kMath[] = {
        {"m:mathFont", "Cambria Math"}, {"m:brkBin", "before"}, {"m:brkBinSub", "--"},  {"m:smallFrac", "off"},
        {"m:dispDef", nullptr},         {"m:lMargin", "0"},     {"m:rMargin", "0"},     {"m:defJc", "centerGroup"},
        {"m:wrapIndent", "1440"},       {"m:intLim", "subSup"}, {"m:naryLim", "undOvr"}};
    for (const auto& row : kMath) {
        if (ok) {
            ok = (row.value != nullptr ? Child(w, math, row.name, {{"m:val", row.value}}) : Child(w, math, row.name)) !=
                 nullptr;
        }
    }
    ok = ok && Child(w, root, "w:themeFontLang", {{"w:val", "en-US"}, {"w:eastAsia", "ko-KR"}}) != nullptr &&
         Child(w, root, "w:clrSchemeMapping",
               {{"w:bg1", "light1"},
                {"w:t1", "dark1"},
                {"w:bg2", "light2"},
                {"w:t2", "dark2"},
                {"w:accent1", "accent1"},
                {"w:accent2", "accent2"},
                {"w:accent3", "accent3"},
                {"w:accent4", "accent4"},
                {"w:accent5", "accent5"},
                {"w:accent6", "accent6"},
                {"w:hyperlink", "hyperlink"},
                {"w:followedHyperlink", "followedHyperlink"}}) != nullptr &&
         Child(w, root, "w:doNotIncludeSubdocsInStats") != nullptr &&
         ValChild(w, root, "w:decimalSymbol", ".") != nullptr && ValChild(w, root, "w:listSeparator", ",") != nullptr;
    // A part that could not be written whole fails the save, as every other part does.
    return ok ? closePart() : 0;
}

int CDocxWriter::createWebSettings()
{
    if (openPart("word/webSettings.xml") == 0) {
        return 0;
    }
    CTqXmlElement* root = writer->createElement("w:webSettings", 1, 0);
    if (root == nullptr || writer->createNameSpaceAttribute(root, "xmlns:r", -1) == nullptr ||
        writer->createNameSpaceAttribute(root, "xmlns:w", -1) == nullptr ||
        Child(writer.get(), root, "w:optimizeForBrowser") == nullptr) {
        return 0;
    }
    return closePart();
}

namespace {

// A note of a separator kind: w:p / w:r / its mark.
CTqXmlElement* SeparatorNote(CTqXmlWriter* w, CTqXmlElement* root, const char* note, const char* type, const char* mark)
{
    CTqXmlElement* element = Child(w, root, note, {{"w:type", type}});
    return Child(w, Child(w, Child(w, element, "w:p"), "w:r"), mark) != nullptr ? element : nullptr;
}

}  // namespace

int CDocxWriter::createFootNote()
{
    if (openPart("word/footnotes.xml") == 0) {
        return 0;
    }
    CTqXmlWriter* w = writer.get();
    CTqXmlElement* root = w->createElement("w:footnotes", 1, 0);
    if (root == nullptr || createXmlNameSpace(root) == 0) {
        return 0;
    }
    CTqXmlElement* separator = SeparatorNote(w, root, "w:footnote", "separator", "w:separator");
    CTqXmlElement* continuation =
        SeparatorNote(w, root, "w:footnote", "continuationSeparator", "w:continuationSeparator");
    if (separator == nullptr || continuation == nullptr || convertFootNote(root) == 0 ||
        !Attribute(w, separator, "w:id", firstFootnoteId - 2) ||
        !Attribute(w, continuation, "w:id", firstFootnoteId - 1)) {
        return 0;
    }
    return closePart();
}

int CDocxWriter::createEndNote()
{
    if (openPart("word/endnotes.xml") == 0) {
        return 0;
    }
    CTqXmlWriter* w = writer.get();
    CTqXmlElement* root = w->createElement("w:endnotes", 1, 0);
    if (root == nullptr || createXmlNameSpace(root) == 0) {
        return 0;
    }
    CTqXmlElement* separator = SeparatorNote(w, root, "w:endnote", "separator", "w:separator");
    CTqXmlElement* continuation =
        SeparatorNote(w, root, "w:endnote", "continuationSeparator", "w:continuationSeparator");
    if (!Attribute(w, separator, "w:id", -1) || !Attribute(w, continuation, "w:id", 0)) {
        return 0;
    }
    for (auto& note : endnoteElements) {
        root->appendChild(note.release());
    }
    endnoteElements.clear();
    return closePart();
}

int CDocxWriter::createHeaderFooterFile(CXmlRelItem* item)
{
    if (item->partTree == nullptr || item->target == nullptr) {
        return 0;
    }
    BString name("word/");
    name += *item->target;
    const char* partName = name.latin1();
    if (partName == nullptr || openPart(partName) == 0) {
        return 0;
    }
    // The tree built during the body pass is written as it stands, after the declaration.
    writer->createProcessingInstruction();
    bool failed = false;
    item->partTree->writeString(writer->getDataStream(), nullptr, &failed);
    item->partTree.reset();
    return package->closePackage(writer.get()) != 0 && !failed ? 1 : 0;
}
