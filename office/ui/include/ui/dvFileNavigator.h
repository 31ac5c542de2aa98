// The file navigator (singleton 6): a stack of folders for each storage, the sorted entries
// of the current folder, and the file the document manager is to open, create or create
// from a template.
#pragma once

#include <cstdint>

#include "common/tqVoidList.h"
#include "ui/dvFileInfo.h"
#include "ui/dvSingleton.h"

class dvIFileListEventListener {
public:
    virtual ~dvIFileListEventListener() = default;
    virtual void OnFileListChanged() = 0;
};

class dvFileNavigator : public dvSingleton {
public:
    enum eMemoryLocationMode : int { kLocationLocal = 0, kLocationInternal = 1, kLocationMemoryCard = 2 };
    // What the navigator last asked the main frame to do with its current file.
    enum eRequest : uint8_t { kNavigatorOpen = 0, kNavigatorNew = 1, kNavigatorTemplate = 2 };
    // The main frame's commands for the current file.
    static constexpr uint32_t kCommandOpen = 7;
    static constexpr uint32_t kCommandNew = 9;
    static constexpr uint32_t kCommandTemplate = 10;
    static constexpr const char* kTemplateFolder = "Temp/";

    dvFileNavigator();
    ~dvFileNavigator() override;

    static dvFileNavigator* instance();

    // The three roots on their stacks, the local one current and listed.
    int Prepare();
    // Lists `folder` (".." first below a storage root, then folders, then files, each sorted);
    // the position of `select` among the combined entries, or -1.
    int ListUpMyFiles(const char* folder, const char* select, int selectAmongFiles);
    // Appends copies (component heap) of the entries, folders first when asked.
    int GetFileList(tqVoidList& list, int withFolders);
    // Appends ".." (below a storage root) and the names of the folder's sub-folders.
    int GetFolderList(tqVoidList& list, const char* folder);

    int NavigateToRelativeFolder(const char* name);
    int NavigateToAbsoluteFolder(const char* path);
    // 0 at the storage's root.
    int NavigateBack(int relist);
    void RefreshList();
    void SetMemoryLocationMode(int mode);
    int GetMemoryLocationMode() const { return location_; }
    void ChangeSortingMethod(int method);
    int GetSortingMethod() const { return sortMethod_; }

    int IsCapableMakeDir() const { return location_ == kLocationLocal ? 1 : 0; }
    int IsCapableWriteFile() const { return location_ == kLocationLocal ? 1 : 0; }

    int OpenFile(const _tagDVA_FILEINFO& entry);
    int OpenFile(const char* path, const _tagDVA_FILEINFO& entry);
    int SetExtenralFile(const char* path);
    int CreateFile(const char* name);
    int CreateTemplate(const _tagDVA_FILEINFO& entry);

    int GetCurrentFileType() const { return DvaFileType(currentEntry_); }
    int GetCurrentFileViewType() const;
    // The folder the current stack ends in.
    const char* GetCurrentFolder() const;
    const char* GetCurrentFilePath() const { return currentPath_; }
    const char* GetCurrentFileName() const { return currentName_; }
    const char* GetNewFilePath() const { return newFilePath_; }
    const char* GetTemplatePath() const { return templatePath_; }
    int GetNewFileKind() const { return newFileKind_; }
    int GetTemplateKind() const { return templateKind_; }
    int GetRequest() const { return request_; }
    int GetEntryCount() const { return folders_.GetCount() + files_.GetCount(); }

    void AddListener(dvIFileListEventListener* listener);
    void RemoveListener(dvIFileListEventListener* listener);

private:
    tqVoidList& Stack() { return stacks_[location_]; }
    const tqVoidList& Stack() const { return stacks_[location_]; }
    int Push(const char* path);
    void ClearEntries();
    int ReadFolder(const char* folder);
    // Makes `path` the current file and asks the main frame for `command`.
    int Request(const char* path, const char* name, eRequest request, uint32_t command);

    tqVoidList stacks_[3];
    int location_ = kLocationLocal;
    tqVoidList folders_;
    tqVoidList files_;
    int sortMethod_ = 0;
    int ascending_ = 1;
    tqVoidList listeners_;

    char currentPath_[kDvaPathLength] = {};
    char currentName_[512] = {};
    char newFilePath_[kDvaPathLength] = {};
    char templatePath_[kDvaPathLength] = {};
    uint8_t newFileKind_ = 0;
    uint8_t templateKind_ = 0;
    uint8_t request_ = kNavigatorOpen;
    _tagDVA_FILEINFO currentEntry_{};
};
