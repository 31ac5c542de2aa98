// The pictures of a saved document and the theme that comes with them: each picture the
// body wrote becomes a part of word/media, named by its file's last segment.
#include <memory>
#include <string>

#include "docx/docx_writer.h"
#include "ooxml/dml_writer.h"
#include "ooxml/xml_package.h"
#include "opc/default_theme.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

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
        const std::string path = file;
        auto entry = std::make_unique<_DMLImgInfo>();
        entry->partName = "word/media/" + path.substr(path.find_last_of('/') + 1);
        entry->filePath = image.fileName;
        media->images.push_back(std::move(entry));
    }
    CTqDMLWriter dml;
    dml.documentKind = CTqDMLWriter::kWordProcessing;
    dml.setPackage(package.get());
    // The writer takes the list and destroys it, whatever it answers.
    return dml.writeMedia(media.release());
}

int CDocxWriter::createTheme()
{
    if (openPart("word/theme/theme1.xml") == 0) {
        return 0;
    }
    CTqTheme theme;
    return theme.createTheme(writer.get()) != 0 ? closePart() : 0;
}
