// The mail API's conversations, made from the summaries of their messages: each conversation's
// newest message stands for it, with the count of its messages and of the unread ones.
#include <map>
#include <memory>
#include <set>

#include "yx/api/mail_list_api.h"
#include "yx/base/scalars.h"
#include "yx/records/mail_keys.h"

#include "mail_api_access.h"

using namespace yx::mail_api;

namespace {

constexpr uint32_t kConversationKey = static_cast<uint32_t>(Yx_KEY_MAIL_CONVERSATION_ID);

// What a conversation's summary is made of: its id, subject, sender, time and unread flag.
YxIntArrayMap summaryTemplate()
{
    YxIntArrayMap wanted;
    for (const int32_t key : {Yx_KEY_MAIL_CONVERSATION_ID, Yx_KEY_MAIL_SUBJECT, Yx_KEY_MAIL_SENDER,
                              Yx_KEY_MAIL_DELIVERY_TIME, Yx_KEY_MAIL_UNREAD})
        wanted.put(key, YxObject());
    return wanted;
}

struct ReleaseCondition {
    void operator()(YxRefObject* object) const { object->release(); }
};

// The conversation from its representative message and its counts.
YxMailConversationSummary summaryOf(int64_t id, const YxMail& message, int32_t count, int32_t unread)
{
    YxMailConversationSummary summary;
    summary.setId(id);
    summary.setSubject(message.getSubject());
    summary.setSender(message.getSender());
    summary.setDeliveryTime(message.getDeliveryTime());
    summary.setMessageCount(count);
    summary.setUnreadMessageCount(unread);
    return summary;
}

// A summary holding only the id and counts of 0.
YxMailConversationSummary emptySummaryOf(int64_t id)
{
    YxMailConversationSummary summary;
    summary.setId(id);
    summary.setMessageCount(0);
    summary.setUnreadMessageCount(0);
    return summary;
}

// Whether a later message stands for the run instead of the one so far: one delivered after
// it; a message without a time never does, but one replaces a first message without a time.
bool standsInstead(const YxMail& candidate, const YxMail& current, bool currentIsFirst)
{
    const YxDateTime time = candidate.getDeliveryTime(), now = current.getDeliveryTime();
    if (now.isNull())
        return currentIsFirst;
    return !time.isNull() && time.getMillisValue() > now.getMillisValue();
}

}  // namespace

YxResult YxMailGetConversationMessageList(YxClientService* service, YxSyncItemIdentifierList& ids,
                                          YxSyncItemIdentifierList& outFolders, const YxSyncItemIdentifierList& folders,
                                          int64_t conversationId, unsigned long sortKey, bool ascending)
{
    traceCall("YxMailGetConversationMessageList.");
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kFailed;
    YxObjectList accounts, outAccounts;
    if (yx::failed(accounts.addShort(static_cast<int16_t>(service->getAccount()->getAccountId()))))
        return yx::kOutOfMemory;
    const YxCondition inConversation[] = {
        {YxKeyPath(kConversationKey), YxComparisonOperator(Yx_COMPARE_EQUAL), YxLong(conversationId), Yx_LOGICAL_NONE}};
    return database->getItemList(ids, outFolders, outAccounts, accounts, folders, static_cast<uint32_t>(sortKey),
                                 ascending, nullptr, inConversation, 0, -1);
}

YxResult YxMailGetConversationList(YxClientService* service, YxObjectList& list,
                                   const YxSyncItemIdentifierList& folders, unsigned long sortKey, bool ascending)
{
    traceCall("YxMailGetConversationList.");
    YxIntArrayMap wanted;
    wanted.put(Yx_KEY_MAIL_CONVERSATION_ID, YxObject());
    YxObjectList summaries;
    const YxResult read =
        YxMailGetMessageSummaries(service, folders, wanted, summaries, nullptr, nullptr, sortKey, ascending, nullptr);
    std::set<int64_t> seen;
    for (uint32_t i = 0; i < summaries.getSize(); ++i) {
        const int64_t id = YxMail(summaries.getAt(i)).getConversationId();
        if (id != 0 && seen.insert(id).second && yx::failed(list.add(YxLong(id))))
            return yx::kOutOfMemory;
    }
    return read;
}

