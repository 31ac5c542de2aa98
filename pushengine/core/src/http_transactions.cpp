// The context's list of HTTP transactions, each belonging to the task that made it.
#include <string>

#include "yx/core/client_context.h"

YxHTTPTransaction YxClientContext::addNewHTTPTransaction(const YxString& url, uint32_t parentTaskId)
{
    const auto taken = [this](uint32_t id) {
        for (uint32_t i = 0; i < httpTransactions_.getSize(); ++i)
            if (YxHTTPTransaction(httpTransactions_.getAt(i)).getTransactionId() == id)
                return true;
        return false;
    };
    uint32_t id = 0;
    while (taken(id))
        ++id;
    YxHTTPTransaction transaction(id, url, parentTaskId);
    if (transaction.isNull() || yx::failed(httpTransactions_.add(transaction)))
        return YxHTTPTransaction(YxObject());
    return transaction;
}

void YxClientContext::removeHTTPTransaction(uint32_t id)
{
    for (uint32_t i = 0; i < httpTransactions_.getSize(); ++i) {
        YxHTTPTransaction transaction(httpTransactions_.getAt(i));
        if (transaction.getTransactionId() == id) {
            httpTransactions_.removeAt(i);
            cancelHTTPRequestPlat(transaction);
            return;
        }
    }
}

void YxClientContext::cancelHTTPTransactionsForTask(uint32_t taskId)
{
    for (uint32_t i = 0; i < httpTransactions_.getSize();) {
        YxHTTPTransaction transaction(httpTransactions_.getAt(i));
        if (transaction.getParentTaskId() != taskId) {
            ++i;
            continue;
        }
        httpTransactions_.removeAt(i);
        cancelHTTPRequestPlat(transaction);
    }
}

YxString YxClientContext::secureKeyIn(const YxString& text)
{
    static constexpr char16_t kMarker[] = u"secureKey=";
    const uint32_t at = text.isNull() ? yx::kNpos : text.find(kMarker);
    if (at == yx::kNpos)
        return YxString(u"");
    const uint32_t start = at + static_cast<uint32_t>(std::char_traits<char16_t>::length(kMarker));
    const uint32_t end = text.find(u'&', start);
    return text.substring(start, (end == yx::kNpos ? text.length() : end) - start);
}

namespace {

YxString withStarsFor(const YxString& text, const YxString& key)
{
    YxString masked(text.c_str(), static_cast<int32_t>(text.length()));
    if (key.length() > 0)
        masked.replace(key.c_str(), u"***");
    return masked;
}

}  // namespace

YxString YxClientContext::replaceSecureKeyWithStars(const YxString& text)
{
    if (text.isNull())
        return text;
    return withStarsFor(text, secureKeyIn(text));
}

YxString YxClientContext::replaceRequestSecureKeyWithStars(const YxString& text, const YxString& requestUrl)
{
    if (text.isNull())
        return text;
    return withStarsFor(replaceSecureKeyWithStars(text), secureKeyIn(requestUrl));
}
