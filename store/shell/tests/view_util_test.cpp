// The view utilities and the view parameters: tables of cases, Base64 judged by Python's
// own base64 module.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>
#include <string>

#include "shell/gostra_error_popup.h"
#include "shell/gostra_view_factory.h"
#include "shell/gostra_view_param.h"
#include "shell/gostra_view_util.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_form_base.h"
#include "engine/gostra_util.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/host/device_events.h"
#include "kwd/host/home_screen.h"
#include "kwd/social/lifelogger.h"
#include "shell_harness.h"
#include "tools_common/run_command.h"

using Kwd::Base::String;

namespace {

std::string PythonBase64(const std::string& hex)
{
    const auto outcome = vorn::tools::run_command(
        "/usr/bin/python3 -c 'import base64,sys; "
        "sys.stdout.write(base64.b64encode(bytes.fromhex(sys.argv[1])).decode())' " +
        (hex.empty() ? std::string("''") : hex));
    return outcome.out;
}

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string Encode(const std::string& bytes)
{
    int length = -1;
    std::unique_ptr<char[]> out(GostraViewUtil::Base64EncodeN(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                              static_cast<int>(bytes.size()), &length));
    if (!out) {
        return "<null>";
    }
    EXPECT_EQ(length, static_cast<int>((bytes.size() + 2) / 3 * 4));
    return std::string(out.get(), static_cast<std::size_t>(length));
}

std::string Decode(const std::string& text, int* written = nullptr)
{
    int length = -1;
    std::unique_ptr<unsigned char[]> out(
        GostraViewUtil::Base64DecodeN(text.data(), static_cast<int>(text.size()), &length));
    if (written != nullptr) {
        *written = length;
    }
    return out ? std::string(reinterpret_cast<char*>(out.get()), static_cast<std::size_t>(length)) : "<null>";
}

}  // namespace

TEST(GostraBase64, EncodesAsPythonDoesAndDecodesBack)
{
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    for (const std::string& bytes : {std::string("abc"), std::string("ab"), std::string("a"),
                                     std::string("\0\xff\x10", 3), std::string("store"), all}) {
        SCOPED_TRACE(Hex(bytes));
        const std::string encoded = Encode(bytes);
        EXPECT_EQ(encoded, PythonBase64(Hex(bytes)));
        EXPECT_EQ(Decode(encoded), bytes);
    }
}

TEST(GostraBase64, DecodingReportsTheBytesWrittenNotTheCapacity)
{
    struct Row {
        const char* text;
        std::string bytes;
    } rows[] = {
        {"YWJj", "abc"},
        {"YWI=", "ab"},
        {"YQ==", "a"},
        // The fill character in the third place ends the group: one byte, whatever follows.
        {"YQ=j", "a"},
        // A character outside the alphabet ends its group; the next group starts at 4.
        {"YW*jYWJj", std::string("a") + "abc"},
        // A text cut inside a group: only what is there counts.
        {"YWJjYW", "abca"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int written = -1;
        EXPECT_EQ(Decode(row.text, &written), row.bytes);
        EXPECT_EQ(written, static_cast<int>(row.bytes.size()));
    }
    EXPECT_EQ(Encode(""), "<null>");
    EXPECT_EQ(Decode(""), "<null>");
}

TEST(GostraBase64, TextsTravelAsLittleEndianUnits)
{
    EXPECT_EQ(GostraViewUtil::Base64EncodedString(String(L"A")).ToUtf8(), "QQA=");
    EXPECT_EQ(GostraViewUtil::Base64EncodedString(String()).ToUtf8(), "");
    EXPECT_EQ(GostraViewUtil::Base64DecodedString(String(L"QQA=")).ToUtf8(), "A");
    const String korean(L"\uC2A4\uD1A0\uC5B4");
    EXPECT_EQ(GostraViewUtil::Base64DecodedString(GostraViewUtil::Base64EncodedString(korean)), korean);
    EXPECT_EQ(GostraViewUtil::Base64DecodedString(String(L"\u00e9")).ToUtf8(), "");
}

TEST(GostraViewUtil, EscapesXmlOnceAndFileNames)
{
    String xml(L"a&b<c>\"'");
    GostraViewUtil::EscapeForXmlNode(xml);
    EXPECT_EQ(xml.ToUtf8(), "a&amp;b&lt;c&gt;&quot;'");
    String already(L"&lt;");
    GostraViewUtil::EscapeForXmlNode(already);
    EXPECT_EQ(already.ToUtf8(), "&amp;lt;");
    String file(L"a>b:c\\d/e*f?g\"h<i|j");
    GostraViewUtil::EscapeForFileName(file);
    EXPECT_EQ(file.ToUtf8(), "a>b_c_d_e_f_g_h_i_j");
}

TEST(GostraViewUtil, ComparesVersionsPartByPart)
{
    struct Row {
        const char* left;
        const char* right;
        bool ok;
        int out;
    } rows[] = {
        {"1.2", "1.2", true, 0},       {"1.2.1", "1.2", true, 1}, {"1.0", "1.0.0", true, -1}, {"2.10", "2.9", true, 1},
        {"1.9.9", "1.10.0", true, -1}, {"1.a", "1.0", false, 99}, {"", "1.0", false, 99},     {"...", "1.0", true, 99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.left) + " vs " + row.right);
        int out = 99;
        result r = GostraViewUtil::CompareVersionString(String(row.left), String(row.right), out);
        EXPECT_EQ(!IsFailed(r), row.ok);
        EXPECT_EQ(out, row.out);
    }
}

