// The editing screen of word-processor documents: the editor frame with its main menu, the
// toolbar whose buttons open sub-toolbars and the word-processing dialogs, and the switch
// between page layout and text reflowed for the screen.
#pragma once

#include <cstdint>

#include "ui/dvEditor.h"

class dvWordSubToolbar;

// The dialogs the word editor opens.
enum class dvWordDialog : int {
    kFont,
    kParagraph,
    kBulletNumbering,
    kFillBorders,
    kShape,
    kShapeLine,
    kColumns,
    kHyperLink,
    kBookmark,
    kInsertTable,
    kInsertCells,
    kDeleteCells,
    kSelectCells,
    kSplitCells,
    kInsertShape,
    kZoom,
    kSettings,
};

class dvWordEditor : public dvEditor {
public:
    static constexpr const char* kLayout = "dvWordEditor";
    static constexpr const char* kMainMenu = "dvWordMainMenu";
    enum : uint8_t {
        kCommandReflow = 26,
        kCommandPickImage = 27,
        kCommandCamera = 28,
        kCommandInsertShape = 29,
        kCommandHyperLink = 30,
        kCommandBookmark = 31,
        kCommandInsertTable = 32,
        kCommandInsertCells = 33,
        kCommandDeleteCells = 34,
        kCommandSelectCells = 35,
        kCommandSplitCells = 36,
    };

    dvWordEditor() : dvEditor(kModeWord) {}
    ~dvWordEditor() override;

    int Create(dvViewGroup* parent);
    const char* OnOpenMenu() override { return kMainMenu; }
    int OnBeforeShowMenu(dvMainMenuContext* menu) override;
    int OnMenuClicked(const dvWidget& item) override;
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
    int OnWidgetClicked(const dvWidget& widget) override;
    void OnViewGroupDismiss(const dvViewGroup& group) override;
    int OnWidgetDoubleTouch(const dvWidget& widget, const dvTouchEventInfo& info) override;

    // Every dialog opens here, shown over this editor with it as the dismiss listener; null
    // when it could not be made.
    virtual dvViewGroup* OpenDialog(dvWordDialog which);
    // The sub-toolbar of `layoutId` under `button` (the slide editor's has items of its own);
    // null when it could not be made.
    virtual dvPopupWindow* OpenSubToolbar(const dvWidget& button, const char* layoutId);
    int IsReflow() const { return reflow_; }

protected:
    // The slide editor is this editor over presentations.
    explicit dvWordEditor(unsigned editorMode) : dvEditor(editorMode) {}
    // The layout of the sub-toolbar a toolbar button opens, null for the buttons that open a
    // dialog.
    virtual const char* SubToolbarOf(const dvWidget& button) const;

private:
    // The dialog the "fill_border" button opens for the editing state, false for none.
    bool FillBorderDialog(dvWordDialog& which) const;

    uint8_t reflow_ = 0;
};
