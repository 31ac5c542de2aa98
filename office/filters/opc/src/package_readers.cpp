// The per-format part readers: each follows relationships from the package root to the part
// a filter asks for and streams it into the caller's importer.
#include <cstring>

#include "opc/fennik_package.h"
#include "opc/fennik_uri.h"
#include "opc/package_part.h"
#include "opc/package_part_name.h"
#include "opc/package_relationship.h"
#include "opc_text.h"

namespace {

BString Type(const char* segment)
{
    return BString("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + segment;
}

BString TargetPath(const PackageRelationship* relationship) { return relationship->getTargetURI()->path(true); }

BString AfterLastSlash(const BString& text)
{
    const int slash = text.findRev('/');
    return slash < 0 ? text : text.mid(static_cast<uint32_t>(slash + 1));
}

}  // namespace

namespace {

// The part of a name, made when needed.
FennikPackagePart* PartNamed(FennikPackage& package, const char* text)
{
    return package.takePart(PackagingURIHelper::createPartName(FromUtf8(text != nullptr ? text : "")));
}

}  // namespace

PackageRelationship* FennikPackage::RelationshipOf(FennikPackagePart* part, const char* type, const char* id)
{
    const PackageRelationshipCollection* collection = part != nullptr ? part->getRelationships() : relationships;
    if (collection == nullptr) {
        return nullptr;
    }
    const BString full = std::strncmp(type, "http", 4) == 0 ? BString(type) : Type(type);
    for (PackageRelationship* relationship : collection->iterator(full)) {
        if (id == nullptr || relationship->getId() == BString(id)) {
            return relationship;
        }
    }
    return nullptr;
}

FennikPackagePart* FennikPackage::MainPart()
{
    PackageRelationship* main = RelationshipOf(nullptr, "officeDocument");
    return main != nullptr ? getMatchingPart(main) : nullptr;
}

FennikPackagePart* FennikPackage::TargetPart(const PackageRelationship* relationship)
{
    if (relationship == nullptr || parts == nullptr) {
        return nullptr;
    }
    return takePart(PackagingURIHelper::createPartName(TargetPath(relationship)));
}

int FennikPackage::StreamTarget(const PackageRelationship* relationship, const tagCallbackParam* param, bool keepParser)
{
    return relationship != nullptr ? ReadPackageByPartname(Utf8Of(TargetPath(relationship)).c_str(), param, keepParser)
                                   : 0;
}

int FennikPackage::ReadMainRelation(const tagCallbackParam* param, const char* type, const char* id)
{
    PackageRelationship* relationship = RelationshipOf(MainPart(), type, id);
    if (relationship == nullptr) {
        return 0;
    }
    TargetPart(relationship);
    return StreamTarget(relationship, param);
}

// Every relationship of `type` with `id` of the part, its target made and streamed in turn;
// the last read's result, 0 when there is none.
int FennikPackage::StreamEach(FennikPackagePart* part, const char* type, const char* id, const tagCallbackParam* param)
{
    if (part == nullptr || part->getRelationships() == nullptr) {
        return 0;
    }
    int result = 0;
    for (PackageRelationship* relationship : part->getRelationships()->iterator(Type(type))) {
        if (relationship->getId() == BString(id)) {
            TargetPart(relationship);
            result = StreamTarget(relationship, param);
        }
    }
    return result;
}

void FennikPackage::CopyName(const BString& text, char* name, int capacity)
{
    if (name == nullptr || capacity <= 0) {
        return;
    }
    const std::string bytes = Utf8Of(text);
    const size_t n =
        bytes.size() < static_cast<size_t>(capacity - 1) ? bytes.size() : static_cast<size_t>(capacity - 1);
    std::memcpy(name, bytes.data(), n);
    name[n] = 0;
}

int FennikPackage::ReadMain_DOCX() const
{
    return relationships != nullptr && relationships->relationshipsByType_get(Type("officeDocument")) != nullptr ? 1
                                                                                                                 : 0;
}

int FennikPackage::ReadDocument_DOCX(const tagCallbackParam* param, bool keepParser)
{
    return StreamTarget(RelationshipOf(nullptr, "officeDocument"), param, keepParser);
}

int FennikPackage::ReadSettings_DOCX(const tagCallbackParam* param) { return ReadMainRelation(param, "settings"); }
int FennikPackage::ReadTheme_DOCX(const tagCallbackParam* param) { return ReadMainRelation(param, "theme"); }
int FennikPackage::ReadEndnotes_DOCX(const tagCallbackParam* param) { return ReadMainRelation(param, "endnotes"); }
int FennikPackage::ReadFootnotes_DOCX(const tagCallbackParam* param) { return ReadMainRelation(param, "footnotes"); }
int FennikPackage::ReadNumbering_DOCX(const tagCallbackParam* param) { return ReadMainRelation(param, "numbering"); }
int FennikPackage::ReadStyle_DOCX(const tagCallbackParam* param) { return ReadMainRelation(param, "styles"); }
int FennikPackage::ReadFontTable_DOCX(const tagCallbackParam* param) { return ReadMainRelation(param, "fontTable"); }

int FennikPackage::ReadHeader_DOCX(const tagCallbackParam* param, const char* id)
{
    return ReadMainRelation(param, "header", id);
}

int FennikPackage::ReadFooter_DOCX(const tagCallbackParam* param, const char* id)
{
    return ReadMainRelation(param, "footer", id);
}

std::vector<PackageRelationship*>* FennikPackage::ReadRelationHyperLinkName()
{
    FennikPackagePart* main = MainPart();
    if (main == nullptr || main->getRelationships() == nullptr) {
        return nullptr;
    }
    return new std::vector<PackageRelationship*>(main->getRelationships()->iterator(Type("hyperlink")));
}

std::vector<PackageRelationship*>* FennikPackage::ReadRelationHyperLinkName(const char* relationshipsPartName)
{
    FennikPackagePart* part = PartNamed(*this, relationshipsPartName);
    if (part == nullptr) {
        return nullptr;
    }
    auto* collection = new PackageRelationshipCollection(this, nullptr);
    part->setRelationships(collection);
    if (collection->parseRelationshipsPart(part) == 0) {
        return nullptr;
    }
    return new std::vector<PackageRelationship*>(collection->iterator(Type("hyperlink")));
}

BString FennikPackage::ReadRelationImageName(const char* id)
{
    PackageRelationship* relationship = RelationshipOf(MainPart(), "image", id);
    return relationship != nullptr ? TargetPath(relationship) : BString();
}

std::string FennikPackage::ReadRelationPartName(const char* type, const char* id)
{
    PackageRelationship* relationship = RelationshipOf(MainPart(), type, id);
    return relationship != nullptr ? Utf8Of(TargetPath(relationship)) : std::string();
}

std::string FennikPackage::MainPartName()
{
    PackageRelationship* main = RelationshipOf(nullptr, "officeDocument");
    return main != nullptr ? Utf8Of(TargetPath(main)) : std::string();
}

int FennikPackage::ReadMainPart_PPTX(const tagCallbackParam* param, bool checkOnly)
{
    PackageRelationship* main = RelationshipOf(nullptr, "officeDocument");
    if (main == nullptr) {
        return 0;
    }
    if (checkOnly) {
        return 1;
    }
    getMatchingPart(main);
    return StreamTarget(main, param) != 0 ? 1 : 0;
}

int FennikPackage::ReadMasterCount()
{
    FennikPackagePart* main = MainPart();
    return main != nullptr && main->getRelationships() != nullptr
               ? static_cast<int>(main->getRelationships()->iterator(Type("slideMaster")).size())
               : 0;
}

int FennikPackage::ReadMasterPart_PPTX(const tagCallbackParam* param, const char* id)
{
    return ReadMainRelation(param, "slideMaster", id);
}

int FennikPackage::ReadSlidePart_PPTX(const tagCallbackParam* param, const char* id)
{
    return ReadMainRelation(param, "slide", id);
}

int FennikPackage::ReadTableStylePart_PPTX(const tagCallbackParam* param)
{
    return ReadMainRelation(param, "tableStyles");
}

int FennikPackage::ReadNoteMaster_PPTX(const tagCallbackParam* param) { return ReadMainRelation(param, "notesMaster"); }

int FennikPackage::ReadNotePart_PPTX(const tagCallbackParam* param, const char* slideId)
{
    FennikPackagePart* slide = TargetPart(RelationshipOf(MainPart(), "slide", slideId));
    return slide != nullptr ? StreamTarget(RelationshipOf(slide, "notesSlide"), param) : 0;
}

int FennikPackage::ReadLayout_PPTX(const tagCallbackParam* param, const char* slideId, char* name, int capacity)
{
    FennikPackagePart* slide = TargetPart(RelationshipOf(MainPart(), "slide", slideId));
    PackageRelationship* layout = slide != nullptr ? RelationshipOf(slide, "slideLayout") : nullptr;
    if (layout == nullptr) {
        return 0;
    }
    CopyName(TargetPath(layout), name, capacity);
    TargetPart(layout);
    return StreamTarget(layout, param);
}

int FennikPackage::ReadMasterLayout_PPTX(const tagCallbackParam* param, const char* masterId, const char* layoutId)
{
    return StreamEach(TargetPart(RelationshipOf(MainPart(), "slideMaster", masterId)), "slideLayout", layoutId, param);
}

int FennikPackage::ReadLayoutCount(int masterPosition)
{
    FennikPackagePart* main = MainPart();
    if (main == nullptr || main->getRelationships() == nullptr || masterPosition < 0) {
        return 0;
    }
    const std::vector<PackageRelationship*> masters = main->getRelationships()->iterator(Type("slideMaster"));
    if (static_cast<size_t>(masterPosition) >= masters.size()) {
        return 0;
    }
    FennikPackagePart* master = TargetPart(masters[static_cast<size_t>(masterPosition)]);
    return master != nullptr && master->getRelationships() != nullptr
               ? static_cast<int>(master->getRelationships()->iterator(Type("slideLayout")).size())
               : 0;
}

int FennikPackage::ReadLayoutPart_PPTX(const tagCallbackParam* param, int masterPosition, int layoutPosition,
                                       char* name, int capacity)
{
    FennikPackagePart* main = MainPart();
    if (main == nullptr || main->getRelationships() == nullptr || masterPosition < 0 || layoutPosition < 0) {
        return 1;
    }
    const std::vector<PackageRelationship*> masters = main->getRelationships()->iterator(Type("slideMaster"));
    if (static_cast<size_t>(masterPosition) >= masters.size()) {
        return 1;
    }
    FennikPackagePart* master = TargetPart(masters[static_cast<size_t>(masterPosition)]);
    if (master == nullptr || master->getRelationships() == nullptr) {
        return 1;
    }
    const std::vector<PackageRelationship*> layouts = master->getRelationships()->iterator(Type("slideLayout"));
    if (static_cast<size_t>(layoutPosition) < layouts.size()) {
        PackageRelationship* layout = layouts[static_cast<size_t>(layoutPosition)];
        CopyName(TargetPath(layout), name, capacity);
        TargetPart(layout);
        StreamTarget(layout, param);
    }
    return 1;
}

int FennikPackage::ReadTheme_PPTX(const tagCallbackParam* param, const char* masterId)
{
    FennikPackagePart* master = TargetPart(RelationshipOf(MainPart(), "slideMaster", masterId));
    PackageRelationship* theme = master != nullptr ? RelationshipOf(master, "theme") : nullptr;
    if (theme == nullptr) {
        return 0;
    }
    TargetPart(theme);
    return StreamTarget(theme, param);
}

BString FennikPackage::FindSlideMasterID_PPTX(const char* slideId)
{
    FennikPackagePart* main = MainPart();
    FennikPackagePart* slide = TargetPart(RelationshipOf(main, "slide", slideId));
    FennikPackagePart* layout = slide != nullptr ? TargetPart(RelationshipOf(slide, "slideLayout")) : nullptr;
    PackageRelationship* master = layout != nullptr ? RelationshipOf(layout, "slideMaster") : nullptr;
    if (master == nullptr || main == nullptr || main->getRelationships() == nullptr) {
        return BString();
    }
    const BString target = TargetPath(master);
    for (PackageRelationship* listed : main->getRelationships()->iterator(Type("slideMaster"))) {
        if (TargetPath(listed) == target) {
            return listed->getId();
        }
    }
    return BString();
}

int FennikPackage::ReadOnePart(const tagCallbackParam* param, const char* partName)
{
    return ReadPackageByPartname(partName, param, false);
}

int FennikPackage::ReadStyle_XLSX(const tagCallbackParam* param)
{
    FennikPackagePart* workbook = MainPart();
    PackageRelationship* styles = RelationshipOf(workbook, "styles");
    int result = 0;
    if (styles != nullptr) {
        TargetPart(styles);
        result = StreamTarget(styles, param);
        if (result == 0) {
            return 0;
        }
    }
    PackageRelationship* strings = RelationshipOf(workbook, "sharedStrings");
    if (strings == nullptr) {
        return result;
    }
    TargetPart(strings);
    return StreamTarget(strings, param);
}

int FennikPackage::ReadMainTheme_XLSX(const tagCallbackParam* param)
{
    const int workbookRead = StreamTarget(RelationshipOf(nullptr, "officeDocument"), param);
    PackageRelationship* theme = RelationshipOf(MainPart(), "theme");
    if (theme == nullptr) {
        return workbookRead;
    }
    TargetPart(theme);
    return StreamTarget(theme, param);
}

int FennikPackage::ReadSheet(const tagCallbackParam* param, FennikPackagePart* part, const char* type, const char* id)
{
    PackageRelationship* sheetRelationship = part != nullptr ? RelationshipOf(part, type, id) : nullptr;
    FennikPackagePart* sheet = TargetPart(sheetRelationship);
    const int result = sheetRelationship != nullptr ? StreamTarget(sheetRelationship, param) : 0;
    if (result != 0 && sheet != nullptr && sheet->getRelationships() != nullptr) {
        for (PackageRelationship* drawing : sheet->getRelationships()->iterator(Type("drawing"))) {
            StreamTarget(drawing, param);
        }
    }
    return result;
}

int FennikPackage::ReadPage_XLSX(const tagCallbackParam* param, const char* sheetId, int* chartSheet)
{
    FennikPackagePart* workbook = MainPart();
    const int worksheet = ReadSheet(param, workbook, "worksheet", sheetId);
    if (worksheet != 0) {
        return worksheet;
    }
    const int chart = ReadSheet(param, workbook, "chartsheet", sheetId);
    if (chart != 0 && chartSheet != nullptr) {
        *chartSheet = 1;
    }
    return chart;
}

int FennikPackage::ReadExternalLink_XLSX(const tagCallbackParam* param, const char* id)
{
    return StreamEach(MainPart(), "externalLink", id, param);
}

int FennikPackage::ReadExternalLinkFileName(const char* id, BString& name)
{
    FennikPackagePart* link = TargetPart(RelationshipOf(MainPart(), "externalLink", id));
    if (link != nullptr && link->getRelationships() != nullptr) {
        for (PackageRelationship* file : link->getRelationships()->iterator(Type("externalLinkPath"))) {
            name = AfterLastSlash(TargetPath(file));
        }
    }
    return 0;
}

int FennikPackage::ReadChart_XLSX(const tagCallbackParam* param, const char* sheetId, const char* chartId,
                                  bool chartSheet)
{
    FennikPackagePart* sheet = TargetPart(RelationshipOf(MainPart(), chartSheet ? "chartsheet" : "worksheet", sheetId));
    if (sheet == nullptr || sheet->getRelationships() == nullptr) {
        return 0;
    }
    int result = 0;
    for (PackageRelationship* drawingRelationship : sheet->getRelationships()->iterator(Type("drawing"))) {
        FennikPackagePart* drawing = TargetPart(drawingRelationship);
        PackageRelationship* chart = drawing != nullptr ? RelationshipOf(drawing, "chart", chartId) : nullptr;
        if (chart != nullptr) {
            result = StreamTarget(chart, param);
        }
    }
    return result;
}

int FennikPackage::ReadEmbedChart(const tagCallbackParam* param, const char* partName, const char* chartId)
{
    FennikPackagePart* part = PartNamed(*this, partName);
    return part != nullptr ? StreamTarget(RelationshipOf(part, "chart", chartId), param) : 0;
}

BString FennikPackage::GetEmbedChartDataPackage(const char* partName, const char* id)
{
    FennikPackagePart* part = PartNamed(*this, partName);
    PackageRelationship* data = part != nullptr ? RelationshipOf(part, "package", id) : nullptr;
    return data != nullptr ? TargetPath(data) : BString();
}

int FennikPackage::ReadDiagramData(const tagCallbackParam* param, const char* partName, const char* type,
                                   const char* id)
{
    // The type is the relationship's short name ("diagramData"), as for every other read.
    return StreamEach(PartNamed(*this, partName), type, id, param);
}

BString FennikPackage::GetVMLTargetPartName(const char* partName)
{
    FennikPackagePart* part = PartNamed(*this, partName);
    PackageRelationship* vml = part != nullptr ? RelationshipOf(part, "vmlDrawing") : nullptr;
    return vml != nullptr ? TargetPath(vml) : BString();
}

BString FennikPackage::GetHyperlinkName(const char* partName, const char* id)
{
    return RelationTargetUrl(partName, "hyperlink", id);
}

BString FennikPackage::RelationTargetUrl(const char* partName, const char* type, const char* id)
{
    FennikPackagePart* part = PartNamed(*this, partName);
    PackageRelationship* link = part != nullptr ? RelationshipOf(part, type, id) : nullptr;
    return link != nullptr ? link->getTargetURI()->getUrl() : BString();
}

std::string FennikPackage::RelationTargetEntry(const char* partName, const char* type, const char* id)
{
    FennikPackagePart* part = PartNamed(*this, partName);
    PackageRelationship* relationship = part != nullptr ? RelationshipOf(part, type, id) : nullptr;
    if (relationship == nullptr || relationship->getTargetMode() == External) {
        return std::string();
    }
    return Utf8Of(TargetPath(relationship));
}
