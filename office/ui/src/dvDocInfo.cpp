#include "ui/dvDocInfo.h"

#include "file_platform.h"
#include "ui/dvUtil.h"

namespace {

constexpr uint32_t kReadOnlyAttribute = 4;

}  // namespace

dvDocInfo::~dvDocInfo()
{
    for (char* field : {path_, name_, savePath_, saveName_}) {
        common_IHeapInl_Free(field);
    }
}

int dvDocInfo::Replace(char*& field, const char* text)
{
    // Copied before the old text goes, so a field may be set from another's text.
    char* copy = dvUtil::strDuplicate(text);
    common_IHeapInl_Free(field);
    field = copy;
    return copy != nullptr || text == nullptr || text[0] == '\0' ? 1 : 0;
}

int dvDocInfo::SetFilePath(const char* text) { return Replace(path_, text); }
int dvDocInfo::SetFileName(const char* text) { return Replace(name_, text); }
int dvDocInfo::SetSaveFilePath(const char* text) { return Replace(savePath_, text); }
int dvDocInfo::SetSaveFileName(const char* text) { return Replace(saveName_, text); }

int dvDocInfo::IsExistFile() const { return path_ != nullptr && ui_files::Exists(path_) ? 1 : 0; }

int dvDocInfo::IsReadOnlyFile() const
{
    efIFileManager* files = ui_files::Manager();
    PAL_FILE_INFO info{};
    return path_ != nullptr && files != nullptr && ui_result::Succeeded(files->GetInfo(path_, &info)) &&
                   (info.attributes & kReadOnlyAttribute) != 0
               ? 1
               : 0;
}
