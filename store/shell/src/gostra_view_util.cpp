#include "shell/gostra_view_util.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/app/app_control.h"
#include "kwd/app/app_manager.h"
#include "kwd/app/app_resource.h"
#include "kwd/app/package_manager.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/base/numbers.h"
#include "kwd/graphics/enriched_text.h"
#include "kwd/graphics/font.h"
#include "kwd/security/identity_info.h"
#include "kwd/social/lifelogger.h"
#include "kwd/system/info.h"
#include "kwd/system/system_time.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/canvas.h"
#include "kwd/locales/date_formatter.h"
#include "kwd/locales/number_formatter.h"
#include "shell/gostra_owned_animation.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_ids.h"

using Kwd::Base::String;

namespace {

bool LastCountryIs(const wchar_t* code)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    return config != nullptr && config->GetLastCountryCode() == String(code);
}

bool IsSeparator(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u';'; }

// The non-empty pieces of `text` between the characters `separator` accepts.
template <typename IsSep>
std::vector<String> Tokens(const String& text, IsSep separator)
{
    std::vector<String> tokens;
    std::u16string piece;
    for (char16_t c : text.GetUnits()) {
        if (separator(c)) {
            if (!piece.empty()) {
                tokens.emplace_back(piece);
            }
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) {
        tokens.emplace_back(piece);
    }
    return tokens;
}

void ReplaceAll(String& text, const wchar_t* from, const wchar_t* to)
{
    std::u16string out;
    const String needle(from);
    const std::u16string& units = text.GetUnits();
    const std::u16string& n = needle.GetUnits();
    const std::u16string replacement = String(to).GetUnits();
    for (std::size_t i = 0; i < units.size();) {
        if (units.compare(i, n.size(), n) == 0) {
            out += replacement;
            i += n.size();
        } else {
            out += units[i++];
        }
    }
    text = String(out);
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int AlphabetIndex(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Decimal parts split at "."; false when one does not parse.
bool VersionParts(const String& text, std::vector<int>& parts)
{
    for (const String& piece : Tokens(text, [](char16_t c) { return c == u'.'; })) {
        int value = 0;
        if (IsFailed(Kwd::Base::Integer::Parse(piece, value))) {
            return false;
        }
        parts.push_back(value);
    }
    return true;
}

}  // namespace

bool GostraViewUtil::IsIranStore() { return LastCountryIs(L"IRN"); }
bool GostraViewUtil::IsTaiwanStore() { return LastCountryIs(L"TWN"); }
bool GostraViewUtil::IsHongKongStore() { return LastCountryIs(L"HKG"); }
bool GostraViewUtil::IsBrazilStore() { return LastCountryIs(L"BRA"); }
bool GostraViewUtil::IsPolandStore() { return LastCountryIs(L"POL"); }
bool GostraViewUtil::IsUkraineStore() { return LastCountryIs(L"UKR"); }
bool GostraViewUtil::IsChineseStore() { return LastCountryIs(L"CHN"); }
bool GostraViewUtil::IsTurkishStore() { return LastCountryIs(L"TUR"); }
bool GostraViewUtil::IsKoreanStore() { return LastCountryIs(L"KOR"); }

int GostraViewUtil::ParseProductDetailRestrictedAgeToInt(const String& text)
{
    std::vector<String> tokens = Tokens(text, [](char16_t c) { return c == u'+'; });
    if (tokens.empty()) {
        return 0;
    }
    int age = 0;
    return IsFailed(Kwd::Base::Integer::Parse(tokens.front(), age)) ? -1 : age;
}

void GostraViewUtil::GetPrepardCardInfoFromString(const String& text, Kwd::Base::Collection::ArrayListT<String>& list)
{
    for (const String& token : Tokens(text, IsSeparator)) {
        list.Add(token);
    }
}

void GostraViewUtil::GetPaymentMethodProviderListFromString(const String& text,
                                                            Kwd::Base::Collection::ArrayListT<String>& list)
{
    GetPrepardCardInfoFromString(text, list);
}

result GostraViewUtil::IndexOfNot(wchar_t ch, const String& text, int& out, int start)
{
    if (start < 0) {
        return Kwd::E_OUT_OF_RANGE;
    }
    const std::u16string& units = text.GetUnits();
    for (std::size_t i = static_cast<std::size_t>(start); i < units.size(); ++i) {
        if (units[i] != static_cast<char16_t>(ch)) {
            out = static_cast<int>(i);
            return E_SUCCESS;
        }
    }
    return E_SUCCESS;
}

result GostraViewUtil::GetFileNameFromPath(const String& path, String& out)
{
    int slash = -1;
    if (path.IsEmpty() || IsFailed(path.LastIndexOf(L'/', path.GetLength() - 1, slash)) || slash < 0) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(Kwd::E_INVALID_ARG));
        return Kwd::E_INVALID_ARG;
    }
    String name;
    path.SubString(slash + 1, name);
    out = name;
    return E_SUCCESS;
}

