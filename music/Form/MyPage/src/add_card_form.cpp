#include "music/form/add_card_form.h"

#include <memory>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/account_form_parts.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/request/oauth.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kAddCardTag = "AddCardForm";
constexpr RequestType kAddCardRequests[] = {REQUEST_IMAGE, REQUEST_ADD_PAYMENT_CARD, REQUEST_SELECT_PAYMENT_CARD,
                                            REQUEST_PAYMENT_CARD_TYPE};
constexpr int kAddCardFontSize = 30;
constexpr int kAddCardRowHeight = 100;
constexpr int kAddCardX = 12;
constexpr int kAddCardWidth = 456;
constexpr int kAddCardHalfWidth = 223;
constexpr int kAddCardSecondX = 245;
const Kwd::Graphics::Color kAddCardCaption(113, 160, 255, 255);
const Kwd::Graphics::Color kAddCardNote(153, 153, 153, 255);

DataManager* AddCardData() { return DataManager::ms_this; }

int AddCardLines(const wchar_t* textId, int width)
{
    return Util::GetTextLineCount(kAddCardFontSize, width, StringTable::Text(textId),
                                  Kwd::Graphics::TEXT_WRAP_WORD_WRAP, 1, 10000);
}

String AddCardTrimmed(const String& text)
{
    const std::string utf8 = text.ToUtf8();
    const std::size_t first = utf8.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return String();
    }
    const std::size_t last = utf8.find_last_not_of(" \t\r\n");
    return String(utf8.substr(first, last - first + 1).c_str());
}

// The chosen type's id and name; false when no type is chosen.
bool AddCardChosenType(String& id, String& name)
{
    const DataManager* data = AddCardData();
    return data != nullptr && data->m_selectedCardTypeIndex >= 0 &&
           data->GetPaymentCardType(data->m_selectedCardTypeIndex, id, name);
}

}  // namespace

AddCardForm::~AddCardForm() = default;

Kwd::result AddCardForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kAddCardRequests);
    const FormManager* forms = FormManager::ms_this;
    if (forms != nullptr && forms->m_bHistoryBack && forms->m_pHistoryBackData) {
        m_bSetAsDefault = forms->m_pHistoryBackData->cardOption != 0;
        for (int i = 0; i < VALUE_COUNT; ++i) {
            m_values[static_cast<std::size_t>(i)] = forms->m_pHistoryBackData->cardTexts[static_cast<std::size_t>(i)];
        }
    }
    Kwd::Ui::Controls::Header* header = GetHeader();
    Kwd::Ui::Controls::Footer* footer = GetFooter();
    if (header == nullptr || footer == nullptr) {
        return Kwd::E_FAILURE;
    }
    header->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    header->SetTitleText(StringTable::Text(L"STR_ADDCARD_HEADER"));
    footer->SetStyle(Kwd::Ui::Controls::FOOTER_STYLE_BUTTON_TEXT);
    const StoreFormParts::FooterEntry items[] = {{ACTION_ADD, L"STR_ADD"}, {ACTION_CANCEL, L"STR_CANCEL"}};
    StoreFormParts::AddFooterItems(*footer, items);
    footer->AddActionEventListener(*this);
    const Kwd::result made = CreateControls();
    if (IsFailed(made)) {
        return made;
    }
    if (AddCardData() != nullptr && AddCardData()->GetPaymentCardTypeCount() == 0) {
        StoreFormParts::ShowPopup(this, this, POPUP_CARD_TYPES, StringTable::Text(L"STR_LOADING"),
                                  SimplePopup::kProcessingType);
        if (RequestManager::ms_this != nullptr) {
            RequestManager::ms_this->RequestCardType();
        }
    }
    return Kwd::E_SUCCESS;
}

Kwd::result AddCardForm::OnTerminating()
{
    m_listening.Stop();
    return BaseForm::OnTerminating();
}

int AddCardForm::AddCaption(int y, const wchar_t* textId, int lineWidth)
{
    const int height = kAddCardFontSize * AddCardLines(textId, lineWidth) + 26;
    if (Kwd::Ui::Controls::Label* caption =
            AccountFormParts::CreateText(Rectangle(kAddCardX, y, kAddCardWidth, height), textId, kAddCardFontSize)) {
        caption->SetTextColor(kAddCardCaption);
        caption->SetTextVerticalAlignment(Kwd::Ui::Controls::ALIGNMENT_BOTTOM);
        m_pScrollPanel->AddControl(*caption);
    }
    return y + height;
}

