// The context's list of HTTP transactions, each belonging to the task that made it.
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