String GostraViewUtil::ScreenShotUrlFromTemplate(const String& urlTemplate, int index)
{
    String shot;
    shot.Format(32, L"_SHOT%d_", index + 1);
    String url = urlTemplate;
    ReplaceAll(url, L"_SHOT1_", shot.GetPointer());
    return url;
}

bool GostraViewUtil::CheckShowNotiPopup(int type, const String& notificationId)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return true;
    }
    String set = config->GetNotificationPopupShowSet();
    if (set.IsEmpty() || (type != 3 && type != 4)) {
        return true;
    }
    std::vector<String> tokens = Tokens(set, [](char16_t c) { return c == u';' || c == u'|'; });
    std::size_t flagAt = type == 3 ? 0 : 2;
    if (tokens.size() < flagAt + 2) {
        return true;
    }
    int flag = 0;
    bool off = !IsFailed(Kwd::Base::Integer::Parse(tokens[flagAt], flag)) && flag != 0;
    return !(off && tokens[flagAt + 1] == notificationId);
}

bool GostraViewUtil::GetLastPromotionBannerInfo(EPromotionBannerElement element, String& first, String& second)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return false;
    }
    String value;
    switch (element) {
        case BANNER_PRODUCT_ID: value = config->GetLastBannerProductId(); break;
        case BANNER_IMAGE_URL: value = config->GetLastBannerImgUrl(); break;
        case BANNER_TYPE: value = config->GetLastBannerType(); break;
        default: value = config->GetLastBannerTitle(); break;
    }
    if (value.IsEmpty()) {
        return false;
    }
    std::vector<String> tokens = Tokens(value, [](char16_t c) { return c == u';'; });
    first = tokens.empty() ? String() : tokens[0];
    second = tokens.size() < 2 ? String() : tokens[1];
    return true;
}

void GostraViewUtil::EscapeForXmlNode(String& text)
{
    ReplaceAll(text, L"&", L"&amp;");
    ReplaceAll(text, L"\"", L"&quot;");
    ReplaceAll(text, L"<", L"&lt;");
    ReplaceAll(text, L">", L"&gt;");
}

void GostraViewUtil::EscapeForFileName(String& text)
{
    for (wchar_t c : {L'\\', L'/', L':', L'*', L'?', L'"', L'<', L'|'}) {
        text.Replace(c, L'_');
    }
}

char* GostraViewUtil::Base64EncodeN(const unsigned char* data, int length, int* outputLength)
{
    if (data == nullptr || length <= 0) {
        return nullptr;
    }
    const int size = (length + 2) / 3 * 4;
    auto* out = new char[static_cast<std::size_t>(size) + 2]();
    int o = 0;
    for (int i = 0; i < length; i += 3) {
        const int left = length - i;
        unsigned int group = static_cast<unsigned int>(data[i]) << 16;
        if (left > 1) {
            group |= static_cast<unsigned int>(data[i + 1]) << 8;
        }
        if (left > 2) {
            group |= data[i + 2];
        }
        out[o++] = kAlphabet[(group >> 18) & 63];
        out[o++] = kAlphabet[(group >> 12) & 63];
        out[o++] = left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out[o++] = left > 2 ? kAlphabet[group & 63] : '=';
    }
    if (outputLength != nullptr) {
        *outputLength = size;
    }
    return out;
}

