// The file navigator (singleton 6): the file the document manager is to open, create or
// create from a template. Only what the document manager asks of it is here; the folders,
// listings and requests are the file side's.
#pragma once

#include <cstdint>

#include "ui/dvSingleton.h"

class dvFileNavigator : public dvSingleton {
public:
    static constexpr int kPathLength = 1024;

    static dvFileNavigator* instance();

    // Makes `path` the current file, its type taken by extension with the extended table.
    int SetExtenralFile(const char* path);
    int GetCurrentFileType() const { return fileType_; }
    int GetCurrentFileViewType() const;
    int IsCapableWriteFile() const { return 1; }
    const char* GetCurrentFilePath() const { return currentPath_; }
    const char* GetCurrentFileName() const { return currentName_; }
    const char* GetNewFilePath() const { return newFilePath_; }
    const char* GetTemplatePath() const { return templatePath_; }
    int GetNewFileKind() const { return newFileKind_; }
    int GetTemplateKind() const { return templateKind_; }
    void RefreshList() {}

private:
    char currentPath_[kPathLength] = {};
    char currentName_[512] = {};
    char newFilePath_[kPathLength] = {};
    char templatePath_[kPathLength] = {};
    uint8_t newFileKind_ = 0;
    uint8_t templateKind_ = 0;
    int fileType_ = 19;
};
