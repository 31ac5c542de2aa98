// The base of every screen that shows a document (the viewer, the editors): the frame
// buffer showing the engine's page, the finger, two-finger and flick handling that drives the
// engine, the page counter overlay and the scroll thumbs, the document's message boxes, save,
// print and send, the reaction to a turn, and the recent-file entry once the document loaded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component.h"
#include "common/tqcCString.h"
#include "ui/dvDocInfo.h"
#include "ui/dvFileOperator.h"
#include "ui/dvForm.h"
#include "ui/dvViewUnit.h"

class dvDocPageInfo;
class dvDocScrollBar;
class dvMsgBox;
class dvPopupWindow;
class dvViewUnit;
class dvSaveAs;
class evCompInterface;
class tqVoidList;

// The document's message boxes: opening, saving, confirmations, search results, printing,
// load failure.
enum E_DOC_MSGBOX_TYPE : int {
    kDocMsgBoxNone = 0,
    kDocMsgBoxOpening = 1,
    kDocMsgBoxSaving = 2,
    kDocMsgBoxClose = 3,
    kDocMsgBoxSearchResult = 4,
    kDocMsgBoxSearching = 5,
    kDocMsgBoxConfirm = 6,
    kDocMsgBoxPrinting = 7,
    kDocMsgBoxPrint = 8,
    kDocMsgBoxLoadFail = 9,
    kDocMsgBoxEditMode = 10,
    kDocMsgBoxProgress = 11,
    kDocMsgBoxConfirm12 = 12,
    kDocMsgBoxSend = 13,
    kDocMsgBoxOpenExternal = 14,
    kDocMsgBoxSaveExternal = 15,
};

// What follows a successful save.
enum E_DOC_AUTO_ACTiON : int {
    kDocAutoNone = 0,
    kDocAutoClose = 1,
    kDocAutoPrint = 2,
    kDocAutoSend = 3,
    kDocAutoOpenRequested = 4,
    kDocAutoPivot = 5,
};

enum E_DOC_SEARCH_STATUS : int { kDocSearchNone = 0, kDocSearching = 2 };

// What the document screen asks of its docked find bar (the find and the find-and-replace
// bars offer it).
class dvIFindBar {
public:
    // The search ended without (0) a further hit.
    virtual void SetFindResult(int found) = 0;
    // 1 for a find-and-replace bar in replace mode.
    virtual int IsReplaceMode() const = 0;
    // The hit found is replaced and the search goes on.
    virtual void Replace() = 0;

protected:
    ~dvIFindBar() = default;
};

