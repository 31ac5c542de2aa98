#include "pptx_fixture.h"

#include <gtest/gtest.h>

#include "ebase/TqCeZip.h"

namespace pptx_testing {

const char kPresentationNamespaces[] =
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";

namespace {

constexpr char kRelationshipType[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

std::string Relationship(const std::string& id, const std::string& type, const std::string& target)
{
    return "<Relationship Id=\"" + id + "\" Type=\"" + kRelationshipType + type + "\" Target=\"" + target + "\"/>";
}

std::string Relationships(const std::string& items)
{
    return std::string(kDeclaration) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + items +
           "</Relationships>";
}

std::string Override(const std::string& part, const std::string& type)
{
    return "<Override PartName=\"" + part + "\" ContentType=\"application/vnd.openxmlformats-" + type + "+xml\"/>";
}

std::string Root(const std::string& name, const std::string& attributes, const std::string& children)
{
    return std::string(kDeclaration) + "<p:" + name + " " + kPresentationNamespaces +
           (attributes.empty() ? "" : " " + attributes) + ">" + children + "</p:" + name + ">";
}

std::string CommonSlideData(const std::string& background, const std::string& shapes)
{
    return "<p:cSld>" + background +
           "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
           "<p:grpSpPr/>" +
           shapes + "</p:spTree></p:cSld>";
}

}  // namespace

std::string StandardTheme()
{
    std::string scheme;
    const char* slots[][2] = {{"dk1", "000000"},     {"lt1", "FFFFFF"},     {"dk2", "1F497D"},
                              {"lt2", "EEECE1"},     {"accent1", "4F81BD"}, {"accent2", "C0504D"},
                              {"accent3", "9BBB59"}, {"accent4", "8064A2"}, {"accent5", "4BACC6"},
                              {"accent6", "F79646"}, {"hlink", "0000FF"},   {"folHlink", "800080"}};
    for (const auto& slot : slots) {
        scheme += std::string("<a:") + slot[0] + "><a:srgbClr val=\"" + slot[1] + "\"/></a:" + slot[0] + ">";
    }
    const std::string fills =
        "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
        "<a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill>"
        "<a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill>";
    const std::string backgrounds =
        "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"
        "<a:solidFill><a:schemeClr val=\"phClr\"><a:lumMod val=\"50000\"/>"
        "</a:schemeClr></a:solidFill>"
        "<a:solidFill><a:srgbClr val=\"123456\"/></a:solidFill>";
    const std::string line = "<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>";
    return std::string(kDeclaration) +
           "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"T\"><a:themeElements>"
           "<a:clrScheme name=\"T\">" +
           scheme +
           "</a:clrScheme><a:fontScheme name=\"T\"><a:majorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/>"
           "<a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\"Arial\"/><a:ea typeface=\"\"/>"
           "<a:cs typeface=\"\"/></a:minorFont></a:fontScheme><a:fmtScheme name=\"T\"><a:fillStyleLst>" +
           fills + "</a:fillStyleLst><a:lnStyleLst>" + line + line + line +
           "</a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle>"
           "<a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>"
           "<a:bgFillStyleLst>" +
           backgrounds + "</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>";
}

PresentationParts::PresentationParts()
    : masterChildren(
          "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" "
          "accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" "
          "accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>"),
      theme(StandardTheme())
{}

void PresentationParts::AddSlide(const std::string& shapes, const std::string& sldAttributes)
{
    slides.push_back(Root("sld", sldAttributes, CommonSlideData("", shapes)));
}

std::map<std::string, std::string> PresentationParts::Parts() const
{
    std::map<std::string, std::string> parts;
    std::string types =
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>";
    types += Override("/ppt/presentation.xml", "officedocument.presentationml.presentation.main");
    std::string presentationRels;
    std::string slideIds;
    for (size_t i = 0; i < slides.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string part = "ppt/slides/slide" + n + ".xml";
        parts[part] = slides[i];
        types += Override("/" + part, "officedocument.presentationml.slide");
        std::string rels = Relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml");
        if (i < notes.size() && !notes[i].empty()) {
            const std::string notesPart = "ppt/notesSlides/notesSlide" + n + ".xml";
            parts[notesPart] = notes[i];
            types += Override("/" + notesPart, "officedocument.presentationml.notesSlide");
            rels += Relationship("rId2", "notesSlide", "../notesSlides/notesSlide" + n + ".xml");
        }
        parts["ppt/slides/_rels/slide" + n + ".xml.rels"] = Relationships(rels);
        presentationRels += Relationship("rIdS" + n, "slide", "slides/slide" + n + ".xml");
        slideIds += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rIdS" + n + "\"/>";
    }
    std::string masterIds;
    if (withMaster) {
        parts["ppt/slideMasters/slideMaster1.xml"] =
            Root("sldMaster", "", CommonSlideData(masterBackground, masterShapes) + masterChildren);
        std::string masterRels = Relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml");
        if (!theme.empty()) {
            masterRels += Relationship("rId2", "theme", "../theme/theme1.xml");
            parts["ppt/theme/theme1.xml"] = theme;
            types += Override("/ppt/theme/theme1.xml", "officedocument.theme");
        }
        parts["ppt/slideMasters/_rels/slideMaster1.xml.rels"] = Relationships(masterRels);
        types += Override("/ppt/slideMasters/slideMaster1.xml", "officedocument.presentationml.slideMaster");
        parts["ppt/slideLayouts/slideLayout1.xml"] =
            Root("sldLayout", layoutAttributes, CommonSlideData(layoutBackground, layoutShapes));
        parts["ppt/slideLayouts/_rels/slideLayout1.xml.rels"] =
            Relationships(Relationship("rId1", "slideMaster", "../slideMasters/slideMaster1.xml"));
        types += Override("/ppt/slideLayouts/slideLayout1.xml", "officedocument.presentationml.slideLayout");
        presentationRels += Relationship("rIdM1", "slideMaster", "slideMasters/slideMaster1.xml");
        masterIds = "<p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rIdM1\"/></p:sldMasterIdLst>";
    }
    if (!tableStyles.empty()) {
        parts["ppt/tableStyles.xml"] = tableStyles;
        presentationRels += Relationship("rIdT", "tableStyles", "tableStyles.xml");
        types += Override("/ppt/tableStyles.xml", "officedocument.presentationml.tableStyles");
    }
    if (withPresentation) {
        parts["ppt/presentation.xml"] =
            Root("presentation", presentationAttributes,
                 masterIds + (slideIds.empty() ? "" : "<p:sldIdLst>" + slideIds + "</p:sldIdLst>") +
                     presentationChildren + slideSize + "<p:notesSz cx=\"6858000\" cy=\"9144000\"/>");
    }
    parts["ppt/_rels/presentation.xml.rels"] = Relationships(presentationRels);
    parts["_rels/.rels"] = Relationships(Relationship("rId1", "officeDocument", "ppt/presentation.xml"));
    parts["[Content_Types].xml"] = std::string(kDeclaration) +
                                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">" +
                                   types + "</Types>";
    return parts;
}

std::string PptxTest::WritePackage(const std::string& name, const std::map<std::string, std::string>& parts)
{
    const std::string path = scratch.path() + "/" + name;
    WriteZip(path, parts);
    return path;
}

void PptxTest::WriteZip(const std::string& path, const std::map<std::string, std::string>& parts)
{
    TqZipArchive* zip = TqZipCreate(path.c_str(), nullptr);
    EXPECT_NE(zip, nullptr);
    for (const auto& [entry, text] : parts) {
        TqZipAddMemory(zip, entry.c_str(), text.data(), static_cast<int>(text.size()));
    }
    EXPECT_EQ(TqZipClose(zip), 0);
}

}  // namespace pptx_testing
