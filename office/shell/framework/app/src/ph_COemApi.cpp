#include "vantor/ph_COemApi.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "common/plx.h"
#include "kwd/app/app_manager.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/locales/locale.h"
#include "porting/held_records.h"
#include "vantor/ph_CGlVarMgr.h"
#include "vantor/xbaApplet.h"

using Kwd::Base::String;

namespace {

constexpr int kPathBytes = 1024;
constexpr int kArguments = 10;
constexpr tqResult kMailStarted = 0x40700000u;
constexpr tqResult kMailFailed = 0x80700000u;

constexpr const char* kCamera = "kwd.appcontrol.CAMERA";
constexpr const char* kCapture = "kwd.appcontrol.operation.CAPTURE";
constexpr const char* kMedia = "kwd.appcontrol.MEDIA";
constexpr const char* kPick = "kwd.appcontrol.operation.PICK";
constexpr unsigned kCameraEvent = 4121;
constexpr unsigned kPickEvent = 4122;

// The platform's language numbers and the application's, as the application numbers them.
struct LanguageRow {
    int platform;
    EEM_LANGUAGE value;
};

constexpr LanguageRow Row(int platform, int value) { return {platform, static_cast<EEM_LANGUAGE>(value)}; }

constexpr LanguageRow kLanguages[] = {
    Row(20, 4),   Row(23, 5),   Row(36, 6),   Row(43, 7),   Row(64, 8),   Row(70, 9),   Row(78, 10),  Row(100, 15),
    Row(102, 16), Row(114, 17), Row(115, 17), Row(125, 18), Row(133, 20), Row(136, 21), Row(137, 21), Row(138, 21),
    Row(147, 25), Row(149, 25), Row(156, 25), Row(157, 25), Row(148, 24), Row(153, 31), Row(154, 23), Row(162, 26),
    Row(163, 26), Row(172, 27), Row(180, 14), Row(182, 28), Row(186, 29), Row(195, 30), Row(201, 32), Row(217, 33),
    Row(230, 34), Row(246, 35), Row(250, 36), Row(261, 37), Row(273, 38), Row(315, 39), Row(340, 19), Row(341, 19),
    Row(342, 3),  Row(345, 40), Row(347, 41), Row(359, 43), Row(362, 44), Row(384, 46), Row(385, 47), Row(400, 48),
    Row(403, 45), Row(412, 50), Row(416, 12), Row(425, 51), Row(443, 52), Row(451, 53), Row(454, 54), Row(455, 55),
};

// This platform names languages by their two-letter codes. Only the languages whose number
// the application shows are numbered: Korean (34 keeps the Hangul font names), and Arabic
// and Hebrew (4 and 27 select the engine's right-to-left locales); any other answers 2.
struct LanguageName {
    const char* code;
    int platform;
};

constexpr LanguageName kLanguageNames[] = {{"ar", 20}, {"he", 172}, {"ko", 230}};

// A list of "key:value" texts for an app control; the platform copies what it needs.
class Arguments {
public:
    Arguments() { list_.Construct(kArguments); }
    ~Arguments() { list_.RemoveAll(true); }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    void Add(const std::string& key, const char* value)
    {
        if (value != nullptr) {
            list_.Add(new String((key + ":" + value).c_str()));
        }
    }
    // The path converted from its protocol form ("hom://" ...).
    void AddPath(const std::string& key, const char* path)
    {
        if (path == nullptr) {
            return;
        }
        char converted[kPathBytes] = {};
        if (common::Succeeded(plx_IResource_ConvertPath(path, sizeof converted, converted))) {
            Add(key, converted);
        }
    }
    const Kwd::Base::Collection::IList* List() const { return &list_; }

private:
    Kwd::Base::Collection::ArrayList list_;
};

// The results come back on a later turn of the loop, when the OEM services may be gone:
// the platform holds this listener, which hands them on only while they exist.
class ResultForwarder final : public Kwd::App::IAppControlEventListener {
public:
    void OnAppControlCompleted(const String& appControlId, const String& operationId,
                               const Kwd::Base::Collection::IList* pResultList) override
    {
        if (ph_COemApi* oem = ph_CGlVarMgr_getContainer()->oemApi) {
            oem->OnAppControlCompleted(appControlId, operationId, pResultList);
        }
    }
};

ResultForwarder g_forwarder;

Kwd::result Start(const char* appControl, const char* operation, const Arguments& arguments, bool listen)
{
    std::unique_ptr<Kwd::App::AppControl> control(
        Kwd::App::AppManager::FindAppControlN(String(appControl), String(operation)));
    if (control == nullptr) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    return control->Start(arguments.List(), listen ? &g_forwarder : nullptr);
}

std::string Text(const Kwd::Base::Collection::IList* list, int index)
{
    if (list == nullptr || index >= list->GetCount()) {
        return {};
    }
    const auto* text = dynamic_cast<const String*>(list->GetAt(index));
    return text != nullptr ? text->ToUtf8() : std::string();
}

// The picked or taken picture's path as the application names it, in an inline-heap buffer
// held by handle (the receiver releases the record and frees the buffer); 0 when it cannot.
uint32_t HeldPath(const std::string& platformPath)
{
    auto* buffer = static_cast<char*>(common_IHeapInl_Alloc(kPathBytes));
    if (buffer == nullptr) {
        return 0;
    }
    const uint32_t handle =
        common::Succeeded(plx_IResource_ConvertProtocolPath(platformPath.c_str(), kPathBytes, buffer))
            ? porting::HoldRecord(porting::RecordKind::PicturePath, buffer)
            : 0;
    if (handle == 0) {
        common_IHeapInl_Free(buffer);
    }
    return handle;
}

}  // namespace