TEST(GostraViewUtil, GroupsAgesByDecade)
{
    const std::pair<int, int> rows[] = {{-1, -1}, {0, 0}, {9, 0}, {10, 1}, {19, 1}, {89, 8}, {90, 9}, {130, 9}};
    for (const auto& [age, group] : rows) {
        EXPECT_EQ(GostraViewUtil::GetAgeGroup(age), group) << age;
    }
    EXPECT_EQ(GostraViewUtil::ParseProductDetailRestrictedAgeToInt(String(L"18+")), 18);
    EXPECT_EQ(GostraViewUtil::ParseProductDetailRestrictedAgeToInt(String(L"all")), -1);
    EXPECT_EQ(GostraViewUtil::ParseProductDetailRestrictedAgeToInt(String()), 0);
}

TEST(GostraViewUtil, ReadsPathsAndTemplates)
{
    String name(L"kept");
    EXPECT_FALSE(IsFailed(GostraViewUtil::GetFileNameFromPath(String(L"http://h/img/a.png"), name)));
    EXPECT_EQ(name.ToUtf8(), "a.png");
    name = L"kept";
    EXPECT_TRUE(IsFailed(GostraViewUtil::GetFileNameFromPath(String(L"nopath"), name)));
    EXPECT_EQ(name.ToUtf8(), "kept");
    EXPECT_EQ(GostraViewUtil::ScreenShotUrlFromTemplate(String(L"x_SHOT1_y_SHOT1_"), 2).ToUtf8(), "x_SHOT3_y_SHOT3_");
    int at = -7;
    GostraViewUtil::IndexOfNot(L'0', String(L"0007"), at, 0);
    EXPECT_EQ(at, 3);
    at = -7;
    GostraViewUtil::IndexOfNot(L'0', String(L"000"), at, 0);
    EXPECT_EQ(at, -7);
    Kwd::Base::Collection::ArrayListT<String> tokens;
    GostraViewUtil::GetPrepardCardInfoFromString(String(L"a;b\tc\n\nd"), tokens);
    EXPECT_EQ(tokens.GetCount(), 4);
}

