// The document manager (singleton 5): the one document screen open at a time and its
// document information. It picks the screen by the file's type, hands the files it cannot
// show to the platform (pictures, audio, video) or refuses them with a toast, and routes the
// engine's results to the screen.
#pragma once

#include <cstdint>

#include "ui/dvSingleton.h"
#include "ui/dvViewGroup.h"

class dvDocBase;
struct dvDocInfo;
class dvSlideLayout;
class dvSlideShow;

class dvDocManager : public dvSingleton, public dvIDismissEventListener {
public:
    // The screen's interfaces the engine proxy reaches: the page counter overlay and the
    // sheet editor's state flags.
    static constexpr int kSheetFlagsInterface = 6;
    static constexpr int kPageInfoInterface = 11;
    enum : int {
        kPageInfoShow = 0,
        kPageInfoKeep = 1,
        kPageInfoHide = 2,
        kPageInfoFadeOut = 3,
        kPageInfoReportKind = 4,
    };
    // What the platform is asked to do with a file the viewer does not show.
    static constexpr uint32_t kPlayMediaEvent = 0x300005;
    static constexpr uint32_t kShowPictureEvent = 0x300006;
    static constexpr unsigned long kUnsupportedToastMs = 1000;
    static constexpr const char* kLocalRoot = "hom:///";

    dvDocManager() = default;
    ~dvDocManager() override;

    static dvDocManager* instance();

    // The navigator's current file (made `path` first when one is given) opened in the screen
    // its type asks for; types above 9 go to OnOpenUnsupportDoc.
    void Open(const char* path, int forEditing);
    void OnOpenUnsupportDoc(int type);
    int OpenExternal(const char* path);
    // A new document of the navigator's new file; a presentation's first asks for the layout
    // of its first slide (the chooser's closing calls New again, and a cancelled chooser makes
    // nothing).
    void New();
    void NewTemplate();
    void ChangeMode(int mode);
    void OnOpenDoc(int kind, const char* path, const char* name, int isNew, int fromTemplate, int writable);
    void OnChangeMode(int kind);
    // The screen of `kind` (0 viewer, 1 word, 2 sheet, 3 and more slide), built over the main
    // frame; null when it could not be made.
    virtual dvDocBase* CreateUI(int kind) const;
    void OnViewGroupDismiss(const dvViewGroup& group) override;
    void OnCloseDoc();
    // The slide show over the current screen, which it keeps, made current and started in the
    // engine at the current page; ended (the screen it kept current again) when `show` is the
    // running one.
    void StartSlideShow();
    void StopSlideShow(const dvSlideShow* show);
    dvSlideLayout* GetLayoutChooser() const { return layoutChooser_; }

    int GetFileType() const;
    int GetViewMode() const;
    dvDocInfo* GetDocInfo() const { return info_; }
    dvDocBase* GetCurrentDoc() const { return current_; }

    int OnEVCompMsgProcess(int message, intptr_t a, intptr_t b);
    int OnInterfaceHandler(int request, int value, int* out);
    int UpdateViewScreen(int request, const void* bitmap, int width, int height);
    void UpdateViewScreen_Thumbnail() {}
    void OnPlatformMsgProcess(uint32_t code, uint32_t a, uint32_t b);
    void OnTextToSpeachString(const uint16_t* text, int length);
    void OnPrintMode(const char* path);

    // The platform event `code` with `first` and a held copy of `path` (the send screen, the
    // players, the picture viewer, a link); the platform's answer.
    static tqResult PostToPlatform(uint32_t code, uint32_t first, const char* path);
    // The document image buffer for a screen of that size; 1 on success.
    int CreateImageBuffer(int width, int height);
    void Destroy();

private:
    // CreateUI when the main frame and the navigator are there, else null.
    dvDocBase* ScreenFor(int kind) const;
    // The current screen deleted, going for `reason` (another document, or the same one in
    // another mode).
    void DeleteCurrentDoc(int reason);
    // The new screen shown, made current and listened to.
    void Present(dvDocBase* screen, const char* name);
    static void PostToMainFrame(uint8_t command);

    dvDocBase* current_ = nullptr;
    dvDocInfo* info_ = nullptr;
    // The layout chooser of a new presentation while it is open; the screen a running slide
    // show keeps.
    dvSlideLayout* layoutChooser_ = nullptr;
    dvDocBase* slideShowOwner_ = nullptr;
    uint8_t openedFromOutside_ = 0;
};
