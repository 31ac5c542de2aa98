#include "ui/dvDocInfo.h"

#include <cstring>

#include "file_platform.h"

namespace {

constexpr uint32_t kReadOnlyAttribute = 4;

template <size_t N>
void CopyCut(char (&out)[N], const char* text)
{
    std::strncpy(out, text != nullptr ? text : "", N - 1);
    out[N - 1] = '\0';
}

}  // namespace

void dvDocInfo::SetFilePath(const char* text) { CopyCut(path, text); }
void dvDocInfo::SetFileName(const char* text) { CopyCut(name, text); }
void dvDocInfo::SetSaveFilePath(const char* text) { CopyCut(savePath, text); }
void dvDocInfo::SetSaveFileName(const char* text) { CopyCut(saveName, text); }

int dvDocInfo::IsExistFile() const { return ui_files::Exists(path) ? 1 : 0; }

int dvDocInfo::IsReadOnlyFile() const
{
    efIFileManager* files = ui_files::Manager();
    PAL_FILE_INFO info{};
    return files != nullptr && ui_result::Succeeded(files->GetInfo(path, &info)) &&
                   (info.attributes & kReadOnlyAttribute) != 0
               ? 1
               : 0;
}
