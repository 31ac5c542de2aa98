// The read-only document screen every document opens in unless it is opened for editing: its
// menus by file type, scrolling by finger (sheets keep the engine's own touch handling),
// double-tap zoom, links handed to the platform, the switch to editing (by a copy into the
// phone's storage when the file cannot be written where it is) and the way back.
#pragma once

#include "engine/ev_comp_obj.h"
#include "ui/dvDocBase.h"

class dvTTS;

class dvViewer : public dvDocBase {
public:
    static constexpr const char* kLayout = "dvViewer";
    // Commands of the viewer's own.
    enum : uint8_t { kCommandReflow = 26, kCommandImport = 62 };
    // The read-aloud bar's docking reason.
    static constexpr int kAdjustReadAloud = 3;
    // The platform event that opens a link.
    static constexpr uint32_t kLinkEvent = 0x300004;
    static constexpr size_t kLinkTextBytes = 2084;

    dvViewer() : dvDocBase(0) {}
    ~dvViewer() override;

    int Create(dvViewGroup* parent);
    const char* OnOpenMenu() override;
    int OnBeforeShowMenu(dvMainMenuContext* menu) override;
    int OnMenuClicked(const dvWidget& item) override;
    // Editing: asked first when the file cannot be written where it is.
    void ChangeEditMode();
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
    // The folder chooser for the copy to edit.
    void ImportThis();
    // The chosen folder receives a copy of the document, which then opens for editing.
    int OnFolderSelected(const char* folder);
    int OnFileOperateFinished(int operation, int result, tqVoidList* list) override;
    int OnPopupPositive(const dvWidget& button) override;
    int OnPopupNegative(const dvWidget& button) override;
    int OnWidgetClicked(const dvWidget& widget) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;
    int OnWidgetTouchDown(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetTouchMove(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetTouchUp(const dvWidget& widget, const dvTouchEventInfo& info) override;
    int OnWidgetDoubleTouch(const dvWidget& widget, const dvTouchEventInfo& info) override;

    // The zoom a double tap goes to from `config` (word 3 current, 8 minimum, 9 maximum, 14
    // fit-width) for a file of `type`, the screen in landscape or not; the current zoom when
    // nothing is to change.
    static int DoubleTapZoom(const _tagEV_CONFIG_INFO& config, int type, bool landscape);

private:
    int FileType();
    // Sheets move by the engine's own touch handling.
    bool ScrollsByFinger();
    // The link under (x, y), 1 when there is one; its text to the platform into `target`.
    static int LinkAt(int x, int y, char* target);
    uint8_t hyperlinkPending_ = 0;
    int lastX_ = -1;
    int lastY_ = -1;
    // The read-aloud bar docked above the page, its menu button off while it is.
    void OpenReadAloud();
    // The read-aloud bar docked, or null.
    dvTTS* tts_ = nullptr;
};