YxResult YxMailGetConversationSummary(YxClientService* service, YxMailConversationSummary& summary,
                                      const YxSyncItemIdentifierList& folders, int64_t conversationId)
{
    traceCall("YxMailGetConversationSummary.");
    const YxIntArrayMap wanted = summaryTemplate();
    auto* comparison = new YxObjectComparison(YxKeyPath(kConversationKey), YxLong(conversationId), Yx_COMPARE_EQUAL);
    std::unique_ptr<YxObjectTestCondition, ReleaseCondition> condition(
        comparison ? new YxObjectTestCondition(Yx_LOGICAL_AND, comparison) : nullptr);
    if (comparison)
        comparison->release();  // the condition holds it
    if (wanted.isNull() || !condition || condition->getExpressionCount() != 1 || !comparison->isComplete())
        return yx::kOutOfMemory;
    YxObjectList messages;
    const YxResult read = YxMailGetMessageSummaries(service, folders, wanted, messages, nullptr, nullptr, kDeliveryTime,
                                                    false, condition.get());
    if (yx::failed(read))
        return read;
    if (messages.isEmpty())
        return yx::kNotFound;
    int32_t unread = 0;
    for (uint32_t i = 0; i < messages.getSize(); ++i)
        unread += YxMail(messages.getAt(i)).getUnread();
    summary = summaryOf(conversationId, YxMail(messages.getAt(0)), static_cast<int32_t>(messages.getSize()), unread);
    return read;
}

YxResult YxMailGetConversationSummaries(YxClientService* service, YxObjectList& summaries,
                                        const YxSyncItemIdentifierList& folders, const YxObjectList& conversationIds)
{
    traceCall("YxMailGetConversationSummaries.");
    YxObjectList messages;
    const YxResult read = YxMailGetMessageSummaries(service, folders, summaryTemplate(), messages, nullptr, nullptr,
                                                    kConversationKey, false, nullptr);
    if (yx::failed(read))
        return read;
    YxObjectList result, times;  // times: the representatives' delivery times, newest first
    std::map<int64_t, uint32_t> given;
    for (uint32_t i = 0; i < conversationIds.getSize(); ++i) {
        const int64_t id = YxLong(conversationIds.getAt(i)).getValue();
        if (yx::failed(result.add(emptySummaryOf(id))))
            return yx::kOutOfMemory;
        given.emplace(id, i);
    }
    for (uint32_t start = 0; start < messages.getSize();) {
        const int64_t id = YxMail(messages.getAt(start)).getConversationId();
        uint32_t end = start, unread = 0, representative = start;
        for (; end < messages.getSize() && YxMail(messages.getAt(end)).getConversationId() == id; ++end) {
            const YxMail message(messages.getAt(end));
            unread += message.getUnread();
            if (end > start && standsInstead(message, YxMail(messages.getAt(representative)), representative == start))
                representative = end;
        }
        const YxMail chosen(messages.getAt(representative));
        const uint32_t count = end - start;
        start = end;
        uint32_t at = 0;
        if (!given.empty()) {
            const auto found = given.find(id);
            if (found == given.end())
                continue;
            at = found->second;
        } else {
            at = times.getSortedIndexFor(chosen.getDeliveryTime(), false);
            if (yx::failed(times.insertAt(at, chosen.getDeliveryTime())) ||
                yx::failed(result.insertAt(at, YxMailConversationSummary())))
                return yx::kOutOfMemory;
        }
        if (yx::failed(
                result.setAt(at, summaryOf(id, chosen, static_cast<int32_t>(count), static_cast<int32_t>(unread)))))
            return yx::kOutOfMemory;
    }
    summaries = result;
    return read;
}