class dvDocBase : public dvForm,
                  public dvIPaintEventListener,
                  public dvIMultiTouchEventListener,
                  public dvIDismissEventListener,
                  public dvIFlickEventListener,
                  public dvIFileOperatorEventListener {
public:
    // Why the screen went: closed by the user, switching viewer and editor, or replaced by
    // another document.
    enum : int { kDismissByUser = 0, kDismissChangeMode = 1, kDismissForAnother = 2 };
    // Commands (the command message's low byte).
    enum : uint8_t {
        kCommandBackground = 3,
        kCommandForeground = 4,
        kCommandFind = 14,
        kCommandFindReplace = 15,
        kCommandSave = 16,
        kCommandSaveAndClose = 17,
        kCommandSaveAnyway = 18,
        kCommandSaveAs = 19,
        kCommandPrint = 57,
        kCommandPrinted = 58,
        kCommandSend = 60,
        kCommandSpoken = 61,
    };
    // The engine's editing results that reach this screen (message 6's first value).
    static constexpr intptr_t kOpenFailed = 5;
    static constexpr intptr_t kFatalError = 19;
    // The platform event that hands a file to the send screen.
    static constexpr uint32_t kSendEvent = 0x710B;
    static constexpr unsigned kClickMs = 100;
    static constexpr unsigned long kToastMs = 1000;
    static constexpr size_t kTitleCharacters = 1024;

    // The screen's layout; a pack without it leaves the form empty.
    static constexpr const char* kLayout = "dvDocView";

    explicit dvDocBase(unsigned editorMode = 0) : editorMode_(editorMode) {}
    ~dvDocBase() override;

    // The form of `layoutId`, a frame buffer over the shared document image at the size of its
    // "content" group, its widget "main" listened to, the overlay and the scroll thumbs; 1, or
    // 0 when the form or the frame buffer could not be made.
    int Create(dvViewGroup* parent, const char* layoutId = kLayout);
    // Boxes, frame buffer, overlay, thumbs and popups go, then the form's.
    void Destroy() override;
    // The title bar's "filename" shows it.
    void SetFilename(const uint16_t* title);
    const uint16_t* GetFilename() const { return title_; }

    // Opening, at the page area's size from a white image; 1 when the engine took it.
    virtual int Open(const char* path, int forEditing);
    virtual int OpenNew(const char* path, int slideTemplate);
    virtual int Continue(int mode);
    // The document manager switches this document to the screen of `mode` / opens `path` for
    // editing; this screen goes.
    void ChangeMode(int mode);
    void OpenOther(const char* path);
    // An outside request while this document is open: asked first, saving when modified.
    virtual int OpenExternal(const char* path);
    void OpenRequestFile();

    // The box of `type` over this screen, replacing the one open: its "title" shows the
    // string `titleId` (the type's own title without one), its "content" the string `textId`,
    // a format for `value` when `parameterType` is 1. 1 when it opened.
    virtual int OpenMsgbox(int type, const char* titleId = nullptr, const char* textId = nullptr, int parameterType = 0,
                           const uint16_t* value = nullptr);
    void CloseMsgBox();
    int GetMsgBoxType() const { return msgBox_ != nullptr ? msgBoxType_ : kDocMsgBoxNone; }
    dvMsgBox* GetMsgBox() const { return msgBox_; }

    // The engine's results.
    virtual int UpdateViewScreen(int request, const void* bitmap, int width, int height);
    virtual int OnInterfaceHandler(int request, int value, int* out);
    virtual int OnEVCompMsgProcess(int message, intptr_t a, intptr_t b);
    virtual void OnViewData(int kind);
    virtual void OnLoadComplete();
    virtual void OnLoadFail(int code);
    virtual void OnPageInfo(int request, int* value);
    virtual void OnSearchResult(int code, int value);
    virtual void OnSave(int result);
    virtual void OnSaveSuccess();
    // The page into the image buffer, as much of it as the page area holds; redrawn.
    void UpdateScreen(const void* bitmap, int width, int height);
    void UpdateDocScrollRange(int width, int height);

    // Commands posted to this screen.
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
    // The document can be written where it is.
    int CanSave();
    int OnFileOperateFinished(int operation, int result, tqVoidList* list) override;

    // Buttons of the boxes.
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    int OnPopupNeutral(const dvWidget& button) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;

    // The page's fingers.
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetTouchMove(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetTouchUp(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetLongTouchDown(const dvWidget&, const dvTouchEventInfo&) override { return 1; }
    int OnWidgetDoubleTouch(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetMultiTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetMultiTouchMove(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetMultiTouchUp(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnViewGroupFlick(const dvViewGroup& group, int vx, int vy) override;
    // The zoom two fingers ask for: the zoom they started at times how much farther apart they
    // are now, within the engine's range.
    static int PinchZoom(int startZoom, float startSpan, float span, int minZoom, int maxZoom);
    // The coming touch up is dropped.
    void IgnoreTouchDown() { touchDown_ = 0; }
    // Two fingers are down on the page.
    int IsMultiTouchDown() const { return multiTouchDown_; }
    virtual void OnClickTimer();
    int OnWidgetPaint(const dvWidget& widget, mfDC* dc) override;

    // Layout and turns.
    virtual void OnAdjustLayout(int reason, dvViewUnit* unit);
    int RequestLayout(unsigned char flag) override;
    void Pivot() override;
    void PivotScreen();
    // The phone's back key leaves the screen as the title bar's "back" does.
    tqResult OnKeyUp(int key) override;

    // Searching, for the find bars.
    // The find bar (`replace` 0; offering the find-and-replace bar when `replaceAllowed`) or
    // the find-and-replace bar, shown docked over the page area in place of a bar before it;
    // 0 when it could not be built.
    int OpenFindBar(unsigned char replace, unsigned char replaceAllowed);
    void SetSearchStatus(int status);
    int IsSearchMode() const { return searchStatus_ != kDocSearchNone ? 1 : 0; }
    void SetFindBar(dvIFindBar* bar) { findBar_ = bar; }
    dvIFindBar* GetFindBar() const { return findBar_; }

    int IsDrawn() const { return drawn_; }
    int GetPageAreaWidth() const { return pageWidth_; }
    int GetPageAreaHeight() const { return pageHeight_; }
    int GetDismissReason() const { return dismissReason_; }
    void SetDismissReason(int reason) { dismissReason_ = reason; }
    int GetAutoAction() const { return autoAction_; }
    void SetAutoAction(int action) { autoAction_ = action; }
    int GetAdjustReason() const { return adjustReason_; }
    dvViewUnit* GetDockedUnit() const { return docked_; }
    dvSaveAs* GetSaveAs() const { return saveAs_; }
    const char* GetRequestedFile() const { return requestFile_.IsEmpty() ? nullptr : requestFile_.GetBuffer(); }
    // The page counter (1) or zoom (2) overlay shown.
    void ActivePageInfo(int kind);

    // The document image (RGB565 at the screen's size), shared by every document screen.
    static uint8_t* m_pImageBuffer;
    static size_t m_nImageBufferSize;
    static int s_imageWidth;
    static int s_imageHeight;
    static int CreateImageBuffer(int width, int height);
    static void ClearImageBuffer();
    static void DestroyImageBuffer();

protected:
    static evCompInterface* Engine();
    // The document's information (fetched from the document manager once).
    dvDocInfo* DocInfo();
    // The engine reports unsaved changes.
    virtual int IsDocumentModified();
    // Command `command` with `value` posted to this screen / to the main frame.
    void PostCommand(uint8_t command, uint32_t value = 0);
    static void PostToMainFrame(uint8_t command, uint32_t value);
    // Posts a command whose parameter is a held heap copy of `path` to the main frame.
    static void PostPathToMainFrame(uint8_t command, const char* path);
    // A toast of the string `id` formatted with the document's name, for a second.
    void ToastWithName(const char* id);
    dvWidget* GetMainWidget() const { return main_; }
    void ShowScrollBars(unsigned char on);
    // The open box's type when `button` is its button `which` (the box then closed), else 0.
    int TakeAnswer(const dvWidget& button, dvWidget* (dvPopupWindow::*which)() const);

private:
    // The frame buffer over the image buffer at the page area's size; 0 when the buffer is
    // smaller or the image cannot be made.
    int CreateFrameBuffer(int width, int height);
    void ChangeScreen(int width, int height);
    // The rectangle of the "content" group, where the pages show.
    void GetFrameRect(tq_tagRECT* rect);
    // The content's size now.
    void ContentSize(int& width, int& height);
    void Save(uint8_t command, bool checkInPlace);
    // The save-as form over this screen, once.
    void OpenSaveAs();
    void StartSave(const char* path, uint8_t command);
    void Print();
    void Send();
    void StartClickTimer();
    void StopClickTimer();
    static unsigned int OnClickTimerFired(void* user);
    void RunAutoAction(int action);
    // 1 when the engine took the request.
    static int Accepted(tqResult result);

    const unsigned editorMode_;
    uint16_t title_[kTitleCharacters] = {};
    tqSmartPTR frameBuffer_;
    uint8_t drawn_ = 0;
    dvMsgBox* msgBox_ = nullptr;
    int msgBoxType_ = kDocMsgBoxNone;
    dvDocInfo* info_ = nullptr;
    dvDocPageInfo* pageInfo_ = nullptr;
    dvDocScrollBar* vScroll_ = nullptr;
    dvDocScrollBar* hScroll_ = nullptr;
    uint8_t pendingRotation_ = 0;
    dvIFindBar* findBar_ = nullptr;
    dvViewUnit* docked_ = nullptr;
    // The save-as form over this screen while it is open.
    dvSaveAs* saveAs_ = nullptr;
    int adjustReason_ = kDocAdjustNone;
    int autoAction_ = kDocAutoNone;
    int dismissReason_ = kDismissByUser;
    int searchStatus_ = kDocSearchNone;
    int multiTouchStartZoom_ = 0;
    float multiTouchStartSpan_ = 0;
    tqSmartPTR clickTimer_;
    tqcCString requestFile_;
    // The backup's list while the file operator runs it (freed here if this screen goes first).
    tqVoidList* backupList_ = nullptr;
    dvWidget* main_ = nullptr;
    uint8_t touchDown_ = 0;
    uint8_t multiTouchDown_ = 0;
    // A turn under way: its layout does not resize the engine's screen before it may.
    uint8_t pivoting_ = 0;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
};
