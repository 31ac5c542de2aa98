// The copier of the opened package: the bytes as the file of an opened DOCX document, opened
// a second time as the DOCX writer does when it saves that document, its carried parts
// (properties, web settings, font table, theme, comments, custom XML and what they reach)
// copied into a save with the main part's relationship list and the content types, and the
// save zipped over a file of a private folder, then deleted. The same package is copied as a
// presentation too (the main part's relationships, a slide moved and one renumbered). A
// working file or temporary left behind, a file written outside the save's folders, a
// saved file whose save failed, or a block left in the engine's pool aborts.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "ebase/bstring.h"
#include "harness.h"
#include "ooxml/xml_loader.h"
#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"
#include "porting/host_seams.h"
#include "support/engine_pictures.h"
#include "support/run_folder.h"

namespace {

namespace fs = std::filesystem;

// One scratch folder for the run: "tmp" is the engine's temporary folder (the copier's and
// the package's working folders), "docs" holds the opened file and the saved one.
const std::string& Scratch()
{
    static const std::string folder = fuzz_files::MakeRunFolder("docx-copier-fuzz", {"tmp", "docs"});
    return folder;
}

// Nothing but `keep` in the two folders: no working file, no extraction, no temporary.
void ExpectOnly(const std::string& keep)
{
    fuzz_files::ExpectOnly(Scratch(), {Scratch() + "/tmp", Scratch() + "/docs", Scratch() + "/docs/opened.docx", keep});
}

BString Latin1(const std::string& text) { return BString::fromLatin1(text.c_str()); }

// A part of the save written from a tree: `fill` builds under the root element.
template <typename Fill>
bool WritePart(CTqXmlPackage& package, const char* name, const char* root, Fill&& fill)
{
    BDataStream* stream = package.createOnePakage(name, 0);
    if (stream == nullptr) {
        return false;
    }
    CTqXmlWriter writer;
    writer.setDataStream(stream);
    CTqXmlElement* top = writer.createElement(root, 1, 0);
    const bool built = top != nullptr && fill(writer, top);
    writer.saveXmlData();
    return package.closePackage(&writer) != 0 && built;
}

bool WriteRelations(CTqXmlPackage& package, const CXmlRelItemArray& list)
{
    const char* name = list.name().latin1();
    return name != nullptr && WritePart(package, name, "Relationships", [&](CTqXmlWriter& writer, CTqXmlElement* top) {
               for (int i = 0; i < list.count(); ++i) {
                   const CXmlRelItem* item = list.at(i);
                   CTqXmlElement* e = writer.createElement(top, "Relationship", 1);
                   if (e == nullptr || e->addAttributeNode("Id", item->id) == nullptr ||
                       e->addAttributeNode("Type", item->type != nullptr ? *item->type : BString()) == nullptr ||
                       e->addAttributeNode("Target", item->target != nullptr ? *item->target : BString()) == nullptr) {
                       return false;
                   }
               }
               return true;
           });
}

// The DOCX writer's copy: what it carries, then the kinds the copier knows for a document.
bool CopyAsDocument(CTqXmlLoader& loader, CXmlRelItemArray& list)
{
    return loader.copy_File_In_Relation("comments", &list, 30, 1, 1) != 0 &&
           loader.copy_File_In_Relation("customXml", &list, 31, 0, 1) != 0 &&
           loader.copy_File_In_Relation("webSettings", &list, 15, 0, 0) != 0 &&
           loader.copy_File_In_Relation("fontTable", &list, 12, 0, 0) != 0 &&
           loader.copy_File_In_Relation("theme", &list, 23, 1, 0) != 0 && loader.copy_File_In_ContentsType() != 0 &&
           loader.copy_File_In_FirstRelation() != 0;
}

// The PPTX writer's copy: the main part's relationships, slide 1 kept as slide 2 and slide 2
// renumbered as slide 1, each with its notes and charts.
bool CopyAsPresentation(CTqXmlLoader& loader, CTqXmlPackage& package, CXmlRelItemArray& list)
{
    if (loader.copy_File_In_ContentsType() == 0 || loader.copy_File_In_Main(&list) == 0) {
        return false;
    }
    for (const auto& [source, target, renumber] : {std::tuple{1, 2, 0}, std::tuple{2, 1, 1}}) {
        loader.sourceSlide = source;
        loader.targetSlide = target;
        std::unique_ptr<CXmlRelItemArray> slide(loader.copy_oneSlide(renumber, 0));
        std::unique_ptr<CXmlRelItemArray> notes = loader.takeNoteRelations();
        std::unique_ptr<CXmlRelItemArray> chart = loader.takeChartRelations();
        // Renumbered, the slide's relationship part is the writer's to write from the list.
        for (const CXmlRelItemArray* made : {renumber != 0 ? slide.get() : nullptr, notes.get(), chart.get()}) {
            if (made != nullptr && !WriteRelations(package, *made)) {
                return false;
            }
        }
    }
    return true;
}

// One save of the opened file in `kind`; the saved file, removed again, when it was made.
void SaveAs(uint8_t kind, const std::string& opened, const std::string& saved)
{
    bool copied = false;
    int replaced = 0;
    fuzz_pictures::ExpectNothingLeft([&] {
        CTqXmlPackage package;
        package.setSaveDir(Latin1(Scratch() + "/docs/"));
        CTqXmlWriter writer;
        CXmlRelItemArray list(BString(kind == CTqXmlLoader::kWordProcessing ? "word/_rels/document.xml.rels"
                                                                            : "ppt/_rels/presentation.xml.rels"));
        {
            CTqXmlLoader loader(Latin1(opened), kind, &package, &writer);
            if (!loader.isOpen()) {
                return;
            }
            copied = (kind == CTqXmlLoader::kWordProcessing ? CopyAsDocument(loader, list)
                                                            : CopyAsPresentation(loader, package, list)) &&
                     WriteRelations(package, list) &&
                     WritePart(package, "[Content_Types].xml", "Types",
                               [&](CTqXmlWriter&, CTqXmlElement* top) { return loader.createContentType(top) != 0; });
        }
        if (copied) {
            replaced = package.serialize(Latin1(saved + ".qbk"), Latin1(saved), 0, 0, nullptr);
        }
    });
    if (replaced == 0 && fs::exists(saved)) {
        fuzz_files::Fail("a failed save left a file", saved);
    }
    ExpectOnly(replaced != 0 ? saved : std::string());
    fs::remove(saved);
}

}  // namespace

int FuzzDocxCopier(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    static const std::string temp = Scratch() + "/tmp/";
    porting::SetTempPath(temp.c_str());
    const std::string opened = Scratch() + "/docs/opened.docx";
    if (FILE* out = std::fopen(opened.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    const std::string saved = Scratch() + "/docs/saved.docx";
    SaveAs(CTqXmlLoader::kWordProcessing, opened, saved);
    SaveAs(CTqXmlLoader::kPresentation, opened, saved);
    fs::remove(opened);
    porting::SetTempPath(nullptr);
    return 0;
}