unsigned char* GostraViewUtil::Base64DecodeN(const char* text, int length, int* outputLength)
{
    if (text == nullptr || length <= 0) {
        return nullptr;
    }
    const int capacity = (length + 3) / 4 * 3;
    auto* out = new unsigned char[static_cast<std::size_t>(capacity) + 2]();
    int written = 0;
    for (int at = 0; at < length; at += 4) {
        unsigned int group = 0;
        int valid = 0;
        while (valid < 4 && at + valid < length) {
            int index = AlphabetIndex(static_cast<unsigned char>(text[at + valid]));
            if (index < 0) {
                break;
            }
            group |= static_cast<unsigned int>(index) << (18 - 6 * valid);
            ++valid;
        }
        for (int b = 0; b < valid - 1; ++b) {
            out[written++] = static_cast<unsigned char>(group >> (16 - 8 * b));
        }
    }
    out[written] = 0;
    out[written + 1] = 0;
    if (outputLength != nullptr) {
        *outputLength = written;
    }
    return out;
}

String GostraViewUtil::Base64EncodedString(const String& text)
{
    const std::u16string& units = text.GetUnits();
    if (units.empty()) {
        return String();
    }
    std::vector<unsigned char> bytes;
    for (char16_t unit : units) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    std::unique_ptr<char[]> encoded(Base64EncodeN(bytes.data(), static_cast<int>(bytes.size()), nullptr));
    return String(encoded.get());
}

String GostraViewUtil::Base64DecodedString(const String& text)
{
    std::string ascii;
    for (char16_t unit : text.GetUnits()) {
        if (unit > 0x7F) {
            return String();
        }
        ascii += static_cast<char>(unit);
    }
    int written = 0;
    std::unique_ptr<unsigned char[]> bytes(Base64DecodeN(ascii.data(), static_cast<int>(ascii.size()), &written));
    if (!bytes) {
        return String();
    }
    std::u16string units;
    for (int i = 0; i + 1 < written; i += 2) {
        char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (unit == 0) {
            break;
        }
        units += unit;
    }
    return String(units);
}

result GostraViewUtil::CompareVersionString(const String& left, const String& right, int& out)
{
    std::vector<int> l, r;
    if (left.IsEmpty() || right.IsEmpty() || !VersionParts(left, l) || !VersionParts(right, r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(Kwd::E_INVALID_ARG));
        return Kwd::E_INVALID_ARG;
    }
    if (l.empty() || r.empty()) {
        return E_SUCCESS;
    }
    for (std::size_t i = 0; i < l.size() && i < r.size(); ++i) {
        if (l[i] != r[i]) {
            out = l[i] > r[i] ? 1 : -1;
            return E_SUCCESS;
        }
    }
    out = l.size() > r.size() ? 1 : (l.size() < r.size() ? -1 : 0);
    return E_SUCCESS;
}

int GostraViewUtil::GetAgeGroup(int age)
{
    if (age < 0) {
        return -1;
    }
    return age >= 90 ? 9 : age / 10;
}

int GostraViewUtil::GetAgeGroupbyBirthday()
{
    String birth;
    Kwd::Security::Identity::IdentityInfo::GetValue(2, birth);
    String year, month, day;
    if (birth.GetLength() < 8 || IsFailed(birth.SubString(0, 4, year)) || IsFailed(birth.SubString(4, 2, month)) ||
        IsFailed(birth.SubString(6, 2, day))) {
        return -1;
    }
    int y = 0, m = 0, d = 0;
    if (IsFailed(Kwd::Base::Integer::Parse(year, y)) || IsFailed(Kwd::Base::Integer::Parse(month, m)) ||
        IsFailed(Kwd::Base::Integer::Parse(day, d))) {
        return -1;
    }
    Kwd::Base::DateTime now;
    result r = Kwd::System::SystemTime::GetCurrentTime(Kwd::System::TimeMode(2), now);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return static_cast<int>(r);
    }
    int age = now.GetYear() - y;
    int currentMonth = now.GetMonth() - (now.GetDay() < d ? 1 : 0);
    if (currentMonth < m) {
        --age;
    }
    return GetAgeGroup(age);
}

