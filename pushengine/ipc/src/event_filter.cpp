// A connection's event filter: filter texts, with wildcards, expanded into blocked event
// signatures over the engine's accounts and their active services.
#include <algorithm>
#include <cstdlib>

#include "yx/accounts/client_config.h"
#include "yx/base/logger.h"
#include "yx/core/client_context.h"
#include "yx/ipc/ipc_connection.h"

namespace {

constexpr size_t kMaxParts = 5;
constexpr int32_t kConnectStates = 7;
constexpr int32_t kClientNotifications = 43;
constexpr int32_t kDownloadStates = 7;

bool endsWith(const std::u16string& text, const std::u16string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool startsWith(const std::u16string& text, const std::u16string& start) { return text.rfind(start, 0) == 0; }

bool wild(const std::u16string& part) { return !part.empty() && part[0] == u'*'; }

int32_t decimal(const std::u16string& part)
{
    size_t i = 0;
    while (i < part.size() && (part[i] == u' ' || part[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == u'-' || part[i] == u'+'))
        negative = part[i++] == u'-';
    int64_t value = 0;
    for (; i < part.size() && part[i] >= u'0' && part[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (part[i] - u'0'), INT32_MAX);
    return static_cast<int32_t>(negative ? -value : value);
}

std::u16string number(int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::vector<std::u16string> split(const std::u16string& text)
{
    std::vector<std::u16string> parts;
    size_t start = 0;
    while (parts.size() + 1 < kMaxParts) {
        const size_t slash = text.find(u'/', start);
        if (slash == std::u16string::npos)
            break;
        parts.push_back(text.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool clientNotificationFiltered(int32_t n) { return n == 21 || n == 28 || n == 29 || n == 30 || n == 32 || n == 34; }

}  // namespace

std::vector<int32_t> YxDeviceIPCConnection::YxEventFilterMgr::accountsOf(const std::u16string& part) const
{
    std::vector<int32_t> ids;
    if (!wild(part)) {
        ids.push_back(decimal(part) & 0xFF);
        return ids;
    }
    for (int32_t i = 0; context_ && i < kMaxAccounts; ++i) {
        const YxClientAccount* account = context_->getAccountByIndex(i, false, false);
        if (!account)
            break;
        ids.push_back(account->getAccountId());
    }
    return ids;
}

std::vector<int32_t> YxDeviceIPCConnection::YxEventFilterMgr::contentsOf(const std::u16string& part,
                                                                         int32_t account) const
{
    std::vector<int32_t> ids;
    if (!wild(part)) {
        ids.push_back(decimal(part));
        return ids;
    }
    if (!context_ || !context_->getConfig() || !context_->getAccountById(static_cast<uint8_t>(account), false))
        return ids;
    const YxObjectList services = context_->getConfig()->getActiveServices(static_cast<uint8_t>(account));
    for (uint32_t i = 0; services.getType() == YX_TYPE_LIST && i < services.getSize(); ++i)
        ids.push_back(static_cast<uint16_t>(services.getShortAt(i, 0)));
    return ids;
}

std::vector<std::u16string> YxDeviceIPCConnection::YxEventFilterMgr::expand(const std::vector<std::u16string>& parts,
                                                                            bool* wildcard) const
{
    std::vector<std::u16string> out;
    *wildcard = std::any_of(parts.begin(), parts.end(), wild);
    const auto part = [&](size_t i) { return i < parts.size() ? parts[i] : std::u16string(); };
    const std::u16string& name = parts[0];
    if (!*wildcard) {
        std::u16string whole = name;
        for (size_t i = 1; i < parts.size(); ++i)
            whole += u"/" + parts[i];
        out.push_back(whole);
        return out;
    }
    const auto perAccountAndContent = [&](const std::u16string& head, size_t accountPart) {
        for (int32_t a : accountsOf(part(accountPart)))
            for (int32_t c : contentsOf(part(accountPart + 1), a))
                out.push_back(head + u"/" + number(a) + u"/" + number(c));
    };
    if (endsWith(name, u"Connect")) {
        for (int32_t n = 0; n < kConnectStates; ++n)
            out.push_back(u"Event.Connect/" + number(n));
    } else if (endsWith(name, u"ClientNotification")) {
        for (int32_t n = 0; n < kClientNotifications; ++n)
            if (!clientNotificationFiltered(n))
                out.push_back(u"Event.ClientNotification/" + number(n));
    } else if (endsWith(name, u"DataChange")) {
        std::vector<int32_t> types{1, 2, 3, 6};
        if (!wild(part(1))) {
            const int32_t t = decimal(part(1));
            types.assign(1, t);
            if (t == 0 || t == 4 || t == 5)
                types.clear();
        }
        for (int32_t t : types)
            perAccountAndContent(u"Event.DataChange/" + number(t), 2);
    } else if (endsWith(name, u"DownloadProgress")) {
        for (int32_t n = 0; n < kDownloadStates; ++n)
            perAccountAndContent(u"Event.DownloadProgress/" + number(n), 2);
    } else if (startsWith(name, u"Event.IM")) {
        for (int32_t a : accountsOf(part(1)))
            out.push_back(name + u"/" + number(a));
    }
    return out;
}

YxResult YxDeviceIPCConnection::YxEventFilterMgr::updateFilter(const YxString& filter, bool reapplying)
{
    const std::u16string text(filter.c_str());
    const size_t cut = text.rfind(u'/');
    if (cut == std::u16string::npos || cut == 0)
        return yx::kInvalidParameter;
    const bool adding = endsWith(text, u"/add");
    const std::vector<std::u16string> parts = split(text.substr(0, cut));
    if (YxLogger* log = YxLogger::getLogger("ipc.core"); log && log->isDebugEnabled())
        for (size_t i = 0; i < parts.size(); ++i)
            log->debug("filter token %d: %ws", static_cast<int>(i), parts[i].c_str());
    bool wildcard = false;
    for (const std::u16string& signature : expand(parts, &wildcard)) {
        if (adding && blocked_.insert(signature).second) {
            order_.push_back(signature);
        } else if (!adding && blocked_.erase(signature) != 0) {
            order_.erase(std::find(order_.begin(), order_.end(), signature));
        }
    }
    if (wildcard && !reapplying && remembered_.size() < kMaxRememberedFilters)
        remembered_.push_back(text);
    logBlocked();
    return yx::kOk;
}

void YxDeviceIPCConnection::YxEventFilterMgr::getFilter(YxObject& result) const
{
    YxObjectList list(static_cast<uint32_t>(order_.size()));
    for (const std::u16string& signature : order_)
        list.add(YxString(signature.c_str()));
    result = list;
}

void YxDeviceIPCConnection::YxEventFilterMgr::clearFilter()
{
    blocked_.clear();
    order_.clear();
    remembered_.clear();
}

void YxDeviceIPCConnection::YxEventFilterMgr::reapplyFilters()
{
    const std::vector<std::u16string> filters = remembered_;
    for (const std::u16string& text : filters)
        updateFilter(YxString(text.c_str()), true);
}

void YxDeviceIPCConnection::YxEventFilterMgr::logBlocked() const
{
    YxLogger* log = YxLogger::getLogger("ipc.core");
    if (!log || !log->isTraceEnabled())
        return;
    log->trace("Filters:");
    for (const std::u16string& signature : order_)
        log->trace("filter: %ws", signature.c_str());
}
