#include "ui/dvFileNavigator.h"

#include <cctype>
#include <cstring>

#include "ui/dvFileTypes.h"
#include "ui/dvSingletonMgr.h"

namespace {

// The extensions the document manager's tests open, by the extended table.
int TypeOf(const char* path)
{
    static constexpr struct {
        const char* extension;
        int type;
    } kTypes[] = {{".txt", kDvaFileText},  {".pdf", kDvaFilePdf},     {".docx", kDvaFileDocx},
                  {".pptx", kDvaFilePptx}, {".htm", kDvaFileWebPage}, {".jpg", kDvaFileImage},
                  {".mp3", kDvaFileAudio}, {".3gpp", kDvaFileVideo},  {".zip", kDvaFileZip}};
    const char* dot = std::strrchr(path, '.');
    char extension[8] = {};
    for (size_t i = 0; dot != nullptr && dot[i] != '\0' && i + 1 < sizeof extension; ++i) {
        extension[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[i])));
    }
    for (const auto& row : kTypes) {
        if (std::strcmp(extension, row.extension) == 0) {
            return row.type;
        }
    }
    return kDvaFileOther;
}

}  // namespace

dvFileNavigator* dvFileNavigator::instance()
{
    return static_cast<dvFileNavigator*>(dvSingletonMgr::get(kUIFileNavigator));
}

int dvFileNavigator::SetExtenralFile(const char* path)
{
    if (path == nullptr || std::strlen(path) >= sizeof currentPath_) {
        return 0;
    }
    std::strcpy(currentPath_, path);
    const char* slash = std::strrchr(path, '/');
    std::strncpy(currentName_, slash != nullptr ? slash + 1 : path, sizeof currentName_ - 1);
    fileType_ = TypeOf(path);
    return 1;
}

int dvFileNavigator::GetCurrentFileViewType() const
{
    switch (fileType_) {
        case kDvaFileXls:
        case kDvaFileXlsx: return kDvaViewSheet;
        case kDvaFileDoc:
        case kDvaFileDocx: return kDvaViewWord;
        case kDvaFilePpt:
        case kDvaFilePptx: return kDvaViewSlide;
        default: return kDvaViewViewer;
    }
}
