// The pictures of a saved document and the theme that comes with them: each picture the
// body wrote becomes a part of word/media, named by its file's last segment.
#include <algorithm>
#include <memory>
#include <string>

#include "docx/docx_writer.h"
#include "ooxml/dml_writer.h"
#include "ooxml/xml_package.h"
#include "opc/fennik_package.h"
#include "wordproc/fennik_doc.h"
#include "opc/default_theme.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

std::string LastSegment(const BString& path)
{
    const char* text = path.latin1();
    const std::string whole = text != nullptr ? text : "";
    return whole.substr(whole.find_last_of('/') + 1);
}

}  // namespace

int CDocxWriter::createMedia()
{
    if (images == nullptr) {
        return 1;
    }
    auto media = std::make_unique<CTqDMLMedia>();
    for (const CDocxWrittenImage& image : *images) {
        FennikThreadYield(Tqcontext);
        const char* file = image.fileName.latin1();
        if (file == nullptr || file[0] == '\0') {
            continue;
        }
        auto entry = std::make_unique<_DMLImgInfo>();
        entry->partName = "word/media/" + LastSegment(image.fileName);
        entry->filePath = image.fileName;
        media->images.push_back(std::move(entry));
    }
    CTqDMLWriter dml;
    dml.documentKind = CTqDMLWriter::kWordProcessing;
    dml.setPackage(package.get());
    // The writer takes the list and destroys it, whatever it answers.
    return dml.writeMedia(media.release());
}

std::string CDocxWriter::FreeMediaName(const char* extension) const
{
    // The copier carries the opened file's other parts with their pictures under their own
    // names (a comment's picture, say): a picture of the body never takes one of those.
    const auto taken = [this](const std::string& name) {
        if (doc.package != nullptr && doc.package->IsExistPart(("word/media/" + name).c_str()) != 0) {
            return true;
        }
        return images != nullptr && std::any_of(images->begin(), images->end(), [&](const CDocxWrittenImage& image) {
                   return LastSegment(image.fileName) == name;
               });
    };
    std::string name;
    for (size_t number = (images != nullptr ? images->size() : 0) + 1; name.empty() || taken(name); ++number) {
        name = "image" + std::to_string(number) + "." + extension;
    }
    return name;
}

CXmlRelItem* CDocxWriter::makeImageRelationInfo(const BString& fileName, int32_t kind)
{
    const std::string target = "media/" + LastSegment(fileName);
    CXmlRelItem* item = addRelation(kRelImage, BString::fromLatin1(target.c_str()), false);
    if (item == nullptr) {
        return nullptr;
    }
    if (images == nullptr) {
        images = std::make_unique<std::vector<CDocxWrittenImage>>();
    }
    images->push_back({fileName, kind, {}, 0, {}});
    setForRedrawInfo(images->back(), *item);
    return item;
}

void CDocxWriter::setForRedrawInfo(CDocxWrittenImage& image, const CXmlRelItem& item) const
{
    image.relationId = item.id;
    image.context = relationContext;
    image.partName = "word/document.xml";
    if (relationContext == kHeaderContext || relationContext == kFooterContext) {
        // The header or footer being built is the document's last relationship.
        const CXmlRelItem* part = documentRels->count() > 0 ? documentRels->at(documentRels->count() - 1) : nullptr;
        if (part != nullptr && part->target != nullptr && part->target->latin1() != nullptr) {
            image.partName = "word/" + std::string(part->target->latin1());
        }
    }
}

int CDocxWriter::createTheme()
{
    if (openPart("word/theme/theme1.xml") == 0) {
        return 0;
    }
    CTqTheme theme;
    return theme.createTheme(writer.get()) != 0 ? closePart() : 0;
}