TEST(GostraViewParam, KeepsEveryValueAsText)
{
    GostraViewParam params;
    params.AddParam(VP_PRODUCT_ID, String(L"first"));
    params.AddParam(VP_PRODUCT_ID, String(L"second"));
    String text;
    params.GetParam(VP_PRODUCT_ID, text);
    EXPECT_EQ(text.ToUtf8(), "second");
    EXPECT_EQ(params.Count(), 1);
    params.AddParam(VP_EMAIL_CHECK, true);
    params.GetParam(VP_EMAIL_CHECK, text);
    EXPECT_EQ(text.ToUtf8(), "true");
    params.AddParam(VP_PREPAID_CARD_NUMBER, 42);
    double number = 0;
    EXPECT_FALSE(IsFailed(params.GetParam(VP_PREPAID_CARD_NUMBER, number)));
    EXPECT_EQ(number, 42.0);
    int kept = 5;
    EXPECT_TRUE(IsFailed(params.GetParam(VP_GUID, kept)));
    EXPECT_EQ(kept, 5);
    EXPECT_FALSE(params.HasParam(VP_GUID));
    params.AddParam(VP_CONTENT_TYPE, String(L"FONTLIST"));
    EXPECT_TRUE(IsFailed(params.GetParam(VP_CONTENT_TYPE, kept)));

    GostraViewParam copy;
    copy.AddParam(VP_GUID, String(L"gone"));
    copy.Clone(params);
    EXPECT_FALSE(copy.HasParam(VP_GUID));
    EXPECT_EQ(copy.Count(), params.Count());
    copy.Clone(GostraViewParam());
    EXPECT_EQ(copy.Count(), 0);
}

TEST(GostraErrorPopup, WritesTheCodeLineAndFindsTheMessage)
{
    EXPECT_EQ(GostraErrorPopup::CodeLine(65280).ToUtf8(), "\n(0xff00)");
    EXPECT_EQ(GostraErrorPopup::CodeLine(65279).ToUtf8(), "\n(65279)");
    EXPECT_EQ(GostraErrorPopup::CodeLine(65291).ToUtf8(), "\n(0xff0b)");
    EXPECT_EQ(GostraErrorPopup::CodeLine(6001).ToUtf8(), "\n(6001)");
    const std::pair<int, std::string> rows[] = {
        {5050, "IDS_VENDRA_HEADER_CREDIT_CARD_ERROR"},
        {5017, "IDS_VENDRA_POP_INVALID_CREDIT_CARD"},
        {5101, "IDS_VENDRA_POP_SERVICE_UNAVAILABLE"},
        {0, "IDS_VENDRA_POP_SERVICE_UNAVAILABLE"},
        {3006, "IDS_VENDRA_POP_INVALID_EMAIL_ADDRESS"},
        {65291, "IDS_VENDRA_POP_INTERNAL_ERROR"},
        {65285, "IDS_VENDRA_POP_NO_SIM_UNABLE_TO_LAUNCH_APPLICATION"},
        {7004, "IDS_VENDRA_POP_INVALID_VOUCHER_CODE"},
    };
    for (const auto& [code, id] : rows) {
        EXPECT_EQ(String(GostraErrorPopup::ErrorMessageIdByCode(code)).ToUtf8(), id) << code;
    }
}

TEST(GostraViewFactory, MakesEveryNumberedScreenAndNothingElse)
{
    for (int id = GOSTRA_FORM_FIRST; id <= GOSTRA_FORM_LAST; ++id) {
        std::unique_ptr<GostraFormBase> form(GostraViewFactory::CreateFormN(static_cast<GostraFormId>(id)));
        ASSERT_NE(form, nullptr) << id;
        EXPECT_EQ(form->FormId(), id);
    }
    for (int id : {999, 1061, 1999, 2004, 2013, 2014, 2025}) {
        std::unique_ptr<GostraFormBase> form(GostraViewFactory::CreateFormN(static_cast<GostraFormId>(id)));
        std::unique_ptr<GostraPopupBase> popup(GostraViewFactory::CreatePopupN(static_cast<GostraPopupId>(id)));
        EXPECT_EQ(form, nullptr) << id;
        EXPECT_EQ(popup, nullptr) << id;
    }
    int popups = 0;
    for (int id = 2000; id <= 2024; ++id) {
        std::unique_ptr<GostraPopupBase> popup(GostraViewFactory::CreatePopupN(static_cast<GostraPopupId>(id)));
        if (popup) {
            EXPECT_EQ(popup->PopupId(), id);
            ++popups;
        }
    }
    EXPECT_EQ(popups, 22);
}

