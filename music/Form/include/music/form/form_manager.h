#pragma once

#include <memory>
#include <vector>

#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/frame.h"
#include "music/app/user_event.h"
#include "music/form/history_form_data.h"
#include "music/resource/res_manager.h"

class BaseForm;

// Navigation: creates every form from its type, switches it in on the frame, and keeps the
// history of the forms to return to. A switch asked for is done when its user event arrives,
// so a form may ask from inside its own handlers.
class FormManager : public Kwd::Ui::Controls::Form, public IUserEventTarget {
public:
    static constexpr Kwd::RequestId kSwitchEvent = 10000;
    static constexpr Kwd::RequestId kHistoryBackEvent = 10001;
    // The forms set aside under a box's wait are deleted: the wait has ended.
    static constexpr Kwd::RequestId kFormsSetAsideEvent = 10002;
    using FormFactory = BaseForm* (*)();

    static FormManager* ms_this;
    static bool Create(Kwd::Ui::Controls::Frame* frame);
    static void Destroy() {}
    // The forms of types this build does not create itself (tests register theirs); a null
    // factory puts back the build's own.
    static void RegisterForm(FormType type, FormFactory factory);

    FormManager() = default;
    ~FormManager() override;

    bool Construct(Kwd::Ui::Controls::Frame* frame);
    bool SetCurrentForm(FormType type, bool pushHistory, bool removeOldResource);
    void HistoryBack();
    // The back a form's own call asks once its box has returned: none when the form was left
    // while the box waited (that back, or switch, was the user's; a second would leave the
    // screen shown).
    void HistoryBackFrom(const Kwd::Ui::Controls::Form& asking);
    bool PushHistoryStack(HistoryFormData* data);
    // Ownership goes to the caller.
    HistoryFormData* PopHistoryStack();
    void PopHistoryStack(FormType type);
    void RemoveHistoryStack(FormType type);
    int GetHistoryCount() const { return static_cast<int>(m_historyStack.size()); }
    const HistoryFormData* GetHistoryAt(int index) const;
    BaseForm* Create(FormType type) const;
    static std::uint32_t GetResGroupToLoad(FormType type);
    void SetTooltip(const Kwd::Base::String& text);
    void SetTerminationMessage(const Kwd::Base::String& text) { m_terminationMessage = text; }

    void OnUserEventReceivedN(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args) override;

    Kwd::Ui::Controls::Frame* m_pFrame = nullptr;
    FormType m_currentFormType = 0;
    FormType m_previousFormType = 0;
    bool m_bFormShown = false;
    bool m_bRemoveOldResource = false;
    bool m_bPushHistory = false;
    bool m_bHistoryBack = false;
    bool m_bTooltip = false;
    Kwd::Base::String m_tooltip;
    std::unique_ptr<HistoryFormData> m_pHistoryBackData;
    bool m_bPurchasedListAfterSignIn = false;
    FormType m_formAfterDisclaimer = 1;
    bool m_bSearchLaunched = false;
    int m_selectedMyAlbumIndex = -1;
    Kwd::Base::String m_terminationMessage;

private:
    void SwitchForm();
    void BackInHistory();
    void ApplyPushRule();
    void UpdateResources();
    void SetAside(Kwd::Ui::Controls::Form& form);
    void DeleteFormsSetAside();

    std::vector<std::unique_ptr<HistoryFormData>> m_historyStack;
    // Forms switched away from while a box waited: off the screen and deaf, still whole (the
    // call that waits may be one of theirs), deleted once no box waits.
    std::vector<Kwd::Ui::Controls::Form*> m_formsSetAside;
    // Counts the switches begun: a switch whose form's start waited on a box sees whether a
    // newer one ran meanwhile.
    unsigned m_switchCount = 0;
};
