#pragma once

#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/panel.h"
#include "music/form/base_form.h"

// What the two screens that name a user album share (creating one, renaming the selected one):
// a field of at most 24 characters with the keypad open, "done" enabled while the trimmed name
// is not empty; a taken name or low storage is told and the screen stays. A name taken and
// saved goes back; a failed save is told and the player keeps the change marked unsaved.
class MyAlbumNameForm : public BaseForm,
                        public Kwd::Ui::IActionEventListener,
                        public Kwd::Ui::ITextEventListener,
                        public Kwd::Ui::IScrollPanelEventListener {
public:
    enum Action { ACTION_DONE = 201, ACTION_CANCEL = 202 };
    static constexpr int kNameLimit = 24;

    bool Construct() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnDraw() override { return Kwd::E_SUCCESS; }
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Kwd::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}
    void OnOverlayControlCreated(const Kwd::Ui::Control&) override {}
    void OnOverlayControlOpened(const Kwd::Ui::Control&) override {}
    void OnOverlayControlClosed(const Kwd::Ui::Control&) override {}
    void OnOtherControlSelected(const Kwd::Ui::Control&) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    Kwd::Ui::Controls::EditField* GetNameField() const { return m_pNameField; }
    const Kwd::Base::String& GetName() const { return m_name; }

protected:
    MyAlbumNameForm(const char* logTag, const wchar_t* titleId);

    // The name the field starts with.
    virtual Kwd::Base::String InitialName() const = 0;
    // The message for a name the player already holds.
    virtual Kwd::Base::String TakenText(const Kwd::Base::String& name) const = 0;
    // The player's change; false (the screen stays, silently) when it refuses.
    virtual bool ApplyName(const Kwd::Base::String& name) = 0;
    // After the change, saved or not, before going back.
    virtual void OnNamed() {}

private:
    void Done();
    void Cancel();
    void FollowName();

    const char* m_logTag;
    const wchar_t* m_titleId;
    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    Kwd::Ui::Controls::EditField* m_pNameField = nullptr;
    Kwd::Base::String m_name;
};