// What the utilities read of the running phone: its packages, its life log switches, its
// settings and the update-notification value.
TEST(GostraViewUtilOnThePhone, ReadsPackagesLogSwitchesAndSettings)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.packages = "w1=2:1.0\np1=268500992:2.0\nf1=256:3\nc2=268566528:4\n";
    setup.profile = "[settings]\nAppInstallLocation=External\n";
    setup.settings += "LastBannerProductId=P1;P2;P3\nLastBannerType=;T2\nLastBannerTitle=Only\n";
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.OnApp([] {
        String apps, contents;
        int appCount = -1, contentCount = -1;
        ASSERT_EQ(GostraViewUtil::GetPackageStringsAndCounts(apps, appCount, contents, contentCount), E_SUCCESS);
        EXPECT_EQ(apps.ToUtf8(), "w1@1.0||p1@2.0||");
        EXPECT_EQ(appCount, 2);
        EXPECT_EQ(contents.ToUtf8(), "f1@3||c2@4||");
        EXPECT_EQ(contentCount, 2);
        const std::pair<const char*, bool> preloaded[] = {
            {"x+", true}, {"p1", true}, {"c2", true}, {"w1", true}, {"gostra", false}, {"zz", false}, {"", false},
        };
        for (const auto& [id, expected] : preloaded) {
            EXPECT_EQ(GostraViewUtil::IsPreloadPostloadedApp(String(id)), expected) << id;
        }
        struct BannerRow {
            EPromotionBannerElement element;
            bool found;
            const char* first;
            const char* second;
        };
        const BannerRow banners[] = {
            {BANNER_PRODUCT_ID, true, "P1", "P2"},
            {BANNER_IMAGE_URL, false, "kept", "kept"},
            {BANNER_TYPE, true, "T2", ""},
            {BANNER_TITLE, true, "Only", ""},
        };
        for (const BannerRow& row : banners) {
            String first(L"kept"), second(L"kept");
            EXPECT_EQ(GostraViewUtil::GetLastPromotionBannerInfo(row.element, first, second), row.found) << row.element;
            EXPECT_EQ(first.ToUtf8(), row.first) << row.element;
            EXPECT_EQ(second.ToUtf8(), row.second) << row.element;
        }
        GostraViewManager& manager = *GostraViewManager::Existing();
        EXPECT_EQ(manager.SetPromotionBannerList(nullptr), E_FAILURE);
        {
            CGostraRespSpecBase answer;
            answer.AddValue("productID", "B7");
            ASSERT_EQ(manager.SetPromotionBannerList(&answer), E_SUCCESS);
        }
        ASSERT_NE(manager.PromotionBannerList(), nullptr);
        EXPECT_EQ(manager.PromotionBannerList()->Value("productID"), "B7");

        Kwd::Base::Collection::ArrayList none;
        String text(L"old");
        GostraViewUtil::GetAppString(none, text);
        EXPECT_EQ(text.ToUtf8(), "");

        EXPECT_FALSE(GostraViewUtil::GetLoggingPermission());
        EXPECT_EQ(GostraViewUtil::SetLoggingPermission(), E_SUCCESS);
        EXPECT_TRUE(GostraViewUtil::GetLoggingPermission());
        Kwd::Social::Lifelogger lifelog;
        EXPECT_TRUE(lifelog.IsLoggingEnabled(Kwd::Social::LIFELOG_TYPE_APP_USAGE));
        EXPECT_EQ(GostraViewUtil::SetLoggingPermission(), E_SUCCESS);

        EXPECT_TRUE(GostraViewUtil::IsUsingExternalMemory());
        for (int value : {1, 0}) {
            int read = -1;
            EXPECT_EQ(GostraViewUtil::SetUpdateNotificationValue(value), E_SUCCESS);
            EXPECT_EQ(GostraViewUtil::GetUpdateNotificationValue(read), E_SUCCESS);
            EXPECT_EQ(read, value);
        }
        Kwd::Graphics::Dimension wide, narrow;
        EXPECT_EQ(GostraViewUtil::GetStringSize(String(L"WWWW"), 34, wide), E_SUCCESS);
        EXPECT_EQ(GostraViewUtil::GetStringSize(String(L"W"), 34, narrow), E_SUCCESS);
        EXPECT_GT(wide.width, narrow.width);
        EXPECT_TRUE(IsFailed(GostraViewUtil::GetStringSize(String(L"W"), 0, narrow)));
    });
    Kwd::Host::SetSetting("AppInstallLocation", "Internal");
    shell.Settle();
    shell.OnApp([] { EXPECT_FALSE(GostraViewUtil::IsUsingExternalMemory()); });
}

