#include "imforms/settings_store.h"

#include <memory>

using Kwd::Base::String;

MyReg::MyReg() : m_strPath(L"/Home/DruvanIM.ini"), m_strEntry(L"ShowOffline") { Load(); }

void MyReg::Load()
{
    if (IsFailed(m_reg.Construct(m_strPath, true))) {
        return;
    }
    m_open = true;
    std::unique_ptr<Kwd::Base::Collection::IList> sections(m_reg.GetAllSectionNamesN());
    if (!sections || sections->GetCount() == 0) {
        if (sections) {
            sections->RemoveAll(true);
        }
        Init(m_reg);
        sections.reset(m_reg.GetAllSectionNamesN());
    }
    if (sections) {
        sections->RemoveAll(true);
    }
}

bool MyReg::Init(Kwd::Io::Registry& reg)
{
    static const wchar_t* const kFirstUseOrder[] = {L"MSGTYPE_GTALK", L"MSGTYPE_MSN", L"MSGTYPE_YAHOO", L"MSGTYPE_AIM",
                                                    L"MSGTYPE_ICQ"};
    for (const wchar_t* section : kFirstUseOrder) {
        if (IsFailed(reg.AddSection(String(section))) || IsFailed(reg.AddValue(String(section), m_strEntry, 1))) {
            return false;
        }
    }
    return !IsFailed(reg.Flush());
}

int MyReg::Get(const String& section)
{
    int value = 1;
    if (!m_open || IsFailed(m_reg.GetValue(section, m_strEntry, value))) {
        return 1;
    }
    return value;
}

bool MyReg::Set(const String& section, int value)
{
    return m_open && !IsFailed(m_reg.SetValue(section, m_strEntry, value)) && !IsFailed(m_reg.Flush());
}

String MyReg::SectionOf(int isp)
{
    static const wchar_t* const kSections[] = {L"MSGTYPE_MSN", L"MSGTYPE_YAHOO", L"MSGTYPE_GTALK", L"MSGTYPE_AIM",
                                               L"MSGTYPE_ICQ"};
    return String(isp >= 0 && isp < 5 ? kSections[isp] : L"default");
}

bool MyReg::RegSet(int iIspType, bool bValue)
{
    MyReg reg;
    return reg.Set(SectionOf(iIspType), bValue ? 1 : 0);
}
