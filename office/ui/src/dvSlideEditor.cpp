#include "ui/dvSlideEditor.h"

#include <new>
#include <vector>

#include "engine/ev_comp_obj.h"
#include "ui/dvDocManager.h"
#include "ui/dvEditorToolbar.h"
#include "ui/dvIME.h"
#include "ui/dvMenu.h"
#include "ui/dvObjectInfo.h"
#include "ui/dvOpenCreated.h"
#include "ui/dvSlideLayout.h"
#include "ui/dvSlideList.h"
#include "ui/dvSlideNote.h"
#include "ui/dvSlideSubToolbar.h"
#include "ui/dvWidget.h"
#include "ui/dvZoom.h"
#include "ui/evCompInterface.h"

namespace {

// The engine's object types the slide editor's context menus are for.
constexpr struct {
    int type;
    const char* menu;
} kContextMenus[] = {
    {5, "dvSlide_Context_Image"},  {13, "dvSlide_Context_Image"},  {6, "dvSlide_Context_Shape"},
    {10, "dvSlide_Context_Shape"}, {7, "dvSlide_Context_TextBox"}, {9, "dvSlide_Context_Line"},
};

}  // namespace

dvSlideEditor::~dvSlideEditor() { dvEditor::Destroy(); }

int dvSlideEditor::Create(dvViewGroup* parent) { return dvEditor::Create(parent, kLayout); }

const char* dvSlideEditor::SubToolbarOf(const dvWidget& button) const
{
    return button.IsID("insert") ? kInsertSubToolbar : dvWordEditor::SubToolbarOf(button);
}

dvPopupWindow* dvSlideEditor::OpenSubToolbar(const dvWidget& button, const char* layoutId)
{
    return OpenSubToolbarFor<dvSlideSubToolbar>(this, button, layoutId);
}

void dvSlideEditor::ViewConfig(int& page, bool& continuous)
{
    _tagEV_CONFIG_INFO config{};
    if (evCompInterface* engine = Engine()) {
        engine->GetViewConfig(&config);
    }
    page = config.currentPage;
    continuous = config.layoutFlag != 0;
}

int dvSlideEditor::OnBeforeShowMenu(dvMainMenuContext* menu)
{
    int page = 0;
    bool continuous = false;
    ViewConfig(page, continuous);
    if (menu != nullptr) {
        menu->SetItemText("continuousview", continuous ? "SLIDE_VIEW" : "CONTINUOUS_VIEW");
    }
    return 1;
}

const char* dvSlideEditor::ContextMenuOf(int objectType)
{
    for (const auto& entry : kContextMenus) {
        if (entry.type == objectType) {
            return entry.menu;
        }
    }
    return nullptr;
}

int dvSlideEditor::OpenContextMenu(int x, int y)
{
    if (OpenContextMenuOf(ContextMenuOf(GetObjectType()), x, y, false) != 0) {
        return 1;
    }
    return dvEditor::OpenContextMenu(x, y);
}

void dvSlideEditor::OpenSlideList()
{
    slideList_ = dvOpenCreated(new (std::nothrow) dvSlideList, this);
    if (slideList_ == nullptr) {
        return;
    }
    slideList_->SetOnDismissListener(this);
    if (evCompInterface* engine = Engine()) {
        engine->SlideObjStart(slideList_->ThumbnailWidth(), slideList_->ThumbnailHeight(), 1);
    }
}

void dvSlideEditor::OpenSlideNote()
{
    slideNote_ = dvOpenCreated(new (std::nothrow) dvSlideNote, this);
    if (slideNote_ == nullptr) {
        return;
    }
    slideNote_->SetOnDismissListener(this);
    int page = 0;
    bool continuous = false;
    ViewConfig(page, continuous);
    if (evCompInterface* engine = Engine()) {
        engine->SlideNote(slideNote_->ThumbnailWidth(), slideNote_->ThumbnailHeight(), page);
    }
}

