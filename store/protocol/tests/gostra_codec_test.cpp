#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "protocol/gostra_xml_codec.h"
#include "tools_common/run_command.h"

namespace {

// A spec whose parameters a test chooses.
class FreeSpec : public CGostraReqSpecBase {
public:
    explicit FreeSpec(GostraParamMap params) : params_(std::move(params))
    {
        SetFunctionId(EGOSTRA_FUNC_SEARCH_PRODUCT_LIST);
    }

protected:
    void AddOwnParams(GostraParamMap& map) const override { map.insert(map.end(), params_.begin(), params_.end()); }

private:
    GostraParamMap params_;
};

// What Python's defusedxml (Debian's python3-defusedxml) reads from a request document:
// {"id", "name", "transactionId", "params": [[name, value]...]}, or {"error": ...}.
nlohmann::json AskDefusedXml(const std::string& document)
{
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("gostra-codec-" + std::to_string(::getpid()) + ".xml");
    std::ofstream(file, std::ios::binary) << document;
    std::string code =
        "import json, sys\n"
        "from defusedxml import ElementTree as T\n"
        "try:\n"
        "    r = T.parse(sys.argv[1]).getroot()\n"
        "    q = r.find('request')\n"
        "    print(json.dumps({'root': r.tag, 'id': q.get('id'), 'name': q.get('name'),\n"
        "        'numParam': q.get('numParam'), 'transactionId': q.get('transactionId'),\n"
        "        'params': [[p.get('name'), p.text or ''] for p in q.findall('param')]}))\n"
        "except Exception as e:\n"
        "    print(json.dumps({'error': str(e)}))\n";
    std::string command = "/usr/bin/python3 -c \"$(cat <<'PY'\n" + code + "PY\n)\" " + file.string();
    vorn::tools::CommandOutcome outcome = vorn::tools::run_command(command);
    std::filesystem::remove(file);
    return nlohmann::json::parse(outcome.out, nullptr, false);
}

std::unique_ptr<CGostraRespBase> Parse(const std::string& text)
{
    return std::unique_ptr<CGostraRespBase>(CGostraXmlParser::ParseTextN(text.data(), text.size()));
}

std::string Response(const std::string& attributes, const std::string& inside)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TarvineProtocol version=\"1.0\">\n<response " + attributes +
           ">" + inside + "</response>\n</TarvineProtocol>\n";
}

}  // namespace

TEST(StoreCodec, EveryValueIsEscapedOnceAndReadsBackAsItWas)
{
    // clang-format off
    GostraParamMap params = {
        {"plain",     "abc"},
        {"markup",    "</param><param name=\"evil\">x</param>"},
        {"entities",  "&amp; &lt; already escaped stays as typed"},
        {"quotes",    "\"double\" and 'single'"},
        {"korean",    "\xED\x95\x9C\xEA\xB8\x80"},
        {"lines",     "one\ntwo\r\nthree\tend"},
        {"empty",     ""},
        {"a\"b<c",    "a name that needs escaping too"},
    };
    // clang-format on
    FreeSpec spec(params);
    nlohmann::json read = AskDefusedXml(CGostraXmlRequestEncoder::MakeXmlText(spec, 12));
    ASSERT_FALSE(read.contains("error")) << read.dump();
    EXPECT_EQ(read["root"], "TarvineProtocol");
    EXPECT_EQ(read["id"], "2036");
    EXPECT_EQ(read["name"], "searchProductList");
    EXPECT_EQ(read["transactionId"], "12");
    EXPECT_EQ(read["numParam"], std::to_string(params.size()));
    ASSERT_EQ(read["params"].size(), params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        EXPECT_EQ(read["params"][i][0], params[i].first);
        EXPECT_EQ(read["params"][i][1], params[i].second) << params[i].first;
    }
}

TEST(StoreCodec, ControlBytesThatXmlCannotCarryAreDropped)
{
    FreeSpec spec({{"bell", std::string("a\x07"
                                        "b\x01"
                                        "c\x1f"
                                        "d")}});
    nlohmann::json read = AskDefusedXml(CGostraXmlRequestEncoder::MakeXmlText(spec, 1));
    ASSERT_FALSE(read.contains("error")) << read.dump();
    EXPECT_EQ(read["params"][0][1], "abcd");
}