int AddCardForm::AddNote(int y)
{
    const int height = 36 * AddCardLines(L"STR_ADDCARD_SPECIFY_INCASE", kAddCardWidth);
    if (Kwd::Ui::Controls::Label* note = AccountFormParts::CreateText(
            Rectangle(kAddCardX, y, kAddCardWidth, height), L"STR_ADDCARD_SPECIFY_INCASE", kAddCardFontSize)) {
        note->SetTextColor(kAddCardNote);
        m_pScrollPanel->AddControl(*note);
    }
    return y + height;
}

Kwd::Ui::Controls::EditField* AddCardForm::AddField(const Rectangle& rect, Value value, int limit, const wchar_t* guide,
                                                    bool digits)
{
    auto field = std::make_unique<Kwd::Ui::Controls::EditField>();
    const auto style = digits ? Kwd::Ui::Controls::EDIT_FIELD_STYLE_NUMBER : Kwd::Ui::Controls::EDIT_FIELD_STYLE_NORMAL;
    if (IsFailed(field->Construct(rect, style, Kwd::Ui::Controls::INPUT_STYLE_OVERLAY, false, limit))) {
        return nullptr;
    }
    if (guide != nullptr) {
        field->SetGuideText(String(guide));
    }
    field->SetOverlayKeypadCommandButtonVisible(false);
    field->SetText(m_values[value]);
    field->AddActionEventListener(*this);
    m_fields[value] = field.get();
    m_pScrollPanel->AddControl(*field);
    return field.release();
}

Kwd::result AddCardForm::CreateControls()
{
    auto panel = std::make_unique<Kwd::Ui::Controls::ScrollPanel>();
    if (IsFailed(panel->Construct(Rectangle(0, 0, 480, 614))) || IsFailed(AddControl(*panel))) {
        return Kwd::E_FAILURE;
    }
    m_pScrollPanel = panel.release();
    m_pScrollPanel->AddScrollPanelEventListener(*this);

    auto check = std::make_unique<Kwd::Ui::Controls::CheckButton>();
    if (IsFailed(check->Construct(
            Rectangle(kAddCardX, 12, kAddCardWidth, 100), Kwd::Ui::Controls::CHECK_BUTTON_STYLE_MARK,
            Kwd::Ui::Controls::BACKGROUND_STYLE_DEFAULT, false, StringTable::Text(L"STR_ADDCARD_CHK_DEFAULTCARD")))) {
        return Kwd::E_FAILURE;
    }
    check->SetColor(Kwd::Ui::Controls::CHECK_BUTTON_STATUS_NORMAL, Kwd::Ui::Controls::SYSTEM_COLOR_FORM_BACKGROUND);
    check->SetColor(Kwd::Ui::Controls::CHECK_BUTTON_STATUS_PRESSED, Kwd::Ui::Controls::SYSTEM_COLOR_FORM_BACKGROUND);
    check->SetActionId(ACTION_DEFAULT_CHECKED, ACTION_DEFAULT_UNCHECKED);
    check->SetSelected(m_bSetAsDefault);
    check->AddActionEventListener(*this);
    m_pDefaultCheck = check.get();
    m_pScrollPanel->AddControl(*check.release());

    const auto full = [](int y) { return Rectangle(kAddCardX, y, kAddCardWidth, kAddCardRowHeight); };
    const auto first = [](int y) { return Rectangle(kAddCardX, y, kAddCardHalfWidth, kAddCardRowHeight); };
    const auto second = [](int y) { return Rectangle(kAddCardSecondX, y, kAddCardHalfWidth, kAddCardRowHeight); };
    int y = AddCaption(12 + 100, L"STR_ADDCARD_CARD_NAME", 432);
    AddField(full(y), HOLDER_NAME, 30, nullptr, false);
    y += kAddCardRowHeight;

    m_iCardTypeScrollY = y;
    y = AddCaption(y, L"STR_ADDCARD_CARD_TYPE", 432);
    auto type = std::make_unique<Kwd::Ui::Controls::Button>();
    String typeId, typeName;
    if (IsFailed(type->Construct(
            full(y), AddCardChosenType(typeId, typeName) ? typeName : StringTable::Text(L"STR_ADDCARD_CARD_TYPE")))) {
        return Kwd::E_FAILURE;
    }
    type->SetTextHorizontalAlignment(Kwd::Ui::Controls::ALIGNMENT_LEFT);
    type->SetActionId(ACTION_CARD_TYPE);
    type->AddActionEventListener(*this);
    m_pCardTypeButton = type.get();
    m_pScrollPanel->AddControl(*type.release());
    y += kAddCardRowHeight;

    y = AddCaption(y, L"STR_ADDCARD_CARD_NUMBER", 432);
    AddField(full(y), CARD_NUMBER, 20, nullptr, true);
    y = AddCaption(y + kAddCardRowHeight, L"STR_ADDCARD_POSTCODE", 432);
    AddField(full(y), POST_CODE, 20, nullptr, true);
    y = AddCaption(y + kAddCardRowHeight, L"STR_ADDCARD_DATE_START", 432);
    AddField(first(y), START_MONTH, 2, L"MM", true);
    AddField(second(y), START_YEAR, 4, L"YYYY", true);
    y = AddNote(y + kAddCardRowHeight);
    y = AddCaption(y, L"STR_ADDCARD_DATE_EXPIRY", 432);
    AddField(first(y), EXPIRY_MONTH, 2, L"MM", true);
    AddField(second(y), EXPIRY_YEAR, 4, L"YYYY", true);
    y = AddCaption(y + kAddCardRowHeight, L"STR_ADDCARD_NUM_VALIDATION", kAddCardWidth);
    AddField(full(y), VALIDATION_NUMBER, 3, nullptr, true);
    y = AddCaption(y + kAddCardRowHeight, L"STR_ADDCARD_NUM_ISSUE", 432);
    AddField(full(y), ISSUE_NUMBER, 20, nullptr, true);
    AddNote(y + kAddCardRowHeight);
    for (Kwd::Ui::Controls::EditField* field : m_fields) {
        if (field == nullptr) {
            return Kwd::E_OUT_OF_MEMORY;
        }
    }
    return Kwd::E_SUCCESS;
}