ph_COemApi* ph_COemApi::instance()
{
    return ph_CGlVarMgr_held(&ph_CGlVarContainer::oemApi, [] { return new ph_COemApi; });
}

tqResult ph_COemApi::SendEmail(const char* to, const char* cc, const char* bcc, const char* subject, const char* text,
                               const char* attachment)
{
    Arguments arguments;
    arguments.Add("subject", subject);
    arguments.Add("text", text);
    arguments.Add("to", to);
    arguments.Add("cc", cc);
    arguments.Add("bcc", bcc);
    arguments.AddPath("attachments", attachment);
    const Kwd::result r = Start("kwd.appcontrol.EMAIL", "kwd.appcontrol.operation.EDIT", arguments, false);
    if (!IsFailed(r)) {
        return kMailStarted;
    }
    return r == 0xA00008FCu ? 0x807E0108u : r == 0xA00009C9u ? 0x807E0109u : kMailFailed;
}

bool ph_COemApi::LaunchBrowser(const char* url)
{
    Arguments arguments;
    arguments.Add("url", url);
    Start("kwd.appcontrol.BROWSER", "kwd.appcontrol.operation.DEFAULT", arguments, false);
    return true;
}

bool ph_COemApi::LaunchMediaPlayer(int type, const char* path)
{
    if (type != 1 && type != 2) {
        return false;
    }
    Arguments arguments;
    arguments.Add("type", type == 1 ? "audio" : "video");
    arguments.AddPath("path", path);
    Start("kwd.appcontrol.AUDIO", "kwd.appcontrol.operation.PLAY", arguments, false);
    return true;
}

bool ph_COemApi::LaunchGallery(int, const char* path)
{
    Arguments arguments;
    arguments.Add("type", "image");
    arguments.AddPath("path", path);
    Start("kwd.appcontrol.IMAGE", "kwd.appcontrol.operation.VIEW", arguments, false);
    return true;
}

void ph_COemApi::PickImage()
{
    Arguments arguments;
    arguments.Add("type", "image");
    arguments.Add("selectionType", "single");
    Start(kMedia, kPick, arguments, true);
}

void ph_COemApi::CaptureCamera()
{
    Arguments arguments;
    arguments.Add("type", "camera");
    Start(kCamera, kCapture, arguments, true);
}

EEM_LANGUAGE ph_COemApi::LanguageOfPlatformCode(int code)
{
    for (const LanguageRow& row : kLanguages) {
        if (row.platform == code) {
            return row.value;
        }
    }
    return kEemLanguageOther;
}

int ph_COemApi::PlatformLanguageCode(const char* twoLetters)
{
    for (const LanguageName& name : kLanguageNames) {
        if (twoLetters != nullptr && std::strcmp(name.code, twoLetters) == 0) {
            return name.platform;
        }
    }
    return 0;
}

EEM_LANGUAGE ph_COemApi::GetDeviceLanguage() const
{
    Kwd::Locales::LocaleManager locales;
    if (IsFailed(locales.Construct())) {
        return kEemLanguageOther;
    }
    const std::string language = locales.GetSystemLocale().GetLanguageCodeString().ToUtf8();
    return LanguageOfPlatformCode(PlatformLanguageCode(language.c_str()));
}

void ph_COemApi::OnAppControlCompleted(const String& appControlId, const String& operationId,
                                       const Kwd::Base::Collection::IList* pResultList)
{
    const std::string control = appControlId.ToUtf8();
    const std::string operation = operationId.ToUtf8();
    unsigned event = 0;
    if (control == kCamera && operation == kCapture) {
        event = kCameraEvent;
    } else if (control == kMedia && operation == kPick) {
        event = kPickEvent;
    } else {
        return;
    }
    const std::string outcome = Text(pResultList, 0);
    if (outcome == "Succeeded") {
        const uint32_t handle = HeldPath(Text(pResultList, 1));
        ph_CApplet::instance()->PostEvent(static_cast<int>(event), handle != 0 ? 1 : 0, handle,
                                          {{porting::RecordKind::PicturePath, handle, common_IHeapInl_Free}});
    } else if (outcome == "Canceled") {
        ph_CApplet::instance()->PostEvent(static_cast<int>(event), 1, 0);
    } else if (outcome == "Failed") {
        ph_CApplet::instance()->PostEvent(static_cast<int>(event), 0, 0);
    }
}
