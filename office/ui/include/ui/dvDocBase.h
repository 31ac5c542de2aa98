// The base of the screens that show a document, as far as the document manager drives it:
// the engine open of its document, its title, the messages of the engine's results, and why
// it closed. The viewer and the editors build the rest on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/dvForm.h"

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

class dvDocBase : public dvForm {
public:
    // Why the screen went: closed by the user, or replaced by another document.
    enum : int { kDismissByUser = 0, kDismissForAnother = 2 };
    // Commands of the platform's news (the command message's low byte).
    enum : uint8_t { kCommandBackground = 3, kCommandForeground = 4, kCommandPrinted = 58, kCommandSpoken = 61 };

    // The screen's layout; a pack without it leaves the form empty.
    static constexpr const char* kLayout = "dvDocView";

    dvDocBase() = default;
    ~dvDocBase() override;

    // The form of the document screen; 1 or 0.
    int Create(dvViewGroup* parent);
    // The engine opens `path` at the image buffer's size; 1 when it took the request.
    virtual int Open(const char* path, int forEditing);
    virtual int OpenNew(const char* path, int slideTemplate);
    virtual int Continue(int mode);
    // An outside request while this document is open: it is replaced at once.
    virtual int OpenExternal(const char* path);
    virtual int OpenMsgbox(int type);
    void SetFilename(const uint16_t* title);
    const uint16_t* GetFilename() const { return title_; }

    virtual int OnEVCompMsgProcess(int message, intptr_t a, intptr_t b);
    virtual int OnInterfaceHandler(int request, int value, int* out);
    virtual int UpdateViewScreen(int request, const void* bitmap, int width, int height);

    int GetDismissReason() const { return dismissReason_; }
    void SetDismissReason(int reason) { dismissReason_ = reason; }

    // The document image (RGB565 at the screen's size), shared by every document screen.
    static uint8_t* s_imageBuffer;
    static size_t s_imageBufferSize;
    static int s_imageWidth;
    static int s_imageHeight;

private:
    static evCompInterface* Engine();
    // 1 when the engine took the request.
    static int Accepted(tqResult result);
    uint16_t title_[256] = {};
    int dismissReason_ = kDismissByUser;
};