HistoryFormData* AddCardForm::CreateFormData() const
{
    auto* data = new HistoryFormData();
    data->formType = FORM_TYPE_ADD_CARD;
    data->cardOption = m_pDefaultCheck != nullptr ? (m_pDefaultCheck->IsSelected() ? 1 : 0) : (m_bSetAsDefault ? 1 : 0);
    for (int i = 0; i < VALUE_COUNT; ++i) {
        const Kwd::Ui::Controls::EditField* field = m_fields[static_cast<std::size_t>(i)];
        data->cardTexts[static_cast<std::size_t>(i)] =
            field != nullptr ? field->GetText() : m_values[static_cast<std::size_t>(i)];
    }
    return data;
}

String AddCardForm::MakeCardBody(const Values& values, const String& typeId, const String& country)
{
    String expiry = values[EXPIRY_YEAR];
    expiry.Append(values[EXPIRY_MONTH]);
    const std::pair<const char*, String> fields[] = {
        {"cardNumber", values[CARD_NUMBER]},
        {"cardType", typeId},
        {"cardHolderName", values[HOLDER_NAME]},
        {"cardExpiryDate", expiry},
        {"cardIssueNumber", values[ISSUE_NUMBER]},
        {"cardVerificationCode", values[VALIDATION_NUMBER]},
        {"cardCountry", country},
        {"cardPostCode", values[POST_CODE]},
    };
    String body;
    for (const auto& [name, value] : fields) {
        if (!body.IsEmpty()) {
            body.Append(L"&");
        }
        body.Append(String(name));
        body.Append(L"=");
        body.Append(OAuth::UrlEncodeEx(value));
    }
    return body;
}

bool AddCardForm::CheckRequired()
{
    String typeId, typeName;
    const bool typeChosen = AddCardChosenType(typeId, typeName) &&
                            AddCardTrimmed(m_pCardTypeButton->GetText()) != StringTable::Text(L"STR_ADDCARD_CARD_TYPE");
    struct Required {
        bool missing;
        Kwd::Ui::Controls::EditField* field;
        const wchar_t* message;
    };
    const Required checks[] = {
        {m_fields[HOLDER_NAME]->GetText().IsEmpty(), m_fields[HOLDER_NAME], L"STR_ADDCARD_GUIDETEXT_CARDHOLDER"},
        {!typeChosen, nullptr, L"STR_ADDCARD_MSG_ENTER_CARDTYPE"},
        {m_fields[CARD_NUMBER]->GetText().IsEmpty(), m_fields[CARD_NUMBER], L"STR_ADDCARD_MSG_ENTER_CARDNUMBER"},
        {m_fields[POST_CODE]->GetText().IsEmpty(), m_fields[POST_CODE], L"STR_ADDCARD_MSG_ENTER_POSTCODE"},
        {m_fields[EXPIRY_MONTH]->GetText().IsEmpty(), m_fields[EXPIRY_MONTH], L"STR_ADDCARD_MSG_ENTER_EXPIRY_DATE"},
        {m_fields[EXPIRY_YEAR]->GetText().IsEmpty(), m_fields[EXPIRY_YEAR], L"STR_ADDCARD_MSG_ENTER_EXPIRY_DATE"},
        {m_fields[VALIDATION_NUMBER]->GetText().IsEmpty(), m_fields[VALIDATION_NUMBER],
         L"STR_ADDCARD_MSG_ENTER_VAL_NUM"},
    };
    for (const Required& check : checks) {
        if (!check.missing) {
            continue;
        }
        SetFocus();
        if (AccountFormParts::ShowOkBox(StringTable::Text(check.message))) {
            if (check.field == nullptr) {
                m_pScrollPanel->SetScrollPosition(m_iCardTypeScrollY);
                Draw();
                Show();
            } else {
                AccountFormParts::ReopenKeypad(*this, check.field);
            }
        }
        return false;
    }
    return true;
}