bool GostraViewUtil::IsKwdLoggedIn()
{
    String id, password;
    Kwd::Security::Identity::IdentityInfo::GetValue(1, id);
    Kwd::Security::Identity::IdentityInfo::GetValue(3, password);
    return !id.IsEmpty() && !password.IsEmpty();
}

result GostraViewUtil::GetAvailableInternalStorage(long long& bytes)
{
    return Kwd::System::RuntimeInfo::GetValue(String(L"AvailableInternalStorage"), bytes);
}

result GostraViewUtil::GetAvailableExternalStorage(long long& bytes)
{
    return Kwd::System::RuntimeInfo::GetValue(String(L"AvailableExternalStorage"), bytes);
}

namespace {

using DownloadUIQuery = result (Kwd::App::DownloadUIManager::*)(int&) const;

result AskDownloadUI(DownloadUIQuery query, int& count)
{
    GostraDownloadUIEventListenerDummy listener;
    Kwd::App::DownloadUIManager manager;
    result r = manager.Construct(listener);
    if (!IsFailed(r)) {
        r = (manager.*query)(count);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

}  // namespace

result GostraViewUtil::GetInstallableAppCount(int& count)
{
    return AskDownloadUI(&Kwd::App::DownloadUIManager::GetAvailableIconCount, count);
}

result GostraViewUtil::GetInstallableWidgetCount(int& count)
{
    return AskDownloadUI(&Kwd::App::DownloadUIManager::GetAvailableWidgetCount, count);
}

namespace {

Kwd::App::PackageType PackageTypeOf(EGostraXmlContentTypeAttr type)
{
    switch (type) {
        case EGOSTRA_CONTENT_WIDGET: return Kwd::App::PACKAGE_TYPE_WIDGET;
        case EGOSTRA_CONTENT_JAVA: return Kwd::App::PACKAGE_TYPE_JAVA;
        case EGOSTRA_CONTENT_THEME: return Kwd::App::PACKAGE_TYPE_THEME;
        case EGOSTRA_CONTENT_FLASH: return Kwd::App::PACKAGE_TYPE_FLASH;
        case EGOSTRA_CONTENT_WEB_APP: return Kwd::App::PACKAGE_TYPE_WEBAPP;
        case EGOSTRA_CONTENT_FONT_TTF:
        case EGOSTRA_CONTENT_TTS: return Kwd::App::PACKAGE_TYPE_CONTENT;
        default: return Kwd::App::PACKAGE_TYPE_APP;
    }
}

}  // namespace

result GostraViewUtil::CheckAppInstalled(EGostraXmlContentTypeAttr contentType, const String& appId, bool& installed,
                                         String& version)
{
    version.Clear();
    installed = false;
    GostraPackageEventListenerDummy listener;
    Kwd::App::PackageManager packages;
    result r = packages.Construct(listener);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    r = packages.GetPackageVersion(PackageTypeOf(contentType), appId, version);
    installed = !IsFailed(r) && !version.IsEmpty();
    // An app that is not there is an answer, not a failure.
    return r == Kwd::E_OBJ_NOT_FOUND ? E_SUCCESS : r;
}

result GostraViewUtil::OpenUrlInBrowser(const String& url)
{
    std::unique_ptr<Kwd::App::AppControl> browser(
        Kwd::App::AppManager::FindAppControlN(String(L"kwd.appcontrol.BROWSER"), String()));
    if (!browser) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    Kwd::Base::Collection::ArrayList args;
    args.Construct(1);
    String argument = String(L"url:") + url;
    args.Add(argument);
    result r = browser->Start(&args, nullptr);
    args.RemoveAll(false);
    return r;
}

String GostraViewUtil::LocalizedString(const String& id)
{
    String text;
    Kwd::App::AppResource* resources = Kwd::App::AppResource::GetInstance();
    if (resources == nullptr || IsFailed(resources->GetString(id, text)) || text.IsEmpty()) {
        text = L" ";
    }
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config != nullptr && config->rightToLeftLanguage) {
        text.Insert(static_cast<wchar_t>(0x202B), 0);
    }
    return text;
}

result GostraViewUtil::GetTextHeight(int width, int fontSize, const String& text, int& height)
{
    using namespace Kwd::Graphics;
    EnrichedText layout;
    result r = layout.Construct(Dimension(width - 36 > 0 ? width - 36 : 1, fontSize));
    TextElement element;
    Font font;
    if (!IsFailed(r)) {
        r = element.Construct(text.IsEmpty() ? String(L" ") : text);
    }
    if (!IsFailed(r)) {
        r = font.Construct(FONT_STYLE_PLAIN, fontSize);
    }
    if (!IsFailed(r)) {
        element.SetFont(font);
        element.SetTextColor(Color(255, 255, 255));
        layout.SetHorizontalAlignment(TEXT_ALIGNMENT_LEFT);
        layout.SetVerticalAlignment(TEXT_ALIGNMENT_TOP);
        layout.SetTextWrapStyle(TEXT_WRAP_WORD_WRAP);
        r = layout.Add(element);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    height = layout.GetTotalLineHeight();
    layout.RemoveAll(false);
    return E_SUCCESS;
}

result GostraViewUtil::GetWaitAnimationN(const Kwd::Graphics::Rectangle& rect, Kwd::Ui::Controls::Animation** out)
{
    return MakeAnimationN(rect, GOSTRA_BITMAP_WAIT_FIRST, out);
}

result GostraViewUtil::MakeAnimationN(const Kwd::Graphics::Rectangle& rect, int firstBitmap,
                                      Kwd::Ui::Controls::Animation** out)
{
    *out = nullptr;
    auto animation = std::make_unique<GostraOwnedAnimation>();
    result r = animation->Construct(rect, firstBitmap, 10, 100);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    animation->SetRepeatCount(0);
    *out = animation.release();
    return E_SUCCESS;
}

namespace {

// Package types of the device's own numbering that hold installed apps and contents.
constexpr Kwd::App::PackageType kPreloadedAppType = 0x10010000;
constexpr Kwd::App::PackageType kPreloadedContentType = 0x10020000;

// Two package lists' "id@version||" texts joined, and their sizes summed.
result JoinPackageLists(Kwd::App::PackageManager& packages, Kwd::App::PackageType first, Kwd::App::PackageType second,
                        String& text, int& count)
{
    text.Clear();
    count = 0;
    for (Kwd::App::PackageType type : {first, second}) {
        std::unique_ptr<Kwd::Base::Collection::IList> list(packages.GetPackageListN(type));
        if (!list) {
            GostraLog("[GostraView] Failed: null");
            return E_FAILURE;
        }
        String part;
        GostraViewUtil::GetAppString(*list, part);
        text += part;
        count += list->GetCount();
        list->RemoveAll(true);
    }
    return E_SUCCESS;
}

}  // namespace

result GostraViewUtil::GetAppString(const Kwd::Base::Collection::IList& packages, String& out)
{
    out.Clear();
    for (int i = 0; i < packages.GetCount(); ++i) {
        const auto* info = dynamic_cast<const Kwd::App::PackageInfo*>(packages.GetAt(i));
        if (info == nullptr) {
            continue;
        }
        out += info->GetAppId() + String(L"@") + info->GetVersion() + String(L"||");
    }
    return E_SUCCESS;
}

result GostraViewUtil::GetPackageStringsAndCounts(String& appText, int& appCount, String& contentText,
                                                  int& contentCount)
{
    GostraPackageEventListenerDummy listener;
    Kwd::App::PackageManager packages;
    result r = packages.Construct(listener);
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    r = JoinPackageLists(packages, Kwd::App::PACKAGE_TYPE_WIDGET, kPreloadedAppType, appText, appCount);
    if (IsFailed(r)) {
        return r;
    }
    return JoinPackageLists(packages, Kwd::App::PACKAGE_TYPE_CONTENT, kPreloadedContentType, contentText, contentCount);
}

bool GostraViewUtil::IsPreloadPostloadedApp(const String& appId)
{
    if (appId.EndsWith(String(L"+"))) {
        return true;
    }
    String apps, contents;
    int appCount = 0, contentCount = 0;
    if (appId.IsEmpty() || IsFailed(GetPackageStringsAndCounts(apps, appCount, contents, contentCount))) {
        return false;
    }
    int at = -1;
    return !IsFailed(apps.IndexOf(appId, 0, at)) || !IsFailed(contents.IndexOf(appId, 0, at));
}

namespace {

// Reads (mode 0) or writes (mode 1) the package manager's update-notification value.
result UpdateNotification(int mode, int& value)
{
    GostraPackageEventListenerDummy listener;
    Kwd::App::PackageManager packages;
    result r = packages.Construct(listener);
    if (!IsFailed(r)) {
        r = packages.UpdateNotificationValue(mode, value);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

}  // namespace

result GostraViewUtil::GetUpdateNotificationValue(int& value) { return UpdateNotification(0, value); }

result GostraViewUtil::SetUpdateNotificationValue(int value) { return UpdateNotification(1, value); }

result GostraViewUtil::SetLoggingPermission()
{
    Kwd::Social::Lifelogger lifelog;
    result r = lifelog.Construct();
    for (auto type : {Kwd::Social::LIFELOG_TYPE_APP_INSTALLATION, Kwd::Social::LIFELOG_TYPE_APP_USAGE}) {
        if (!IsFailed(r) && !lifelog.IsLoggingEnabled(type)) {
            r = lifelog.SetLoggingEnabled(type, true);
        }
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

bool GostraViewUtil::GetLoggingPermission()
{
    Kwd::Social::Lifelogger lifelog;
    return !IsFailed(lifelog.Construct()) && lifelog.IsLoggingEnabled(Kwd::Social::LIFELOG_TYPE_APP_INSTALLATION);
}

bool GostraViewUtil::IsUsingExternalMemory()
{
    String location;
    return !IsFailed(Kwd::System::SettingInfo::GetValue(String(L"AppInstallLocation"), location)) &&
           location == String(L"External");
}

result GostraViewUtil::GetStringSize(const String& text, int fontSize, Kwd::Graphics::Dimension& size)
{
    Kwd::Graphics::Font font;
    result r = font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, fontSize);
    if (!IsFailed(r)) {
        r = font.GetTextExtent(text, text.GetLength(), size);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
    }
    return r;
}

void GostraViewUtil::PrintAllocatedMemory()
{
    long long bytes = 0;
    Kwd::System::RuntimeInfo::GetValue(String(L"AllocatedMemory"), bytes);
    GostraLog("[GostraView] Allocated memory: %lld bytes", bytes);
}

namespace {

constexpr GostraBitmapId kSmallFullStar = 13010;
constexpr GostraBitmapId kSmallEmptyStar = 13011;
constexpr GostraBitmapId kSmallHalfStar = 13012;
constexpr GostraBitmapId kLargeFullStar = 13013;
constexpr GostraBitmapId kLargeEmptyStar = 13014;
// The large stars stand apart by this much.
constexpr int kLargeStarGap = 12;

}  // namespace

Kwd::Graphics::Bitmap* GostraViewUtil::CreateRatingBitmapN(int rating, bool large)
{
    using Kwd::Graphics::Bitmap;
    GostraResourceRepository* repository = GostraResourceRepository::Instance();
    if (repository == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return nullptr;
    }
    Bitmap* full = repository->BitmapById(large ? kLargeFullStar : kSmallFullStar);
    Bitmap* empty = repository->BitmapById(large ? kLargeEmptyStar : kSmallEmptyStar);
    Bitmap* half = large ? nullptr : repository->BitmapById(kSmallHalfStar);
    if (full == nullptr || empty == nullptr || (!large && half == nullptr)) {
        GostraLog("[GostraView] Failed: null");
        return nullptr;
    }
    const int gap = large ? kLargeStarGap : 0;
    auto stars = std::make_unique<Bitmap>();
    result r = stars->Construct(Kwd::Graphics::Dimension(5 * empty->GetWidth() + 4 * gap, empty->GetHeight()),
                                Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
    for (int position = 0; position < 5 && !IsFailed(r); ++position) {
        const bool whole = position < rating / 2;
        const bool halfHere = position == rating / 2 && rating % 2 == 1;
        const Bitmap& star = whole ? *full : (halfHere && half != nullptr ? *half : *empty);
        const Kwd::Graphics::Point at(position * (star.GetWidth() + gap), 0);
        r = stars->Merge(at, star, Kwd::Graphics::Rectangle(0, 0, star.GetWidth(), star.GetHeight()));
        // The large set has no half star: the full one's left half over the empty one.
        if (!IsFailed(r) && halfHere && half == nullptr) {
            r = stars->Merge(at, *full, Kwd::Graphics::Rectangle(0, 0, full->GetWidth() / 2, full->GetHeight()));
        }
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return nullptr;
    }
    return stars.release();
}

result GostraViewUtil::GetButtonBitmapFromTemplateN(int width, int height, const Kwd::Graphics::Bitmap& pattern,
                                                    Kwd::Graphics::Bitmap** out)
{
    using Kwd::Graphics::Rectangle;
    if (out == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    *out = nullptr;
    const int w = pattern.GetWidth();
    const int h = pattern.GetHeight();
    if (width < 18 || height < 18 || w < 21 || h < 21) {
        GostraLog("[GostraView] Failed: %s", "a button smaller than its corners");
        return Kwd::E_INVALID_ARG;
    }
    Kwd::Graphics::Canvas canvas;
    result r = canvas.Construct(Rectangle(0, 0, width, height));
    if (!IsFailed(r)) {
        canvas.SetBackgroundColor(Kwd::Graphics::Color(0, 0, 0, 0));
        canvas.Clear();
    }
    // Target and source rectangles of the nine pieces: corners kept, edges and middle stretched.
    const int columns[3][4] = {{0, 9, 1, 9}, {9, width - 18, 10, w - 20}, {width - 9, 9, w - 10, 9}};
    const int rows[3][4] = {{0, 9, 1, 9}, {9, height - 18, 10, h - 20}, {height - 9, 9, h - 10, 9}};
    for (const auto& row : rows) {
        for (const auto& column : columns) {
            if (IsFailed(r)) {
                break;
            }
            r = canvas.DrawBitmap(Rectangle(column[0], row[0], column[1], row[1]), pattern,
                                  Rectangle(column[2], row[2], column[3], row[3]));
        }
    }
    auto bitmap = std::make_unique<Kwd::Graphics::Bitmap>();
    if (!IsFailed(r)) {
        r = bitmap->Construct(canvas, Rectangle(0, 0, width, height));
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return r;
    }
    *out = bitmap.release();
    return E_SUCCESS;
}

namespace {

// The locale of the phone's language and country settings.
Kwd::Locales::Locale PhoneLocale()
{
    String language, country;
    Kwd::System::SettingInfo::GetValue(String(L"Language"), language);
    Kwd::System::SettingInfo::GetValue(String(L"Country"), country);
    return Kwd::Locales::Locale(language, country);
}

}  // namespace

String GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(const String& currency, const String& price)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return String();
    }
    double amount = 0;
    // A price that is not a number, or not a finite one within reach, counts as not parsed.
    if (IsFailed(Kwd::Base::Double::Parse(price, amount)) || !std::isfinite(amount) || std::fabs(amount) >= 9e18) {
        amount = 0;
    }
    if (amount == 0) {
        return LocalizedString(L"IDS_VENDRA_BUTTON_FREE_M_NO_PAY");
    }
    const long long whole = static_cast<long long>(amount);
    String written;
    if (config->currencyUnitDivision) {
        Kwd::Locales::NumberFormatter formatter;
        if (IsFailed(formatter.Construct(PhoneLocale())) || IsFailed(formatter.Format(whole, written))) {
            written = Kwd::Base::LongLong::ToString(whole);
        }
        int point = -1;
        if (config->currencyUnitHasPenny && !IsFailed(price.LastIndexOf(L'.', price.GetLength() - 1, point))) {
            String fraction;
            price.SubString(point + 1, fraction);
            written += String(L".") + fraction;
        }
    } else {
        written = config->currencyUnitHasPenny ? price : Kwd::Base::LongLong::ToString(whole);
    }
    return config->currencyUnitPreceding ? currency + written : written + currency;
}

String GostraViewUtil::FormattedDateStringFromDateStringInResponse(const String& date)
{
    const std::vector<String> parts = Tokens(date, IsSeparator);
    int fields[3] = {0, 0, 0};
    Kwd::Base::DateTime day;
    // A text that names no day (too few parts, not numbers, no such date) is written as nothing,
    // not as some other day.
    for (std::size_t i = 0; i < 3; ++i) {
        if (i >= parts.size() || IsFailed(Kwd::Base::Integer::Parse(parts[i], fields[i]))) {
            return String();
        }
    }
    if (IsFailed(day.SetValue(fields[0], fields[1], fields[2]))) {
        return String();
    }
    Kwd::Locales::DateFormatter formatter;
    if (IsFailed(formatter.Construct(PhoneLocale(), Kwd::Locales::DateStyle::Medium)) &&
        IsFailed(
            formatter.Construct(Kwd::Locales::Locale(String(L"en"), String(L"US")), Kwd::Locales::DateStyle::Medium))) {
        return String();
    }
    String written;
    formatter.Format(day, written);
    return written;
}

Kwd::Graphics::Bitmap* GostraViewUtil::GetStrikeFontBitmapN(const String& text, int fontSize,
                                                            const Kwd::Graphics::Color& colour)
{
    Kwd::Graphics::Dimension extent;
    if (text.IsEmpty() || IsFailed(GetStringSize(text, fontSize, extent)) || extent.width <= 0) {
        GostraLog("[GostraView] Failed: null");
        return nullptr;
    }
    const Kwd::Graphics::Rectangle box(0, 0, extent.width, fontSize);
    Kwd::Graphics::Canvas canvas;
    Kwd::Graphics::Font font;
    result r = canvas.Construct(box);
    if (!IsFailed(r)) {
        canvas.SetBackgroundColor(Kwd::Graphics::Color(0, 0, 0, 0));
        r = canvas.Clear();
    }
    if (!IsFailed(r)) {
        r = font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, fontSize);
    }
    if (!IsFailed(r)) {
        r = canvas.SetFont(font);
    }
    if (!IsFailed(r)) {
        canvas.SetForegroundColor(colour);
        r = canvas.DrawText(Kwd::Graphics::Point(0, 0), text);
    }
    // The platform's fonts have no struck-out style: the stroke is drawn over the text.
    if (!IsFailed(r)) {
        r = canvas.FillRectangle(colour, Kwd::Graphics::Rectangle(0, fontSize / 2, extent.width, 2));
    }
    auto bitmap = std::make_unique<Kwd::Graphics::Bitmap>();
    if (!IsFailed(r)) {
        r = bitmap->Construct(canvas, box);
    }
    if (IsFailed(r)) {
        GostraLog("[GostraView] Failed: %s", Kwd::GetErrorMessage(r));
        return nullptr;
    }
    return bitmap.release();
}
