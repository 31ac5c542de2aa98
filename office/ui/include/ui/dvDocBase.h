// The base of the screens that show a document, as far as the document manager drives it:
// the engine open of its document, its title, the engine's pages drawn in its page area, the
// messages of the engine's results, and why it closed. The viewer and the editors build the
// rest on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component.h"
#include "ui/dvForm.h"

class dvMsgBox;
class evCompInterface;

// The document's file data and flags.
struct dvDocInfo : common_IHeapOpInline {
    static constexpr size_t kPathBytes = 1024;
    char path[kPathBytes] = {};
    char name[512] = {};
    uint8_t isNew = 0;
    uint8_t writable = 0;
    uint8_t loaded = 0;
    int32_t fileType = 0;
    int32_t editorMode = 0;  // 0 viewer, 1 word, 2 sheet, 3 slide
};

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
    kDocMsgBoxConfirm10 = 10,
    kDocMsgBoxProgress = 11,
    kDocMsgBoxConfirm12 = 12,
    kDocMsgBoxConfirm13 = 13,
    kDocMsgBoxOpenExternal = 14,
    kDocMsgBoxSaveExternal = 15,
};

class dvDocBase : public dvForm, public dvIPaintEventListener, public dvIDismissEventListener {
public:
    // Why the screen went: closed by the user, or replaced by another document.
    enum : int { kDismissByUser = 0, kDismissForAnother = 2 };
    // Commands of the platform's news (the command message's low byte).
    enum : uint8_t { kCommandBackground = 3, kCommandForeground = 4, kCommandPrinted = 58, kCommandSpoken = 61 };

    // The screen's layout; a pack without it leaves the form empty.
    static constexpr const char* kLayout = "dvDocView";

    dvDocBase() = default;
    ~dvDocBase() override;

    // The form of `layoutId`, with a frame buffer over the shared document image at the size
    // of its "content" group and its widget "main" painting it; 1, or 0 when the form or the
    // frame buffer could not be made.
    int Create(dvViewGroup* parent, const char* layoutId = kLayout);
    // Releases the frame buffer, then the form's.
    void Destroy() override;
    // The engine opens `path` at the image buffer's size; 1 when it took the request.
    virtual int Open(const char* path, int forEditing);
    virtual int OpenNew(const char* path, int slideTemplate);
    virtual int Continue(int mode);
    // An outside request while this document is open: it is replaced at once.
    virtual int OpenExternal(const char* path);
    // The box of `type` over this screen, replacing the one open: its "title" shows the
    // string `titleId` (the type's own title without one), its "content" the string `textId`,
    // a format for `value` when `parameterType` is 1. 1 when it opened.
    virtual int OpenMsgbox(int type, const char* titleId = nullptr, const char* textId = nullptr, int parameterType = 0,
                           const uint16_t* value = nullptr);
    void CloseMsgBox();
    // The open box's type, 0 without one.
    int GetMsgBoxType() const { return msgBox_ != nullptr ? msgBoxType_ : kDocMsgBoxNone; }
    dvMsgBox* GetMsgBox() const { return msgBox_; }
    // The engine could not open the document: the failure box with the message of `code`,
    // whose button closes the screen; nothing while it is open.
    virtual void OnLoadFail(int code);
    // The engine's news of the document's data; only its end of loading is handled here.
    virtual void OnViewData(int kind);
    // The engine finished loading: the document's information is loaded and the file becomes
    // the most recent one, with the zoom, screen position and page the engine shows.
    virtual void OnLoadComplete();
    int OnPopupNeutral(const dvWidget& button) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;
    // The phone's back key leaves the screen as the title bar's "back" does.
    tqResult OnKeyUp(int key) override;
    // The title bar's "filename" shows it.
    void SetFilename(const uint16_t* title);
    const uint16_t* GetFilename() const { return title_; }

    virtual int OnEVCompMsgProcess(int message, intptr_t a, intptr_t b);
    virtual int OnInterfaceHandler(int request, int value, int* out);
    // A page of the engine (RGB565, `width` by `height`) drawn in the page area.
    virtual int UpdateViewScreen(int request, const void* bitmap, int width, int height);
    // White until the first page comes, then the frame buffer at the widget's place and size.
    int OnWidgetPaint(const dvWidget& widget, mfDC* dc) override;
    // The page into the image buffer, as much of it as the page area holds; redrawn.
    void UpdateScreen(const void* bitmap, int width, int height);
    // 1 once a page was drawn.
    int IsDrawn() const { return drawn_; }
    int GetPageAreaWidth() const { return pageWidth_; }
    int GetPageAreaHeight() const { return pageHeight_; }

    int GetDismissReason() const { return dismissReason_; }
    void SetDismissReason(int reason) { dismissReason_ = reason; }

    // The document image (RGB565 at the screen's size), shared by every document screen.
    static uint8_t* s_imageBuffer;
    static size_t s_imageBufferSize;
    static int s_imageWidth;
    static int s_imageHeight;

private:
    static evCompInterface* Engine();
    // The frame buffer over the image buffer at the page area's size; 0 when the buffer is
    // smaller or the image cannot be made.
    int CreateFrameBuffer(int width, int height);
    void ClearImageBuffer() const;
    // 1 when the engine took the request.
    static int Accepted(tqResult result);
    uint16_t title_[256] = {};
    dvMsgBox* msgBox_ = nullptr;
    int msgBoxType_ = kDocMsgBoxNone;
    tqSmartPTR frameBuffer_;
    dvWidget* main_ = nullptr;
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    uint8_t drawn_ = 0;
    int dismissReason_ = kDismissByUser;
};