TEST(StoreCodec, TheMaskedFormHidesEverySecretAndNothingElse)
{
    GostraParamMap params;
    for (const char* secret : {"password", "rePassword", "cardNum", "cvs", "cvc", "authNID", "authPIN", "authPNum",
                               "otp", "ssn", "cardNumber", "cardPassword", "cashPW", "randomKey"}) {
        params.emplace_back(secret, std::string("secret-of-") + secret);
    }
    params.emplace_back("emailID", "me@example.com");
    FreeSpec spec(params);
    EXPECT_TRUE(spec.HoldsSecrets());
    std::string masked = CGostraXmlRequestEncoder::MakeXmlText(spec, 3, true);
    EXPECT_EQ(masked.find("secret-of-"), std::string::npos) << masked;
    EXPECT_NE(masked.find("me@example.com"), std::string::npos);
    EXPECT_FALSE(FreeSpec({{"emailID", "x"}, {"passwordHint", "y"}}).HoldsSecrets());
}

TEST(StoreCodec, AProductListIsReadWithItsCodesAndElements)
{
    std::string text = Response(
        "id=\"2030\" name=\"categoryProductList\" returnCode=\"0\" errorCode=\"0\" transactionId=\"77\" endNum=\"2\"",
        "<value name=\"note\">a &amp; b</value><list>"
        "<item><value name=\"productID\">000001</value><value name=\"averageRating\">7</value>"
        "<value name=\"contentType\">widget</value><value name=\"price\">1.99</value></item>"
        "<item><value name=\"productID\">000002</value><value name=\"averageRating\">11</value></item>"
        "</list>");
    std::unique_ptr<CGostraRespBase> response = Parse(text);
    ASSERT_NE(response, nullptr);
    auto* list = dynamic_cast<CGostraRespSpecProductList*>(response.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetFunctionId(), EGOSTRA_FUNC_CATEGORY_PRODUCT_LIST);
    EXPECT_EQ(list->GetTransactionId(), 77);
    EXPECT_EQ(list->GetEndNum(), 2);
    EXPECT_EQ(list->Value("note"), "a & b");
    ASSERT_NE(list->GetList(), nullptr);
    ASSERT_EQ(list->GetList()->size(), 2u);
    auto* first = dynamic_cast<CGostraRespSpecProductElement*>((*list->GetList())[0].get());
    auto* second = dynamic_cast<CGostraRespSpecProductElement*>((*list->GetList())[1].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetProductId(), Kwd::Base::String(L"000001"));
    EXPECT_EQ(first->averageRating, 7);
    EXPECT_EQ(first->contentType, EGOSTRA_CONTENT_WIDGET);
    EXPECT_EQ(first->GetPrice(), Kwd::Base::String(L"1.99"));
    EXPECT_EQ(second->averageRating, 0);  // beyond ten half stars: none
    EXPECT_EQ(second->contentType, EGOSTRA_CONTENT_UNPARSED);

    std::unique_ptr<CGostraRespBase> login =
        Parse(Response("id=\"5010\" returnCode=\"-1\" errorCode=\"3001\"", "<value name=\"userID\">u1</value>"));
    ASSERT_NE(dynamic_cast<CGostraRespSpecLogin*>(login.get()), nullptr);
    EXPECT_EQ(login->GetResultCode(), -1);
    EXPECT_EQ(login->GetErrorCode(), 3001);
    EXPECT_EQ(dynamic_cast<CGostraRespSpecBase*>(login.get())->GetList(), nullptr);
}

