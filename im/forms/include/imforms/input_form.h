// The one-field input screens (a buddy to add or block, the own display name and personal
// message): a caption over an edit field on a scroll panel, the keypad up from the start,
// Save enabled while the field holds text, and a second footer item that hides an open
// keypad before it cancels.
#pragma once

#include "imforms/ui_base_form.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/panel.h"

class UIInputForm : public UIBaseForm,
                    public Kwd::Ui::IActionEventListener,
                    public Kwd::Ui::ITextEventListener,
                    public Kwd::Ui::IKeypadEventListener,
                    public Kwd::Ui::IScrollPanelEventListener {
public:
    result OnInitializing() override;
    result DestroyForm() override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus orientationStatus) override;
    virtual void InitHeaderNFooter();
    virtual void CreateFormFooter();
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Kwd::Ui::Control&) override { SetFooterButton(); }
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}
    void OnOtherControlSelected(const Kwd::Ui::Control&) override {}
    void OnOverlayControlClosed(const Kwd::Ui::Control&) override {}
    void OnOverlayControlCreated(const Kwd::Ui::Control&) override {}
    void OnOverlayControlOpened(const Kwd::Ui::Control&) override {}
    void OnKeypadWillOpen(Kwd::Ui::Control& source) override;
    void OnKeypadOpened(Kwd::Ui::Control&) override {}
    void OnKeypadClosed(Kwd::Ui::Control& source) override;
    void OnKeypadActionPerformed(Kwd::Ui::Control&, Kwd::Ui::KeypadAction) override {}

    // Opens the field's keypad; the form manager calls it once the form is current.
    void VirtualKeypadUp();
    // Save is enabled exactly while the field holds a character.
    void SetFooterButton();

    Kwd::Ui::Controls::EditField* Field() const { return pEditName; }
    Kwd::Ui::Controls::ScrollPanel* Panel() const { return sp; }
    bool KeypadShown() const { return IsKeypadoverlay; }

protected:
    virtual int SaveActionId() const = 0;
    virtual Kwd::Base::String SaveText() const;
    virtual void Save() = 0;
    // Builds the panel with the caption and the field (and whatever else the form has).
    virtual result BuildControls() = 0;
    // Sets the controls' bounds for the orientation.
    virtual void PlaceControls(bool wide);
    // The panel, the caption and the field as every input form has them, the caption white
    // at size 30 and the field taking at most `limit` characters; added to the form unless
    // `addPanel` is false. The result of adding the field to the panel (or the panel).
    result BuildFieldPanel(const Kwd::Base::String& caption, int limit, bool addPanel = true);
    bool Wide() const { return IsLandscapeStatus(pOrientationStatus); }

    Kwd::Ui::Controls::ScrollPanel* sp = nullptr;
    Kwd::Ui::Controls::Header* pHeader = nullptr;
    Kwd::Ui::Controls::Label* pTextLabel = nullptr;
    Kwd::Ui::Controls::EditField* pEditName = nullptr;
    Kwd::Ui::Controls::Footer* pFooter = nullptr;
    bool IsKeypadoverlay = false;
    Kwd::Ui::OrientationStatus pOrientationStatus = Kwd::Ui::ORIENTATION_STATUS_PORTRAIT;
};