int dvSlideEditor::OnMenuClicked(const dvWidget& item)
{
    int page = 0;
    bool continuous = false;
    if (item.IsID("zoom")) {
        if (dvViewGroup* zoom = dvOpenCreated(new (std::nothrow) dvZoom, this, "dvZoomSlide")) {
            zoom->SetOnDismissListener(this);
        }
    } else if (item.IsID("continuousview")) {
        ViewConfig(page, continuous);
        if (evCompInterface* engine = Engine()) {
            engine->SetScreenMode(continuous ? kSingleSlideDisplay : kContinuousDisplay);
        }
    } else if (item.IsID("slidelist")) {
        OpenSlideList();
    } else if (item.IsID("slidenote")) {
        OpenSlideNote();
    } else if (item.IsID("slideshow")) {
        if (dvDocManager* documents = dvDocManager::instance()) {
            documents->StartSlideShow();
        }
    } else {
        // The editor's items, "readmode", "findreplace" and "setting" as the word editor's.
        return dvWordEditor::OnMenuClicked(item);
    }
    return 1;
}

int dvSlideEditor::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    const auto code = static_cast<uint8_t>(command);
    if (code >= kCommandNewSlide && code <= kCommandTextBox) {
        evCompInterface* engine = Engine();
        int page = 0;
        bool continuous = false;
        switch (code) {
            case kCommandNewSlide:
                layoutChooser_ = dvOpenCreated(new (std::nothrow) dvSlideLayout, this);
                if (layoutChooser_ != nullptr) {
                    layoutChooser_->SetOnDismissListener(this);
                }
                break;
            case kCommandDuplicateSlide:
                ViewConfig(page, continuous);
                if (engine != nullptr) {
                    engine->SlideAddMove(kSlideDuplicate, page, 1);
                }
                break;
            default:
                if (engine != nullptr) {
                    engine->InsertTextBox();
                }
                ActivateEditMode(1);
                break;
        }
        return 1;
    }
    // The word editor's commands 16 to 36; 37 to 53 are not the slide editor's.
    return code >= 37 && code < kCommandNewSlide ? 0 : dvWordEditor::OnCommand(command, value);
}

void dvSlideEditor::OnViewGroupDismiss(const dvViewGroup& group)
{
    dvWordEditor::OnViewGroupDismiss(group);
    if (layoutChooser_ != nullptr && &group == layoutChooser_) {
        const uint8_t chosen = layoutChooser_->GetTemplate();
        layoutChooser_ = nullptr;
        int page = 0;
        bool continuous = false;
        ViewConfig(page, continuous);
        evCompInterface* engine = Engine();
        if (chosen >= 1 && chosen <= dvSlideLayout::kTemplates && engine != nullptr) {
            engine->SlideAddMove(kSlideAdd, page, chosen);
        }
    } else if (slideNote_ != nullptr && &group == slideNote_) {
        slideNote_ = nullptr;
    } else if (slideList_ != nullptr && &group == slideList_) {
        slideList_ = nullptr;
    }
}

void dvSlideEditor::HandNote()
{
    evCompInterface* engine = Engine();
    int page = 0;
    bool continuous = false;
    ViewConfig(page, continuous);
    int length = 0;
    if (engine != nullptr) {
        engine->GetSlideNoteStringLen_Editor(&length, page);
    }
    if (length < 1 || engine == nullptr) {
        slideNote_->SetSlideNoteText(nullptr);
        return;
    }
    std::vector<uint16_t> note(static_cast<size_t>(length) + 1, 0);
    engine->GetSlideNoteString_Editor(note.data(), page);
    note.back() = 0;
    slideNote_->SetSlideNoteText(note.data());
}

int dvSlideEditor::OnEVCompMsgProcess(int message, intptr_t a, intptr_t b)
{
    if (message == kSlideListResult) {
        if (slideList_ != nullptr) {
            slideList_->AddItem(reinterpret_cast<const _tagEV_SLIDESINFO_RESULT*>(a));
        }
        return 1;
    }
    if (message == kSlideNoteResult) {
        if (slideNote_ != nullptr) {
            slideNote_->SetSlideThumbnailData(reinterpret_cast<const _tagEV_GUIERD_BITMAPBUFFER*>(a));
            HandNote();
        }
        return 1;
    }
    return dvWordEditor::OnEVCompMsgProcess(message, a, b);
}

int dvSlideEditor::UpdateViewScreen(int request, const void* bitmap, int width, int height)
{
    const int updated = dvWordEditor::UpdateViewScreen(request, bitmap, width, height);
    if (showEnding_.Pending() != dvSlideTransition::Kind::kNone) {
        showEnding_.Run(this);
    }
    return updated;
}
