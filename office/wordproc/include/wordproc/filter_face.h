// The face the page painter sees of the word processor: its page entries for
// word-processor and plain-text documents, and the filter objects behind them.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "wordproc/viewer_request.h"

class CAppConfig;
class CAppStatic;
class CConv2TxtFilter;
class CKDWExport;
class CSysFontInfo;
class FennikDoc;
class KDWDoc;

// The face object: the word processor's singletons (published in g_pAppStatic,
// g_pSysFontInfo, g_pAppConfig and theDOvizDoc while it owns them), the exporter and the
// paths of the document being shown.
class CConv2XFilter {
public:
    CConv2XFilter() = default;
    ~CConv2XFilter();
    CConv2XFilter(const CConv2XFilter&) = delete;
    CConv2XFilter& operator=(const CConv2XFilter&) = delete;

    // Creates what is missing, clears what exists; 0 as soon as an allocation fails.
    int init();
    int setDocumentPath(const char* path);
    int setDocumentPathOnly(const char* path);
    int doNewXDoc(void* painter, int type, int slideTemplate);
    int doOpenXDoc(void* painter, int firstPage);
    int toZADConvertXFile(void* painter, int n);
    int toZADChangedWidth();
    int toPageConvertXFile(void* painter, int n, ViewerPageRequest* request);
    int readOnlyPage(KDWDoc* viewerDoc, int n);
    int isFinishLoading() const;
    int isFinishOnlyLoading() const;
    void setFinishLoading(uint8_t flag);
    void SetHtmlPageSize(int32_t width, int32_t height);
    int isPPTModeChange() const;
    int GetEditTotalPageNum() const;

    CKDWExport* exporter() const { return exporter_; }
    FennikDoc* document() const { return document_; }
    // The painter's one-shot slide-only flag, cleared by each page conversion.
    uint8_t slideOnly = 0;
    // The painter's editor mode (0 viewing).
    uint8_t editorMode = 0;

private:
    int arrangeAll();

    uint8_t openResult_ = 0;
    CAppStatic* statics_ = nullptr;
    CSysFontInfo* fonts_ = nullptr;
    CAppConfig* config_ = nullptr;
    CKDWExport* exporter_ = nullptr;
    BString documentPath_;
    BString cachePath_;
    FennikDoc* document_ = nullptr;
};

extern CConv2XFilter* s_pConv2Filter;

// The face, made on the engine heap and initialised when there is none (the presentation
// filters' slide editor takes its document); null when either fails, with none left.
CConv2XFilter* EnsureConv2XFilter();

// Page n (INT_MAX: the last) of a word-processor document; the first call creates the face
// and opens the document. 0 on failure with the document's result code in the error word.
int DezizEvavido_GetPagePtr_Zad(void* painter, const char* path, int n, ViewerPageRequest* request);
// A new empty document when no face exists: 1, or 0 when one exists or set-up fails.
int DezizEvavido_NewPagePtr_Zad(void* painter, ViewerPageRequest* request, uint8_t slide, int slideTemplate);
int DezizEvavido_ReadOnlyPage_Zad(KDWDoc* viewerDoc, int n);
int DezizEvavido_IsFinishedLoading();
int DezizEvavido_IsFinishedOnlyLoading();
void DezizEvavido_setFinishedLoading(uint8_t flag);
void DezizEvavido_Close_Zad();
void InitConv2XFilter();

// The plain-text filter of the open text file, or null.
extern CConv2TxtFilter* s_pConv2TxtFilter;

// Page n of a plain-text file into the request (the first call scans the file): 1, or 0
// with the filter's error word left in the engine status record.
int DezizEvavido_GetPagePtr_Txt(const char* path, int n, ViewerPageRequest* request);
void DezizEvavido_Close_Txt();