TEST(StoreCodec, HostileOrBrokenAnswersAreRefused)
{
    const std::string ok = "id=\"2030\" returnCode=\"0\"";
    std::string deep = "<list><item>";
    for (int i = 0; i < 4; ++i) {
        deep += "<value name=\"a\">";
    }
    deep += "x";
    for (int i = 0; i < 4; ++i) {
        deep += "</value>";
    }
    deep += "</item></list>";
    std::string many;
    for (int i = 0; i <= GostraXmlLimits::kMaxElements; ++i) {
        many += "<value name=\"a\"/>";
    }
    // clang-format off
    struct { const char* name; std::string text; } cases[] = {
        {"entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
                             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                             "<TarvineProtocol><response id=\"2030\"><value name=\"x\">&b;</value></response></TarvineProtocol>"},
        {"external entity",  "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                             "<TarvineProtocol><response id=\"2030\"><value name=\"x\">&e;</value></response></TarvineProtocol>"},
        {"bare doctype",     "<!DOCTYPE TarvineProtocol><TarvineProtocol><response id=\"2030\"/></TarvineProtocol>"},
        {"nested values",    Response(ok, deep)},
        {"too many",         Response(ok, many)},
        {"huge value",       Response(ok, "<value name=\"a\">" + std::string(GostraXmlLimits::kMaxValueBytes + 1, 'v') + "</value>")},
        {"over 4 MiB",       Response(ok, "<value name=\"a\">" + std::string(60000, 'v') + "</value>") +
                             std::string(GostraXmlLimits::kMaxDocumentBytes, ' ')},
        {"unknown function", Response("id=\"9999\"", "")},
        {"function as text", Response("id=\"list\"", "")},
        {"code overflows",   Response("id=\"2030\" returnCode=\"99999999999\"", "")},
        {"code with text",   Response("id=\"2030\" errorCode=\"12a\"", "")},
        {"negative zero id", Response("id=\"-2030\"", "")},
        {"value without name", Response(ok, "<value>x</value>")},
        {"stranger element", Response(ok, "<script>x</script>")},
        {"wrong root",       "<Other><response id=\"2030\"/></Other>"},
        {"two responses",    "<TarvineProtocol><response id=\"2030\"/><response id=\"2030\"/></TarvineProtocol>"},
        {"cut short",        Response(ok, "<list><item>").substr(0, 90)},
        {"html page",        "<html><body>500 Internal Server Error</body></html>"},
        {"empty",            ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(Parse(c.text), nullptr) << c.name;
    }
}

TEST(StoreCodec, CountryJoinAndNotificationAnswersComeWithTheirGetters)
{
    auto country = Parse(Response("id=\"2300\" returnCode=\"0\"",
                                  "<value name=\"countryURL\">http://s/</value><value name=\"countryCode\">GBR</value>"
                                  "<value name=\"description\">d</value>"));
    auto* search = dynamic_cast<CGostraRespSpecCountrySearch*>(country.get());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetCountryUrl().ToUtf8(), "http://s/");
    EXPECT_EQ(search->GetCountryCode().ToUtf8(), "GBR");
    EXPECT_EQ(search->GetDescription().ToUtf8(), "d");
    EXPECT_NE(dynamic_cast<CGostraRespSpecCountrySearch*>(Parse(Response("id=\"2200\"", "")).get()), nullptr);

    auto join = Parse(Response("id=\"5050\"", "<value name=\"userID\">u7</value>"));
    auto* joined = dynamic_cast<CGostraRespSpecJoinRegister*>(join.get());
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->GetUserId().ToUtf8(), "u7");

    // Each getter reads its own value: every value of the item is distinct.
    const std::pair<const char*, Kwd::Base::String (CGostraRespSpecGetNotificationElement::*)() const> getters[] = {
        {"notificationType", &CGostraRespSpecGetNotificationElement::GetNotificationType},
        {"notificationID", &CGostraRespSpecGetNotificationElement::GetNotificationId},
        {"notificationHeader", &CGostraRespSpecGetNotificationElement::GetNotificationHeaderVal},
        {"notification", &CGostraRespSpecGetNotificationElement::GetNotificationVal},
        {"promotionImgUrl", &CGostraRespSpecGetNotificationElement::GetPromotionImgUrl},
        {"systemCheckImgUrl", &CGostraRespSpecGetNotificationElement::GetSystemCheckImgUrl},
        {"productSetID", &CGostraRespSpecGetNotificationElement::GetProductSetId},
        {"promotionType", &CGostraRespSpecGetNotificationElement::GetPromotionType},
        {"eventType", &CGostraRespSpecGetNotificationElement::GetEventType},
        {"yesEvent", &CGostraRespSpecGetNotificationElement::GetYesOkEvent},
        {"noEvent", &CGostraRespSpecGetNotificationElement::GetNoEvent},
        {"yesUrl", &CGostraRespSpecGetNotificationElement::GetYesUrl},
        {"noUrl", &CGostraRespSpecGetNotificationElement::GetNoUrl},
    };
    std::string item;
    for (const auto& [name, getter] : getters) {
        item += std::string("<value name=\"") + name + "\">v-" + name + "</value>";
    }
    auto notices = Parse(Response("id=\"2340\"", "<list><item>" + item + "</item></list>"));
    auto* answer = dynamic_cast<CGostraRespSpecGetNotification*>(notices.get());
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(answer->GetList(), nullptr);
    ASSERT_EQ(answer->GetList()->size(), 1u);
    auto* notice = dynamic_cast<CGostraRespSpecGetNotificationElement*>((*answer->GetList())[0].get());
    ASSERT_NE(notice, nullptr);
    for (const auto& [name, getter] : getters) {
        EXPECT_EQ((notice->*getter)().ToUtf8(), std::string("v-") + name);
    }
}

