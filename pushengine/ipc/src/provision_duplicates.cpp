// Whether the device already has an account for the login a new one would make. What names a
// login differs by provider: a connector and a user, a web-mail URL and a user, an e-mail
// address or a full user name; for one brand two alias domains name different mailboxes.
#include <cwctype>
#include <string>

#include "provision_adapter_access.h"
#include "yx/api/account_api.h"
#include "yx/client_accounts/client_account.h"
#include "yx/ipc/provision_adapter.h"

using namespace yx::ipc::provision;

namespace {

std::u16string lower(const YxString& text)
{
    std::u16string out = text.isNull() ? std::u16string() : std::u16string(text.c_str(), text.length());
    for (char16_t& c : out)
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

std::u16string exact(const YxString& text)
{
    return text.isNull() ? std::u16string() : std::u16string(text.c_str(), text.length());
}

// The text before the first "@" when that "@" is not the first character; else the whole name.
YxString localPart(const YxString& user)
{
    const std::u16string whole = exact(user);
    const size_t at = whole.find(u'@');
    if (at == std::u16string::npos || at == 0)
        return YxString(whole.c_str(), static_cast<int32_t>(whole.size()));
    return YxString(whole.c_str(), static_cast<int32_t>(at));
}

YxString orEmpty(const YxString& text) { return text.isNull() ? YxString(u"") : text; }

YxString orElse(const YxString& text, const YxString& fallback) { return exact(text).empty() ? fallback : text; }

// The existing account's side of the comparison.
struct Login {
    int32_t scope;
    YxString connectorId, user, local, email, url, brand;
    int32_t serverId;
};

Login loginOf(const YxClientAccountImpl& account)
{
    const YxClientAccountRecord& record = account.record();
    Login login;
    login.scope = record.getScope();
    login.connectorId = orEmpty(record.getEnterprise());
    login.user = orEmpty(record.getUsername());
    login.local = localPart(login.user);
    login.email = orEmpty(record.getEmailValue());
    login.url = orEmpty(record.getOWAUrl());
    login.brand = orEmpty(record.getAccountBrandId());
    login.serverId = record.getServerId();
    return login;
}

}  // namespace

bool yx::ipc::provision::equalsIgnoringCase(const YxString& a, const YxString& b) { return lower(a) == lower(b); }

bool yx::ipc::provision::equalsExactly(const YxString& a, const YxString& b) { return exact(a) == exact(b); }

bool YxDeviceIPCProvisionAdapter::isDupAliasDomainCase(const YxString& newAddress, const YxString& accountAddress) const
{
    const std::u16string a = exact(newAddress), b = exact(accountAddress);
    const size_t atA = a.find(u'@'), atB = b.find(u'@');
    if (newAddress.isNull() || accountAddress.isNull() || atA == std::u16string::npos || atB == std::u16string::npos)
        return false;
    const YxString domainA(a.c_str() + atA + 1, static_cast<int32_t>(a.size() - atA - 1));
    const YxString domainB(b.c_str() + atB + 1, static_cast<int32_t>(b.size() - atB - 1));
    YxLogger* log = provisionLog();
    if (log) {
        log->debug(">> provisionEmail: %ws", newAddress.c_str());
        log->debug(">> accountEmail: %ws", accountAddress.c_str());
        log->debug(">> provisionDomain: %ws", domainA.c_str());
        log->debug(">> accountDomain: %ws", domainB.c_str());
    }
    if (equalsIgnoringCase(domainA, domainB))
        return false;
    const auto classOf = [&](const YxString& domain) {
        if (!exact(aliasDomainA_).empty() && equalsIgnoringCase(domain, aliasDomainA_))
            return 1;
        if (!exact(aliasDomainB_).empty() && equalsIgnoringCase(domain, aliasDomainB_))
            return 2;
        return 0;
    };
    const int pF = classOf(domainA), aF = classOf(domainB);
    if (log)
        log->debug(">> pF = %d , aF = %d", pF, aF);
    return pF != aF;
}

bool YxDeviceIPCProvisionAdapter::isDuplicatedAccount(const YxIntArrayMap& request)
{
    const int32_t scope = request.getShort(kKeyScope, 0);
    const YxString user = request.getString(kKeyUserName, YxString(u""));
    const YxString local = localPart(user);
    const YxString email = request.getString(kKeyEmail, YxString(u""));
    const YxString url = request.getString(kKeyUrl, YxString(u""));
    const YxString connectorId = request.getString(kKeyConnectorId, YxString(u""));
    const YxString brand = request.getString(kKeyBrandId, YxString(u""));
    const int32_t serverId = request.getInt(kKeyIspServer, -1);
    const YxString yahoo(u"yahoo"), msn(u"msn");
    YxClientContext* context = getClientContext();
    const unsigned short count = YxAccountGetCount(context);
    for (unsigned short i = 0; i < count; ++i) {
        const YxClientAccountImpl* account = YxAccountGetByIndex(context, i, true);
        if (!account || account->record().getScope() != scope)
            continue;
        const Login old = loginOf(*account);
        const bool sameLocal = equalsIgnoringCase(local, old.local);
        const bool bothYahoo = equalsExactly(brand, yahoo) && equalsExactly(old.brand, yahoo);
        bool duplicate = false;
        switch (scope) {
            case 0: duplicate = equalsIgnoringCase(connectorId, old.connectorId) && sameLocal; break;
            case 1: duplicate = true; break;
            case 2:
                if (!exact(email).empty() && !exact(old.email).empty()) {
                    duplicate = equalsIgnoringCase(email, old.email);
                } else if (equalsIgnoringCase(brand, YxString(u"pop")) ||
                           equalsIgnoringCase(brand, YxString(u"imap"))) {
                    duplicate = equalsIgnoringCase(orElse(email, user), orElse(old.email, old.user));
                } else if (equalsIgnoringCase(brand, msn) && equalsIgnoringCase(old.brand, msn)) {
                    duplicate = equalsIgnoringCase(user, old.user);
                } else if (equalsExactly(brand, YxString(u"cox")) && equalsExactly(old.brand, YxString(u"cox"))) {
                    duplicate = serverId == old.serverId && sameLocal;
                } else if (bothYahoo && sameLocal &&
                           (isDupAliasDomainCase(user, old.user) || isDupAliasDomainCase(user, old.email))) {
                    duplicate = false;
                } else {
                    duplicate = equalsExactly(old.brand, brand) && sameLocal;
                }
                break;
            case 3: duplicate = equalsIgnoringCase(url, old.url) && sameLocal; break;
            case 5:
                if (bothYahoo && sameLocal && isDupAliasDomainCase(user, old.user))
                    duplicate = false;
                else if (equalsIgnoringCase(brand, old.brand))
                    duplicate = equalsIgnoringCase(brand, msn) ? equalsIgnoringCase(user, old.user) : sameLocal;
                break;
            default: break;
        }
        if (duplicate)
            return true;
    }
    return false;
}