namespace {

// The pixel at (x, y) of a bitmap, 0xAARRGGBB.
std::uint32_t PixelAt(Kwd::Graphics::Bitmap& bitmap, int x, int y)
{
    Kwd::Graphics::BufferInfo info;
    if (IsFailed(bitmap.Lock(info))) {
        return 0;
    }
    const auto* row = reinterpret_cast<const std::uint8_t*>(info.pPixels) + static_cast<std::ptrdiff_t>(y) * info.pitch;
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    bitmap.Unlock();
    return pixel;
}

constexpr std::uint32_t kGold = 0xFFF0BE1E;
constexpr std::uint32_t kGrey = 0xFF969696;

}  // namespace

TEST(GostraViewUtilOnThePhone, DrawsRatingsStrikesAndStretchesButtonTemplates)
{
    ShellHarness shell(ReadyStoreSetup());
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.OnApp([] {
        struct RatingRow {
            int rating;
            bool large;
            const char* stars;  // per star: F full, H half, E empty
        };
        const RatingRow rows[] = {
            {7, false, "FFFHE"}, {0, false, "EEEEE"}, {10, false, "FFFFF"},
            {1, false, "HEEEE"}, {7, true, "FFFHE"},  {4, true, "FFEEE"},
        };
        for (const RatingRow& row : rows) {
            std::unique_ptr<Kwd::Graphics::Bitmap> stars(GostraViewUtil::CreateRatingBitmapN(row.rating, row.large));
            ASSERT_NE(stars, nullptr) << row.rating;
            const int step = 24 + (row.large ? 12 : 0);
            EXPECT_EQ(stars->GetWidth(), 5 * 24 + (row.large ? 48 : 0));
            EXPECT_EQ(stars->GetHeight(), 24);
            for (int position = 0; position < 5; ++position) {
                const char kind = row.stars[position];
                EXPECT_EQ(PixelAt(*stars, position * step + 4, 12), kind == 'E' ? kGrey : kGold)
                    << row.rating << (row.large ? " large " : " small ") << position;
                EXPECT_EQ(PixelAt(*stars, position * step + 20, 12), kind == 'F' ? kGold : kGrey)
                    << row.rating << (row.large ? " large " : " small ") << position;
            }
        }

        // A template of 30 x 30: a red frame, blue corners, green edges, a white middle.
        std::vector<std::uint32_t> argb(30 * 30);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                const bool frame = x == 0 || y == 0 || x == 29 || y == 29;
                const bool edgeX = x < 10 || x >= 20;
                const bool edgeY = y < 10 || y >= 20;
                argb[y * 30 + x] = frame            ? 0xFFFF0000
                                   : edgeX && edgeY ? 0xFF0000FF
                                   : edgeX || edgeY ? 0xFF00FF00
                                                    : 0xFFFFFFFF;
            }
        }
        Kwd::Graphics::Bitmap pattern;
        ASSERT_EQ(pattern.ConstructFromArgb(30, 30, argb.data(), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888),
                  E_SUCCESS);
        Kwd::Graphics::Bitmap* stretched = nullptr;
        ASSERT_EQ(GostraViewUtil::GetButtonBitmapFromTemplateN(100, 50, pattern, &stretched), E_SUCCESS);
        std::unique_ptr<Kwd::Graphics::Bitmap> button(stretched);
        EXPECT_EQ(button->GetWidth(), 100);
        EXPECT_EQ(button->GetHeight(), 50);
        const std::tuple<int, int, std::uint32_t> samples[] = {
            {0, 0, 0xFF0000FF},  {99, 49, 0xFF0000FF}, {99, 0, 0xFF0000FF},  {0, 49, 0xFF0000FF},  {50, 25, 0xFFFFFFFF},
            {50, 4, 0xFF00FF00}, {4, 25, 0xFF00FF00},  {95, 25, 0xFF00FF00}, {50, 45, 0xFF00FF00},
        };
        for (const auto& [x, y, colour] : samples) {
            EXPECT_EQ(PixelAt(*button, x, y), colour) << x << "," << y;
        }
        stretched = &pattern;
        EXPECT_TRUE(IsFailed(GostraViewUtil::GetButtonBitmapFromTemplateN(10, 50, pattern, &stretched)));
        EXPECT_EQ(stretched, nullptr);

        // A struck-through price: as wide as its text, as high as its font, the stroke in its colour.
        const Kwd::Graphics::Color red(200, 0, 0);
        std::unique_ptr<Kwd::Graphics::Bitmap> struck(GostraViewUtil::GetStrikeFontBitmapN(String(L"9.99"), 30, red));
        ASSERT_NE(struck, nullptr);
        Kwd::Graphics::Dimension extent;
        GostraViewUtil::GetStringSize(String(L"9.99"), 30, extent);
        EXPECT_EQ(struck->GetWidth(), extent.width);
        EXPECT_EQ(struck->GetHeight(), 30);
        EXPECT_EQ(PixelAt(*struck, 0, 15), 0xFFC80000u);
        EXPECT_EQ(PixelAt(*struck, extent.width - 1, 15), 0xFFC80000u);
        EXPECT_EQ(PixelAt(*struck, 0, 1) >> 24, 0u);
        EXPECT_EQ(GostraViewUtil::GetStrikeFontBitmapN(String(), 30, red), nullptr);
        EXPECT_EQ(GostraViewUtil::GetStrikeFontBitmapN(String(L"x"), 0, red), nullptr);
    });
}

