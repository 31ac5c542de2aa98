// The launches of other applications through the platform's app control (mail, browser,
// player, gallery, picture pick, camera), and the device's language as the application
// numbers languages.
#pragma once

#include <cstdint>

#include "kwd/app/app_control.h"
#include "xba/xbaObject.h"

using tqResult = uint32_t;

// The application's language numbers; 2 stands for any language it has no number for.
enum EEM_LANGUAGE : int32_t {
    kEemLanguageOther = 2,
};

class ph_COemApi : public xbaObject, public Kwd::App::IAppControlEventListener {
public:
    static ph_COemApi* instance();

    // 0x40700000 when the platform starts the composer; 0x807E0108 and 0x807E0109 for the
    // platform's refusals 0xA00008FC and 0xA00009C9, 0x80700000 for any other failure or
    // without a composer. Null values are left out; the attachment's path is converted.
    tqResult SendEmail(const char* to, const char* cc, const char* bcc, const char* subject, const char* text,
                       const char* attachment);
    bool LaunchBrowser(const char* url);
    // Type 1 audio, 2 video; false for another type.
    bool LaunchMediaPlayer(int type, const char* path);
    bool LaunchGallery(int type, const char* path);
    // The outcome arrives later as host event 4122 (a picture picked) or 4121 (one taken):
    // (1, handle of the converted path's record) on success, (1, 0) cancelled, (0, 0) failed.
    void PickImage();
    void CaptureCamera();

    void SetDeviceLanguage(int) {}
    // The system locale's language by the table of the platform's numbers; 2 for another
    // language or when the locale service cannot be made.
    EEM_LANGUAGE GetDeviceLanguage() const;
    // The application's number for one of the platform's language numbers; 2 for another.
    static EEM_LANGUAGE LanguageOfPlatformCode(int code);
    // The platform's number for a language named by its two-letter code; 0 when it has none.
    static int PlatformLanguageCode(const char* twoLetters);

    void OnAppControlCompleted(const Kwd::Base::String& appControlId, const Kwd::Base::String& operationId,
                               const Kwd::Base::Collection::IList* pResultList) override;

private:
    ph_COemApi() = default;
};
