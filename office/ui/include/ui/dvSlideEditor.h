// The editing screen of presentations: the word editor's frame, toolbar, dialogs and commands
// over slides, with its own main menu (the slide list, the notes, the slide show, single or
// continuous slides), the objects' context menus by kind, the new, duplicated and text-box
// slides of its insert sub-toolbar, the layout chooser of a new slide, and the slide list and
// notes screens it hands the engine's thumbnails to.
#pragma once

#include <cstdint>

#include "ui/dvSlideTransition.h"
#include "ui/dvWordEditor.h"

class dvSlideLayout;
class dvSlideList;
class dvSlideNote;

class dvSlideEditor : public dvWordEditor {
public:
    static constexpr const char* kLayout = "dvSlideEditor";
    static constexpr const char* kMainMenu = "dvSlideMainMenu";
    static constexpr const char* kInsertSubToolbar = "dvSlideEditor_SubToolbar_Insert";
    enum : uint8_t { kCommandNewSlide = 54, kCommandDuplicateSlide = 55, kCommandTextBox = 56 };
    // The engine's slide rows the editor sends.
    enum : int { kSlideAdd = 1024, kSlideDuplicate = 1030 };
    // The engine's results it hands on: the slide list's slides, the notes screen's thumbnail.
    enum : int { kSlideListResult = 23, kSlideNoteResult = 24 };
    enum : int { kContinuousDisplay = 292, kSingleSlideDisplay = 293 };

    dvSlideEditor() : dvWordEditor(kModeSlide) {}
    ~dvSlideEditor() override;

    int Create(dvViewGroup* parent);
    const char* OnOpenMenu() override { return kMainMenu; }
    // The continuous-view item names the view it switches to.
    int OnBeforeShowMenu(dvMainMenuContext* menu) override;
    int OpenContextMenu(int x, int y) override;
    int OnMenuClicked(const dvWidget& item) override;
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;
    int OnEVCompMsgProcess(int message, intptr_t a, intptr_t b) override;
    dvPopupWindow* OpenSubToolbar(const dvWidget& button, const char* layoutId) override;
    // A drawn page ends the transition waiting for it (the show's end fading into the editor).
    int UpdateViewScreen(int request, const void* bitmap, int width, int height) override;

    // The context menu of a selected object's type, null for the types without one of their own.
    static const char* ContextMenuOf(int objectType);
    dvSlideLayout* GetLayoutChooser() const { return layoutChooser_; }
    dvSlideList* GetSlideList() const { return slideList_; }
    dvSlideNote* GetSlideNote() const { return slideNote_; }
    // The run from the show's last picture to the editor, once the engine has drawn the editor
    // again after the show.
    dvSlideTransition& ShowEnding() { return showEnding_; }

protected:
    const char* SubToolbarOf(const dvWidget& button) const override;
    // The current page and whether the view is continuous, from the engine's configuration.
    virtual void ViewConfig(int& page, bool& continuous);

private:
    void OpenSlideList();
    void OpenSlideNote();
    // The notes screen takes the current page's note.
    void HandNote();

    dvSlideLayout* layoutChooser_ = nullptr;
    dvSlideNote* slideNote_ = nullptr;
    dvSlideList* slideList_ = nullptr;
    dvSlideTransition showEnding_;
};
