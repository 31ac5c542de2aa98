#pragma once

#include "kwd/app/download_ui_manager.h"
#include "kwd/app/package_manager.h"
#include "kwd/base/collection/templates.h"
#include "kwd/base/string.h"
#include "kwd/graphics/geometry.h"
#include "protocol/gostra_protocol_types.h"

namespace Kwd::Graphics {
class Bitmap;
}
namespace Kwd::Ui::Controls {
class Animation;
}

// The listener the platform's package manager needs; the store hears nothing through it.
class GostraPackageEventListenerDummy : public Kwd::App::IPackageEventListener {
public:
    ~GostraPackageEventListenerDummy() override = default;
    void OnPackageInstallCompleted(const Kwd::App::AppId&, Kwd::App::PackageType, Kwd::App::PackageErrorType) override
    {}
    void OnPackageInstalling(const Kwd::App::AppId&, Kwd::App::PackageType, int) override {}
};

// The listener the platform's download-UI manager needs; the store hears nothing through it.
class GostraDownloadUIEventListenerDummy : public Kwd::App::IDownloadUIEventListener {
public:
    ~GostraDownloadUIEventListenerDummy() override = default;
    void OnDownloadUIStateChangeRequested(bool) override {}
};

// Which value of the last promotion banner to read.
enum EPromotionBannerElement { BANNER_PRODUCT_ID = 0, BANNER_IMAGE_URL = 1, BANNER_TYPE = 2, BANNER_TITLE = 3 };

// Helpers every store screen shares: store-country tests, text parsing and escaping, Base64,
// versions and ages, packages, the browser and localised texts. No state of its own.
class GostraViewUtil {
public:
    static bool IsIranStore();
    static bool IsTaiwanStore();
    static bool IsHongKongStore();
    static bool IsBrazilStore();
    static bool IsPolandStore();
    static bool IsUkraineStore();
    static bool IsChineseStore();
    static bool IsTurkishStore();
    static bool IsKoreanStore();

    static int ParseProductDetailRestrictedAgeToInt(const Kwd::Base::String& text);
    static void GetPrepardCardInfoFromString(const Kwd::Base::String& text,
                                             Kwd::Base::Collection::ArrayListT<Kwd::Base::String>& list);
    static void GetPaymentMethodProviderListFromString(const Kwd::Base::String& text,
                                                       Kwd::Base::Collection::ArrayListT<Kwd::Base::String>& list);
    static result IndexOfNot(wchar_t ch, const Kwd::Base::String& text, int& out, int start);
    static result GetFileNameFromPath(const Kwd::Base::String& path, Kwd::Base::String& out);
    static Kwd::Base::String ScreenShotUrlFromTemplate(const Kwd::Base::String& urlTemplate, int index);
    // The two first ";"-separated parts of a value of the last banner; false when it is empty.
    static bool GetLastPromotionBannerInfo(EPromotionBannerElement element, Kwd::Base::String& first,
                                           Kwd::Base::String& second);
    static bool CheckShowNotiPopup(int type, const Kwd::Base::String& notificationId);

    static void EscapeForXmlNode(Kwd::Base::String& text);
    static void EscapeForFileName(Kwd::Base::String& text);

    // New arrays (delete[]) followed by two zero bytes; null for no input.
    static char* Base64EncodeN(const unsigned char* data, int length, int* outputLength);
    // `outputLength` receives the number of bytes written.
    static unsigned char* Base64DecodeN(const char* text, int length, int* outputLength);
    static Kwd::Base::String Base64EncodedString(const Kwd::Base::String& text);
    static Kwd::Base::String Base64DecodedString(const Kwd::Base::String& text);

    static result CompareVersionString(const Kwd::Base::String& left, const Kwd::Base::String& right, int& out);
    static int GetAgeGroup(int age);
    static int GetAgeGroupbyBirthday();

    static bool IsKwdLoggedIn();
    static result GetAvailableInternalStorage(long long& bytes);
    static result GetAvailableExternalStorage(long long& bytes);
    // The room the home screen has left for application icons and for widgets.
    static result GetInstallableAppCount(int& count);
    static result GetInstallableWidgetCount(int& count);
    static result CheckAppInstalled(EGostraXmlContentTypeAttr contentType, const Kwd::Base::String& appId,
                                    bool& installed, Kwd::Base::String& version);
    // "id@version||" for each package of the list (PackageInfo), in order.
    static result GetAppString(const Kwd::Base::Collection::IList& packages, Kwd::Base::String& out);
    // The installed apps' and contents' texts and counts, as the update-count request sends them.
    static result GetPackageStringsAndCounts(Kwd::Base::String& appText, int& appCount, Kwd::Base::String& contentText,
                                             int& contentCount);
    static bool IsPreloadPostloadedApp(const Kwd::Base::String& appId);
    static result GetUpdateNotificationValue(int& value);
    static result SetUpdateNotificationValue(int value);
    // Turns the life log's app installation and app usage logging on, where off.
    static result SetLoggingPermission();
    static bool GetLoggingPermission();
    static bool IsUsingExternalMemory();
    static result OpenUrlInBrowser(const Kwd::Base::String& url);

    static Kwd::Base::String LocalizedString(const Kwd::Base::String& id);
    static Kwd::Base::String LocalizedString(const wchar_t* id) { return LocalizedString(Kwd::Base::String(id)); }
    static result GetStringSize(const Kwd::Base::String& text, int fontSize, Kwd::Graphics::Dimension& size);
    static void PrintAllocatedMemory();
    // The text in the colour, struck through, in a box as wide as the text and as high as
    // the font (the caller deletes it); null on failure.
    static Kwd::Graphics::Bitmap* GetStrikeFontBitmapN(const Kwd::Base::String& text, int fontSize,
                                                       const Kwd::Graphics::Color& colour);
    // Five stars for a rating of 0 to 10 half stars (the caller deletes it); null when a star
    // picture is missing.
    static Kwd::Graphics::Bitmap* CreateRatingBitmapN(int rating, bool large);
    // The template (its one-pixel frame left out) stretched to width x height by its 9-pixel
    // corners; `out` is null on failure.
    static result GetButtonBitmapFromTemplateN(int width, int height, const Kwd::Graphics::Bitmap& pattern,
                                               Kwd::Graphics::Bitmap** out);
    // The price as the store writes it: free text for 0, grouped by the phone's locale when the
    // store divides its units, the currency before or after; empty without configuration.
    static Kwd::Base::String FormattedPriceStringFromCurrencyAndPriceString(const Kwd::Base::String& currency,
                                                                            const Kwd::Base::String& price);
    // A response's day ("2010;7;15": year, month, day split at ";" or white space) in the
    // phone's locale, medium style (US English where the locale data lacks the language);
    // empty for a text that names no day.
    static Kwd::Base::String FormattedDateStringFromDateStringInResponse(const Kwd::Base::String& date);
    static result GetTextHeight(int width, int fontSize, const Kwd::Base::String& text, int& height);
    static result GetWaitAnimationN(const Kwd::Graphics::Rectangle& rect, Kwd::Ui::Controls::Animation** out);
    // The ten frames from `firstBitmap` on, each 100 ms, repeated for ever.
    static result MakeAnimationN(const Kwd::Graphics::Rectangle& rect, int firstBitmap,
                                 Kwd::Ui::Controls::Animation** out);
};
