#include "music/form/disclaimer_form.h"

#include <string>

#include <tinyxml.h>

#include "kwd/app/application.h"
#include "kwd/locales/locale.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/text_box.h"
#include "music/form/form_manager.h"
#include "music/string/string_table.h"
#include "music/util/device_util.h"
#include "music/util/log.h"
#include "music/util/registry_util.h"
#include "music/util/util.h"

using Kwd::Base::String;

namespace {

constexpr const char* kDisclaimerFormTag = "DisclaimerForm";
constexpr const wchar_t* kDisclaimerPath = L"/Res/String/disclaimer.xml";

}  // namespace

bool DisclaimerForm::Construct() { return ConstructScreen() && LoadDisclaimerString(); }

bool DisclaimerForm::LoadDisclaimerString()
{
    Kwd::Locales::LocaleManager locales;
    locales.Construct();
    const std::string language = locales.GetSystemLocale().GetLanguageCodeString().ToUtf8();
    std::string bytes;
    if (!Util::ReadWholeFile(String(kDisclaimerPath), bytes) || bytes.empty() ||
        String(bytes.c_str()).ToUtf8() != bytes) {
        MUSIC_LOG(LOGTYPE_ERROR, kDisclaimerFormTag, "Failed to load disclaimer string (lang: %s) !!",
                  language.c_str());
        return false;
    }
    // The texts hold plain ampersands, which XML would refuse.
    Util::ReplaceAll(bytes, "&", "&amp;");
    TiXmlDocument document;
    document.Parse(bytes.c_str(), nullptr, TIXML_ENCODING_UTF8);
    TiXmlElement* root = document.RootElement();
    if (root == nullptr || std::string(root->Value()) != "disclaimer") {
        return false;
    }
    std::string used = language;
    TiXmlElement* text = root->FirstChildElement(language.c_str());
    if (text == nullptr) {
        used = "en";
        text = root->FirstChildElement("en");
    }
    if (text == nullptr) {
        return false;
    }
    std::string content = text->GetText() != nullptr ? text->GetText() : "";
    Util::ReplaceAll(content, "\\n", "\n");
    Util::ReplaceAll(content, "%s", "%ls");
    m_disclaimer = String(content.c_str());
    MUSIC_LOG(LOGTYPE_INFO, kDisclaimerFormTag, "Disclaimer string loading completed (lang: %s).", used.c_str());
    return true;
}

Kwd::result DisclaimerForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    if (Kwd::Ui::Controls::Header* header = GetHeader()) {
        header->RemoveAllButtons();
        header->RemoveAllItems();
        header->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
        header->SetTitleText(StringTable::Text(L"STR_DISCLAIMER"));
    }
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->RemoveAllItems();
        footer->SetStyle(Kwd::Ui::Controls::FOOTER_STYLE_BUTTON_TEXT);
        Kwd::Ui::Controls::FooterItem agree;
        agree.Construct(kAgreeAction);
        agree.SetText(StringTable::Text(L"STR_AGREE"));
        footer->AddItem(agree);
        footer->AddActionEventListener(*this);
        footer->SetBackButton();
        SetFormBackEventListener(this);
    }
    auto* box = new (std::nothrow) Kwd::Ui::Controls::TextBox();
    if (box == nullptr) {
        return Kwd::E_OUT_OF_MEMORY;
    }
    box->Construct(Kwd::Graphics::Rectangle(0, 0, 480, 615), Kwd::Ui::Controls::TEXT_BOX_BORDER_NONE);
    box->SetText(m_disclaimer);
    box->SetTextSize(31);
    AddControl(*box);
    return Kwd::E_SUCCESS;
}

void DisclaimerForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId != kAgreeAction || FormManager::ms_this == nullptr) {
        return;
    }
    Util::SetRegValue(String(L"REG_ORVANE_DISCLAIMER"), 1);
    FormManager::ms_this->SetCurrentForm(FormManager::ms_this->m_formAfterDisclaimer, false, false);
}

void DisclaimerForm::OnFormBackRequested(Kwd::Ui::Controls::Form&)
{
    if (Kwd::App::Application* app = Kwd::App::Application::GetInstance()) {
        app->Terminate();
    }
}