namespace {

// Runs `work` on the store once the phone's language and country settings are these.
void InLocale(ShellHarness& shell, const char* language, const char* country, const std::function<void()>& work)
{
    Kwd::Host::SetSetting("Language", language);
    Kwd::Host::SetSetting("Country", country);
    shell.Settle();
    shell.OnApp(work);
}

}  // namespace

TEST(GostraViewUtilOnThePhone, WritesPricesAsTheStoreAndThePhonesLocaleDo)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile = "[settings]\nLanguage=en\nCountry=US\n";
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    struct PriceRow {
        const char* language;
        const char* country;
        bool division, penny, preceding;
        const char* currency;
        const char* price;
        const char* written;
    };
    const PriceRow rows[] = {
        {"en", "US", true, true, true, "$", "0", "Free"},
        {"en", "US", true, true, true, "$", "lots", "Free"},
        {"en", "US", true, true, true, "$", "nan", "Free"},
        {"en", "US", true, true, true, "$", "1e999", "Free"},
        {"en", "US", true, true, true, "$", "1234.50", "$1,234.50"},
        {"en", "US", true, true, true, "$", "1234", "$1,234"},
        {"en", "US", true, false, true, "$", "1234.99", "$1,234"},
        {"de", "DE", true, true, false, "EUR", "1234567.5", "1.234.567.5EUR"},
        {"de", "CH", true, false, false, "CHF", "1234567", "1\u2019234\u2019567CHF"},
        {"fr", "FR", true, false, false, "EUR", "1234", "1\u202F234EUR"},
        {"hi", "IN", true, false, true, "Rs", "1234567", "Rs12,34,567"},
        {"en", "US", false, false, false, "TL", "1234.99", "1234TL"},
        {"en", "US", false, true, true, "TL", "1234.99", "TL1234.99"},
        {"en", "US", true, false, true, "$", "-1234", "$-1,234"},
    };
    for (const PriceRow& row : rows) {
        InLocale(shell, row.language, row.country, [&] {
            CGostraConfiguration* config = CGostraUtil::ExistingConfig();
            config->SetCurrencyUnitDivision(row.division, false);
            config->SetCurrencyUnitHasPenny(row.penny, false);
            config->SetCurrencyUnitPreceding(row.preceding, false);
            EXPECT_EQ(
                GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String(row.currency), String(row.price))
                    .ToUtf8(),
                row.written)
                << row.language << " " << row.price;
        });
    }
}

