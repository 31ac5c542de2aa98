// The application's main frame: the first form, on whose queue the deferred closing of
// forms, popups and panels runs. It owns the engine proxy and carries out the application's
// commands: open, new, new from a template, change between viewer and editor, close.
#pragma once

#include "ui/dvForm.h"

class evCompInterface;

class dvMainFrame final : public dvForm {
public:
    static constexpr uint32_t kRotationEffectEnded = 0x300008;
    static constexpr uint32_t kIgnoredNotice = 0x300007;
    static constexpr uint32_t kOpenFromOutside = 0x300009;
    static constexpr tqResult kMessageHandled = 0x40160101u;
    // The command message's commands for the application (its low byte).
    static constexpr uint8_t kCommandCloseApp = 1;
    static constexpr uint8_t kCommandOpen = 7;
    static constexpr uint8_t kCommandOpenForEditing = 8;
    static constexpr uint8_t kCommandNew = 9;
    static constexpr uint8_t kCommandNewTemplate = 10;
    static constexpr uint8_t kCommandChangeMode = 11;
    static constexpr const char* kAppName = "RazUruzedApp";
    static constexpr const char* kTempFolder = "Temp";

    dvMainFrame() = default;
    ~dvMainFrame() override;

    using dvForm::Create;
    // The form over `layoutId` (none for null), the document image buffer at its client size,
    // the settings, the engine proxy started at that size and handed to the input method for
    // the document's text, the file manager shown over it; `startPath` (null for none) is
    // opened as an outside request. 1, or 0 when a step failed.
    int Create(dvViewGroup* parent, const char* layoutId, const char* startPath);
    // Takes the engine proxy back from the input method, ends and deletes it.
    void Finalize();

    // The keypad's requests go to the input method first. The end of the turn's effect
    // repaints the active form whole; a document opened from outside (its UTF-8 path a text
    // record the applet holds while it hands the event over) is opened.
    tqResult OnUserMessage(uint32_t code, uint32_t param1, uint32_t param2) override;
    // The keypad's state, text and action key go to the input method. Going to the background
    // and back, and the results of the camera, gallery, printing and speech, go to the document
    // manager.
    tqResult OnSystemMessage(uint32_t code, uint32_t param1, uint32_t param2) override;
    // Close (the value is the window's sequence number): the open form or popup with that
    // number is deleted, never the main frame itself; the application then ends when that was
    // a form and the main frame is the active one. Open and open for editing (the value a held text record of
    // the path, or 0 for the navigator's current file), new, new from a template and change
    // of mode go to the document manager; 1 when carried out.
    int OnCommand(E_DV_COMMAND command, unsigned int value) override;
    // Deletes the files in "Temp", then asks the platform to end the application.
    void OnCloseApp();
    // Its own events 0x1003 and 0x7113 are answered here (OnUIEventHandler).
    tqResult ProcessEventMap(uint32_t code, unsigned long window, uint32_t param1, uint32_t param2) override;
    tqResult OnUIEventHandler(uint32_t code);
    void OnOpenExternal(const char* path);

    evCompInterface* GetEngineProxy() const { return engine_; }
    // Owns `engine` from here on, for a frame built without Create (tests of the screens).
    void SetEngineProxy(evCompInterface* engine) { engine_ = engine; }

private:
    // The heap copy of a path behind a held text record (null for 0), taken back from the
    // record: the caller frees it.
    static char* TakePath(uint32_t handle);
    int CloseViewGroup(unsigned int sequence);

    evCompInterface* engine_ = nullptr;
};
