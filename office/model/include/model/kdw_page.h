// A viewer page: its property record, its data objects in stream order, its three image
// lists, an optional thumbnail and a slide note.
#pragma once

#include <cstdint>

#include "model/kdw_data.h"
#include "model/kdw_image.h"

class KDWSheet;
class KDWRCInfo;

class KDWPageProperty {
public:
    virtual ~KDWPageProperty() = default;
    virtual void GetSaveSize(int& total) { total += 21; }
    int Read(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream) const;

    int32_t width = 0;
    int32_t height = 0;
    int8_t masterFlags = 7;
    int32_t backColor = -1;
    int32_t masterNumber = -1;
};

bool IsKDWSheetData(int index, KDWData* object);

class KDWPage {
public:
    KDWPage() = default;
    KDWPage(const KDWPage&) = delete;
    KDWPage& operator=(const KDWPage&) = delete;
    virtual ~KDWPage();

    virtual void GetSaveSize(int& total);
    virtual void GetSaveSizePageProperty(int& total) { property.GetSaveSize(total); }
    virtual void GetSaveSizeDataStream(int& total);
    virtual void GetSaveSizeImageStream(int& total);
    virtual void GetSaveSizeTextImageStream(int& total);
    virtual void GetSaveSizeThumbnail(int& total);
    virtual void GetSaveSizeFileStream(int& total);

    int GetDataSize() const { return static_cast<int>(dataObjects.count()); }
    int GetImageSize() const { return static_cast<uint16_t>(images.count()); }
    int GetTextImageSize() const { return static_cast<uint16_t>(textImages.count()); }
    int GetFileCount() const { return static_cast<uint16_t>(files.count()); }
    int DataReSize(int n);
    int ImageReSize(int n);
    int TextImageReSize(int n);
    int FileReSize(int n);
    KDWImage* GetImage(int i) const;
    KDWImage* GetTextImage(int i) const;
    KDWImage* GetFile(int i) const;
    KDWData* GetKDWData(uint32_t i) const;
    BString GetSlideNote() const { return slideNote; }
    void SetSlideNote(const BString& note, int index);
    int SetSheetIndex();
    void SetData(char* block, uint32_t size);
    KDWSheet* GetSheet() const;
    int GetFormat(uint32_t row, uint32_t column) const;
    KDWRCInfo* GetRCInfo(uint32_t index, bool kind) const;
    void SortingTextArray() {}
    void DeleteBStringFile(const BString&, int) {}
    void Clear();

    // The page block, as the stream container lays it out.
    int Write(KDWStream* stream);
    int Read(KDWStream* stream, uint32_t size);
    int WritePageProperty(KDWStream* stream) const;
    int ReadPageProperty(KDWStream* stream, uint32_t length);
    int WriteDataStream(KDWStream* stream);
    int ReadDataStream(KDWStream* stream, uint32_t size);
    int WriteImageStream(KDWStream* stream);
    int ReadImageStream(KDWStream* stream, uint32_t size);
    int WriteTextImageStream(KDWStream* stream);
    int ReadTextImageStream(KDWStream* stream, uint32_t size);
    int WriteThumbnail(KDWStream* stream);
    int WriteFileStream(KDWStream* stream);
    int ReadFileStream(KDWStream* stream, uint32_t size);

    KDWPageProperty property;
    BArray<KDWData*> dataObjects;
    BArray<KDWImage*> images;
    BArray<KDWImage*> textImages;
    BArray<KDWImage*> files;
    char* pageData = nullptr;
    uint32_t pageDataSize = 0;
    int32_t sheetIndex = -1;
    uint8_t searchPrepared = 0;
    KDWImage* thumbnail = nullptr;
    BString slideNote;
    void* workBuffer = nullptr;
    uint32_t workSize = 0;
    BArray<uint32_t>* sortIndex = nullptr;
    // The reflow view's marks: the sheet page was turned into text lines, and the page was
    // reflowed at this zoom for this rotated screen (pixels).
    uint8_t sheetConverted = 0;
    uint8_t reflowed = 0;
    int32_t reflowZoom = 0;
    int32_t reflowScreenWidth = 0;
    int32_t reflowScreenHeight = 0;
};