// The bought list, the purchase detail and the card reset as the server reads them: each
// request's id, name and parameters in order; the bought list's package texts only when there
// are packages.
TEST(StoreCodec, BoughtListDetailAndCardResetRequestsCarryTheirParameters)
{
    using Kwd::Base::String;
    using Rows = std::vector<std::pair<std::string, std::string>>;
    CGostraReqSpecUpgradeListEx bare;
    bare.SetStartNum(26);
    bare.SetEndNum(50);
    bare.SetImgSize(128, 128);
    bare.SetImei(String(L"356938035643809"));
    bare.SetAlignOrder(EGOSTRA_ALIGN_UPDATED);
    CGostraReqSpecUpgradeListEx packages = bare;
    packages.SetPredeployed(true);
    packages.SetPreloadApp(String(L"a@1||"), 1);
    packages.SetPostloadApp(String(L"b@2||c@3||"), 2);
    CGostraReqSpecPurchaseDetail detail;
    detail.SetProductId(String(L"P1"));
    detail.SetOrderId(String(L"O&1"));
    detail.SetOrderItemSeq(String(L"1"));
    CGostraReqSpecResetReraruzSetting reset;
    reset.SetUserId(String(L"u-42"));
    const Rows list = {{"contentType", "all"},      {"startNum", "26"},        {"endNum", "50"},
                       {"imgWidth", "128"},         {"imgHeight", "128"},      {"predeployed", "0"},
                       {"imei", "356938035643809"}, {"alignOrder", "updated"}, {"preloadCount", "0"},
                       {"postloadCount", "0"}};
    Rows withPackages = list;
    withPackages[5].second = "1";
    withPackages[8].second = "1";
    withPackages[9].second = "2";
    withPackages.emplace_back("preloadApp", "a@1||");
    withPackages.emplace_back("postloadApp", "b@2||c@3||");
    struct Case {
        const char* name;
        const CGostraReqSpecBase* spec;
        const char* id;
        const char* function;
        Rows params;
    };
    const Case cases[] = {
        {"BareList", &bare, "2304", "purchaseListEx", list},
        {"ListWithPackages", &packages, "2304", "purchaseListEx", withPackages},
        {"Detail",
         &detail,
         "2150",
         "purchaseDetail",
         {{"orderID", "O&1"}, {"ordItemSeq", "1"}, {"productID", "P1"}, {"imgWidth", "256"}, {"imgHeight", "256"}}},
        {"CardReset", &reset, "5092", "resetReraruzSetting", {{"userID", "u-42"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json read = AskDefusedXml(CGostraXmlRequestEncoder::MakeXmlText(*c.spec, 5));
        ASSERT_FALSE(read.contains("error")) << read.dump();
        EXPECT_EQ(read["id"], c.id);
        EXPECT_EQ(read["name"], c.function);
        Rows got;
        for (const auto& param : read["params"]) {
            got.emplace_back(param[0], param[1]);
        }
        EXPECT_EQ(got, c.params);
    }
}

// The bought list's elements and the purchase detail come as their own classes with the
// order, package and price facts; the update mark reads "Y" and can be cleared.
TEST(StoreCodec, BoughtAnswersComeWithTheirOrderAndUpdateFacts)
{
    auto answer =
        Parse(Response("id=\"2304\" endNum=\"2\"",
                       "<list><item><value name=\"productID\">B1</value><value name=\"orderID\">O1</value>"
                       "<value name=\"loadType\">2</value><value name=\"updateClsf\">Y</value>"
                       "<value name=\"contentsSize\">1000</value><value name=\"installSize\">2000</value>"
                       "<value name=\"tnbYn\">Y</value><value name=\"GUID\">com.b1</value>"
                       "<value name=\"version\">2.0</value></item>"
                       "<item><value name=\"productID\">B2</value><value name=\"loadType\">x</value>"
                       "<value name=\"updateClsf\">N</value><value name=\"rentalYn\">Y</value></item></list>"));
    auto* list = dynamic_cast<CGostraRespSpecPurchaseProductList*>(answer.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetFunctionId(), EGOSTRA_FUNC_PURCHASE_LIST_EX);
    ASSERT_EQ(list->GetList()->size(), 2u);
    auto* first = dynamic_cast<CGostraRespSpecPurchaseProductElement*>((*list->GetList())[0].get());
    auto* second = dynamic_cast<CGostraRespSpecPurchaseProductElement*>((*list->GetList())[1].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetOrderId().ToUtf8(), "O1");
    EXPECT_EQ(first->GetLoadType(), 2);
    EXPECT_TRUE(first->GetUpdateFlag());
    EXPECT_TRUE(first->GetTnbFlag());
    EXPECT_FALSE(first->GetRentalFlag());
    EXPECT_EQ(first->GetContentsSize(), 1000.0);
    EXPECT_EQ(first->GetInstallSize(), 2000.0);
    EXPECT_EQ(first->GetGuid().ToUtf8(), "com.b1");
    EXPECT_EQ(first->GetVersion().ToUtf8(), "2.0");
    first->SetUpdateFlag(false);
    EXPECT_FALSE(first->GetUpdateFlag());
    EXPECT_EQ(second->GetLoadType(), 0);  // garbled: none
    EXPECT_FALSE(second->GetUpdateFlag());
    EXPECT_TRUE(second->GetRentalFlag());

    auto bought = Parse(Response("id=\"2150\"",
                                 "<value name=\"normalPrice\">3</value>"
                                 "<value name=\"paymentAmount\">2</value>"
                                 "<value name=\"couponName\">Spring</value>"
                                 "<value name=\"settlementType\">Card</value>"
                                 "<value name=\"purchaseDate\">2011;4;2</value>"
                                 "<value name=\"compatibleOS\">2.1</value>"
                                 "<value name=\"updateClsf\">Y</value>"
                                 "<value name=\"bundleYN\">Y</value>"));
    auto* facts = dynamic_cast<CGostraRespSpecPurchaseDetail*>(bought.get());
    ASSERT_NE(facts, nullptr);
    const std::pair<const char*, Kwd::Base::String (CGostraRespSpecPurchaseDetail::*)() const> getters[] = {
        {"3", &CGostraRespSpecPurchaseDetail::GetNormalPrice},
        {"2", &CGostraRespSpecPurchaseDetail::GetPaymentAmount},
        {"Spring", &CGostraRespSpecPurchaseDetail::GetCouponName},
        {"Card", &CGostraRespSpecPurchaseDetail::GetSettlementType},
        {"2011;4;2", &CGostraRespSpecPurchaseDetail::GetPurchaseDate},
        {"2.1", &CGostraRespSpecPurchaseDetail::GetCompatibleOs},
    };
    for (const auto& [expected, getter] : getters) {
        EXPECT_EQ((facts->*getter)().ToUtf8(), expected);
    }
    EXPECT_TRUE(facts->IsBundle());
    EXPECT_TRUE(facts->GetUpdateFlag());
    facts->SetUpdateFlag(false);
    EXPECT_FALSE(facts->GetUpdateFlag());
    // Both carry the account's purchases: never written to the debug log.
    EXPECT_TRUE(GostraIsPrivateFunction(EGOSTRA_FUNC_PURCHASE_LIST_EX));
    EXPECT_TRUE(GostraIsPrivateFunction(EGOSTRA_FUNC_PURCHASE_DETAIL));
}

// The account and card requests: ids, names and parameters in order, every empty card or
// account value left out, test purchases marked, and the secure ones marked for HTTPS.
TEST(StoreCodec, AccountAndCardRequestsCarryTheirParameters)
{
    using Kwd::Base::String;
    using Rows = std::vector<std::pair<std::string, std::string>>;
    CGostraReqSpecCreditCardRegister card;
    card.SetCardType(String(L"V"));
    card.SetCardNum(String(L"4111111111111111"));
    card.SetExpirationYear(String(L"2015"));
    card.SetExpirationMonth(String(L"3"));
    card.SetCvs(String(L"123"));
    card.SetTestPurchase(true);
    CGostraReqSpecLogin login;
    login.SetEmailId(String(L"me@x"));
    login.SetPassword(String(L"pw"));
    login.SetReqCardInfo(true);
    login.SetCardNum(String(L"4111"));
    CGostraReqSpecJoinRegister join;
    join.SetEmailId(String(L"me@x"));
    join.SetPassword(String(L"p"));
    join.SetRePassword(String(L"p"));
    join.SetBirthYear(String(L"1990"));
    join.SetBirthMonth(String(L"05"));
    join.SetBirthDay(String(L"01"));
    CGostraReqSpecNameAuthSetting name;
    name.SetFirstName(String(L"Gil"));
    name.SetLastName(String(L"Hong"));
    name.SetSsn(String(L"9001011234567"));
    CGostraReqSpecCustomerCouponRegister coupon;
    coupon.SetCouponCode(String(L"AB&C"));
    CGostraReqSpecBase search;
    search.SetFunctionId(EGOSTRA_FUNC_SEARCH_CARD);
    struct Case {
        const char* name;
        const CGostraReqSpecBase* spec;
        const char* id;
        const char* function;
        bool secure;
        Rows params;
    };
    const Case cases[] = {
        {"Card",
         &card,
         "5090",
         "creditCardRegister",
         true,
         {{"cardType", "V"},
          {"cardNum", "4111111111111111"},
          {"expirationYear", "2015"},
          {"expirationMonth", "3"},
          {"cvs", "123"},
          {"testPurchaseYn", "Y"}}},
        {"LoginNoImei",
         &login,
         "5010",
         "login",
         true,
         {{"emailID", "me@x"},
          {"password", "pw"},
          {"reqCardInfoYn", "Y"},
          {"cardNum", "4111"},
          {"testPurchaseYn", "N"}}},
        {"JoinWithoutCardOrUser",
         &join,
         "5050",
         "joinRegister",
         true,
         {{"testPurchaseYn", "N"},
          {"emailID", "me@x"},
          {"password", "p"},
          {"rePassword", "p"},
          {"birthYear", "1990"},
          {"birthMonth", "05"},
          {"birthDay", "01"},
          {"emailCheck", "N"}}},
        {"NameAuth",
         &name,
         "5093",
         "nameAuthSetting",
         true,
         {{"firstName", "Gil"}, {"lastName", "Hong"}, {"ssn", "9001011234567"}}},
        {"VoucherEscapedOnce", &coupon, "4030", "customerCouponRegister", false, {{"couponCode", "AB&C"}}},
        {"SearchCard", &search, "2230", "searchCard", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.spec->secureConnection, c.secure);
        nlohmann::json read = AskDefusedXml(CGostraXmlRequestEncoder::MakeXmlText(*c.spec, 5));
        ASSERT_FALSE(read.contains("error")) << read.dump();
        EXPECT_EQ(read["id"], c.id);
        EXPECT_EQ(read["name"], c.function);
        Rows got;
        for (const auto& param : read["params"]) {
            got.emplace_back(param[0], param[1]);
        }
        EXPECT_EQ(got, c.params);
    }
    // The registration number, card and code are secrets: the request never reaches a log.
    EXPECT_TRUE(name.HoldsSecrets());
    EXPECT_TRUE(card.HoldsSecrets());
    EXPECT_FALSE(coupon.HoldsSecrets());
    for (auto id : {EGOSTRA_FUNC_CREDIT_CARD_REGISTER, EGOSTRA_FUNC_NAME_AUTH_SETTING, EGOSTRA_FUNC_JOIN_REGISTER}) {
        EXPECT_TRUE(GostraIsPrivateFunction(id)) << static_cast<int>(id);
    }
}

// The card companies come in the server's order, with their codes; a copy holds its own.
TEST(StoreCodec, TheCardCompanyListKeepsTheServersOrderAndCopies)
{
    auto answer = Parse(Response("id=\"2230\" transactionId=\"9\"",
                                 "<list><item><value name=\"cardCompany\">Visa</value>"
                                 "<value name=\"cardCompanyCode\">V</value></item>"
                                 "<item><value name=\"cardCompany\">Master</value>"
                                 "<value name=\"cardCompanyCode\">M</value></item></list>"));
    auto* list = dynamic_cast<CGostraRespSpecSearchCardList*>(answer.get());
    ASSERT_NE(list, nullptr);
    std::unique_ptr<CGostraRespSpecSearchCardList> copy(new CGostraRespSpecSearchCardList(*list));
    answer.reset();
    EXPECT_EQ(copy->GetTransactionId(), 9);
    EXPECT_EQ(copy->GetFunctionId(), EGOSTRA_FUNC_SEARCH_CARD);
    ASSERT_NE(copy->GetList(), nullptr);
    ASSERT_EQ(copy->GetList()->size(), 2u);
    const auto* second = dynamic_cast<const CGostraRespSpecSearchCardElement*>((*copy->GetList())[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCardCompany().ToUtf8(), "Master");
    EXPECT_EQ(second->GetCardCompanyCode().ToUtf8(), "M");
    auto join = Parse(Response("id=\"5050\"", "<value name=\"iranDebitUrl\">https://pay/x</value>"));
    EXPECT_EQ(dynamic_cast<CGostraRespSpecJoinRegister*>(join.get())->GetIranDebitUrl().ToUtf8(), "https://pay/x");
}