TEST(GostraViewUtilOnThePhone, WritesResponseDatesInThePhonesLocale)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile = "[settings]\nLanguage=en\nCountry=US\n";
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    struct DateRow {
        const char* language;
        const char* country;
        const char* date;
        const char* written;
    };
    const DateRow rows[] = {
        {"en", "US", "2010;7;15", "Jul 15, 2010"},
        {"en", "US", "2010\t07\n15", "Jul 15, 2010"},
        {"en", "US", "2010\r7\f15;23", "Jul 15, 2010"},
        {"en", "US", ";2024;;2;29;", "Feb 29, 2024"},
        {"de", "DE", "2010;7;15", "15.07.2010"},
        {"ko", "KR", "2010;7;15", "2010. 7. 15."},
        {"ja", "JP", "2010;7;15", "2010/07/15"},
        // A language the locale data lacks, or none: US English.
        {"xx", "QQ", "2010;7;15", "Jul 15, 2010"},
        {"", "", "2010;7;15", "Jul 15, 2010"},
        // No day: nothing rather than another day.
        {"en", "US", "2010;2;30", ""},
        {"en", "US", "2010;13;1", ""},
        {"en", "US", "2010;7", ""},
        {"en", "US", "2010-07-15", ""},
        {"en", "US", "2010;July;15", ""},
        {"en", "US", "0;1;1", ""},
        {"en", "US", "", ""},
    };
    for (const DateRow& row : rows) {
        InLocale(shell, row.language, row.country, [&] {
            EXPECT_EQ(GostraViewUtil::FormattedDateStringFromDateStringInResponse(String(row.date)).ToUtf8(),
                      row.written)
                << row.language << " [" << row.date << "]";
        });
    }
}

TEST(GostraViewUtilOnThePhone, CountsTheHomeScreensRoomOrPassesItsFailureOn)
{
    ShellHarness shell(ReadyStoreSetup());
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    Kwd::Host::SetHomeScreenRoom(3, 0);
    shell.OnApp([] {
        int apps = -1, widgets = -1;
        ASSERT_EQ(GostraViewUtil::GetInstallableAppCount(apps), E_SUCCESS);
        ASSERT_EQ(GostraViewUtil::GetInstallableWidgetCount(widgets), E_SUCCESS);
        EXPECT_EQ(apps, 3);
        EXPECT_EQ(widgets, 0);
    });
    Kwd::Host::FailHomeScreenQueries(Kwd::E_SYSTEM);
    shell.OnApp([] {
        int apps = -1, widgets = -1;
        EXPECT_EQ(GostraViewUtil::GetInstallableAppCount(apps), Kwd::E_SYSTEM);
        EXPECT_EQ(GostraViewUtil::GetInstallableWidgetCount(widgets), Kwd::E_SYSTEM);
        EXPECT_EQ(apps, -1);
        EXPECT_EQ(widgets, -1);
    });
    EXPECT_TRUE(shell.LogHas("[GostraView] Failed: E_SYSTEM"));
}