void AddCardForm::Send()
{
    m_pScrollPanel->CloseOverlayWindow();
    DataManager* data = AddCardData();
    if (data == nullptr) {
        return;
    }
    if (!m_pDefaultCheck->IsSelected() && m_strRestoreDefaultId.IsEmpty()) {
        m_strRestoreDefaultId = data->GetCurrentCardID();
    }
    if (!CheckRequired()) {
        return;
    }
    Values values;
    for (int i = 0; i < VALUE_COUNT; ++i) {
        values[static_cast<std::size_t>(i)] = m_fields[static_cast<std::size_t>(i)]->GetText();
    }
    String typeId, typeName;
    AddCardChosenType(typeId, typeName);
    StoreFormParts::ShowPopup(this, this, POPUP_SENDING, StringTable::Text(L"STR_LOADING"),
                              SimplePopup::kProcessingType);
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestAddPaymentCard(MakeCardBody(values, typeId, data->GetCountryCode()));
    }
}

void AddCardForm::ForgetCardType()
{
    if (AddCardData() != nullptr) {
        AddCardData()->m_selectedCardTypeIndex = -1;
    }
}

void AddCardForm::Finish()
{
    SimplePopup::ClosePopup();
    // Whatever closes the box, the card is added: staying would let it be added twice.
    AccountFormParts::ShowOkBox(StringTable::Text(L"STR_ADDED"));
    ForgetCardType();
    if (FormManager::ms_this != nullptr) {
        FormManager::ms_this->HistoryBackFrom(*this);
    }
}

void AddCardForm::OnRequestCompleted(RequestType type, RequestData*)
{
    MUSIC_LOG(LOGTYPE_INFO, kAddCardTag, "Request completed -> request type: %d", static_cast<int>(type));
    switch (type) {
        case REQUEST_ADD_PAYMENT_CARD:
            if (!m_strRestoreDefaultId.IsEmpty() && RequestManager::ms_this != nullptr) {
                if (AddCardData() != nullptr) {
                    AddCardData()->SetCurrentCardID(m_strRestoreDefaultId);
                }
                RequestManager::ms_this->RequestSelectDefaultCard(m_strRestoreDefaultId);
                return;
            }
            Finish();
            return;
        case REQUEST_SELECT_PAYMENT_CARD: Finish(); return;
        case REQUEST_PAYMENT_CARD_TYPE: SimplePopup::ClosePopup(); return;
        default: return;
    }
}

void AddCardForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kAddCardTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    if (type != REQUEST_ADD_PAYMENT_CARD && type != REQUEST_SELECT_PAYMENT_CARD && type != REQUEST_PAYMENT_CARD_TYPE) {
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    SimplePopup::ClosePopup();
    BaseForm::OnRequestErrorOccurred(type, error, data);
    if (type == REQUEST_ADD_PAYMENT_CARD) {
        // The form stays with every value entered.
        AccountFormParts::ShowOkBox(StringTable::Text(L"STR_REQUEST_FAILED"));
        return;
    }
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    if (type == REQUEST_SELECT_PAYMENT_CARD) {
        // The card itself was added: the form ends as after success, never sends it again.
        Finish();
    }
}

void AddCardForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
        case ACTION_ADD: Send(); return;
        case ACTION_CANCEL: OnFormBackRequested(*this); return;
        case ACTION_CARD_TYPE:
            if (forms != nullptr) {
                forms->SetCurrentForm(FORM_TYPE_CARD_TYPE, true, false);
            }
            return;
        default: return;
    }
}

void AddCardForm::OnFormBackRequested(Kwd::Ui::Controls::Form& source)
{
    ForgetCardType();
    BaseForm::OnFormBackRequested(source);
}
