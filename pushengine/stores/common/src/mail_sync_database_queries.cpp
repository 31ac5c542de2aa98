// The queries a mailbox view asks of the mail sync database: lists of one or several folders
// and accounts, text search, senders, counts per sender and summaries, answered from the
// message store's index columns wherever they can be.
#include <algorithm>
#include <vector>

#include "mail_sync_database_helpers.h"
#include "yx/platform/common_client_keyword_index.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/stores/simple_db.h"

using namespace yx::stores::mail;

namespace {

const YxKeyPath kParentPath(static_cast<uint32_t>(Yx_KEY_MAIL_PARENT_FOLDER_ID));
const YxKeyPath kAccountPath(static_cast<uint32_t>(Yx_KEY_MAIL_ACCOUNT_ID));
const YxKeyPath kSenderAddressPath(Yx_KEY_MAIL_SENDER, Yx_KEY_MAIL_ADDRESS, YxKeyPath::kEnd);
const YxKeyPath kSenderNamePath(Yx_KEY_MAIL_SENDER, Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME, YxKeyPath::kEnd);

// Owns one reference of a tree node.
struct Node {
    explicit Node(YxObjectTestExpression* e = nullptr) : expression(e) {}
    ~Node()
    {
        if (expression)
            expression->release();
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    YxObjectTestExpression* expression;
};

// Adds a comparison of the path with the value to the node; false when memory ran out.
bool addComparison(YxObjectTestCondition& node, const YxKeyPath& path, const YxObject& value, uint8_t op)
{
    const Node leaf(new YxObjectComparison(path, value, op));
    auto* comparison = static_cast<YxObjectComparison*>(leaf.expression);
    return comparison && comparison->isComplete() && yx::succeeded(node.addExpression(comparison));
}

bool hasPath(const YxKeyPathList& paths, const YxKeyPath& path)
{
    for (int32_t i = 0; i < paths.getCount(); ++i)
        if (*paths.getAt(i) == path)
            return true;
    return false;
}

}  // namespace

// AND of the account OR-group, the folder OR-group and the caller's condition; null when
// memory ran out.
YxObjectTestCondition* YxCommonClientMailSyncDatabase::scopeCondition(const YxObjectList& accounts,
                                                                      const IdList& inFolders,
                                                                      YxObjectTestExpression* condition)
{
    auto* all = new YxObjectTestCondition(Yx_LOGICAL_AND);
    if (!all)
        return nullptr;
    bool built = true;
    if (accounts.getSize() > 0) {
        const Node group(new YxObjectTestCondition(Yx_LOGICAL_OR));
        auto* any = static_cast<YxObjectTestCondition*>(group.expression);
        built = any && yx::succeeded(all->addExpression(any));
        for (uint32_t i = 0; built && i < accounts.getSize(); ++i)
            built = addComparison(*any, kAccountPath, YxInteger(accounts.getShortAt(i, 0)), Yx_COMPARE_EQUAL);
    }
    if (built && inFolders.size() > 0) {
        const Node group(new YxObjectTestCondition(Yx_LOGICAL_OR));
        auto* any = static_cast<YxObjectTestCondition*>(group.expression);
        built = any && yx::succeeded(all->addExpression(any));
        for (int32_t i = 0; built && i < inFolders.size(); ++i)
            built = addComparison(*any, kParentPath, YxLong(recordIdOf(inFolders.get(i))), Yx_COMPARE_EQUAL);
    }
    if (built && condition)
        built = yx::succeeded(all->addExpression(condition)) && all->getExpressionCount() > 0;
    if (!built) {
        all->release();
        return nullptr;
    }
    return all;
}

YxResult YxCommonClientMailSyncDatabase::getIndexedItemData(const YxObjectList& accounts, const IdList& inFolders,
                                                            const YxKeyPathList& fields, YxObjectList& values,
                                                            IdList* ids, IdList* outFolders, YxObjectList* outAccounts,
                                                            const YxKeyPath& sortPath, bool ascending,
                                                            YxObjectTestExpression* condition, int32_t start,
                                                            int32_t count)
{
    if (fields.getCount() == 0 && !ids)
        return yx::kInvalidParameter;
    if (!messages_)
        return yx::kInvalidState;
    const Node tree(scopeCondition(accounts, inFolders, condition));
    if (!tree.expression)
        return yx::kOutOfMemory;
    YxKeyPathList asked(fields);
    const bool addedParent = outFolders && !hasPath(asked, kParentPath);
    const bool addedAccount = outAccounts && !hasPath(asked, kAccountPath);
    if ((addedParent && yx::failed(asked.add(kParentPath))) || (addedAccount && yx::failed(asked.add(kAccountPath))))
        return yx::kOutOfMemory;
    YxObjectList rows, rowIds;
    const YxResult queried =
        messages_->query(asked, rows, ids ? &rowIds : nullptr, sortPath, ascending, false, tree.expression);
    if (yx::failed(queried))
        return queried;
    const uint32_t total = rows.getSize();
    const uint32_t from = count == -1 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(std::max(start, 0)), total);
    const uint32_t to = count == -1 ? total : std::min<uint64_t>(uint64_t{from} + static_cast<uint32_t>(count), total);
    for (uint32_t i = from; i < to; ++i) {
        YxIntArrayMap row(rows.getAt(i));
        if (ids && !appendMade(*ids, createItemIdentifier(rowIds.getLongAt(i, 0))))
            return yx::kOutOfMemory;
        if (outFolders) {
            if (!appendMade(*outFolders, createFolderIdentifier(row.getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, 0))))
                return yx::kOutOfMemory;
            if (addedParent)
                row.remove(Yx_KEY_MAIL_PARENT_FOLDER_ID);
        }
        if (outAccounts) {
            if (yx::failed(outAccounts->addShort(static_cast<int16_t>(row.getInt(Yx_KEY_MAIL_ACCOUNT_ID, 0)))))
                return yx::kOutOfMemory;
            if (addedAccount)
                row.remove(Yx_KEY_MAIL_ACCOUNT_ID);
        }
        if (yx::failed(values.add(row)))
            return yx::kOutOfMemory;
    }
    return yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::getItemList(IdList& ids, IdList& outFolders, YxObjectList& outAccounts,
                                                     const YxObjectList& accounts, const IdList& inFolders,
                                                     uint32_t sortKey, bool ascending, YxObjectList*,
                                                     const YxCondition* chain, int32_t start, int32_t limit)
{
    const Node tree(chain ? YxObjectTestCondition::createFromYxConditionSet(chain) : nullptr);
    if (chain && !tree.expression)
        return yx::kOutOfMemory;
    YxObjectList scratch;
    const YxKeyPath sortPath = sortKey ? YxKeyPath(sortKey) : YxKeyPath();
    return getIndexedItemData(accounts, inFolders, YxKeyPathList(), scratch, &ids, &outFolders, &outAccounts, sortPath,
                              ascending, tree.expression, start, limit);
}

YxResult YxCommonClientMailSyncDatabase::getItemList(uint8_t account, const IdList& inFolders, IdList& ids,
                                                     IdList& outFolders, YxObjectList& outAccounts,
                                                     const YxKeyPath& sortPath, bool ascending,
                                                     YxObjectTestCondition* condition)
{
    YxObjectList accounts;
    if (account != 0 && yx::failed(accounts.addShort(account)))
        return yx::kOutOfMemory;
    YxObjectList scratch;
    return getIndexedItemData(accounts, inFolders, YxKeyPathList(), scratch, &ids, &outFolders, &outAccounts, sortPath,
                              ascending, condition, 0, -1);
}

YxResult YxCommonClientMailSyncDatabase::getItemList(uint8_t account, const IdList& inFolders, const YxString& text,
                                                     const YxKeyPathList& paths, IdList& ids, IdList& outFolders,
                                                     YxObjectList& outAccounts, const YxKeyPath& sortPath,
                                                     bool ascending, YxObjectTestCondition* condition)
{
    YxKeyPathList mapped;
    for (int32_t i = 0; i < paths.getCount(); ++i) {
        const YxKeyPath& path = *paths.getAt(i);
        YxResult added = yx::kOk;
        if (path == YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_SENDER))) {
            added = mapped.add(kSenderAddressPath);
            if (yx::succeeded(added))
                added = mapped.add(kSenderNamePath);
        } else if (path == YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_RECIPIENT_TO))) {
            added = mapped.add(YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_TO_SEARCH_TEXT)));
        } else if (path == YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_RECIPIENT_CC))) {
            added = mapped.add(YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_CC_SEARCH_TEXT)));
        } else if (path == YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_SUBJECT)) || path == kSenderAddressPath ||
                   path == kSenderNamePath) {
            added = mapped.add(path);
        } else {
            return yx::kInvalidParameter;
        }
        if (yx::failed(added))
            return yx::kOutOfMemory;
    }
    return YxCommonClientSyncDatabase::getItemList(account, inFolders, text, mapped, ids, outFolders, outAccounts,
                                                   sortPath, ascending, condition);
}

YxResult YxCommonClientMailSyncDatabase::getItemList(IdList& ids, YxObjectList& outAccounts, uint8_t account,
                                                     Folder* folder, uint32_t sortKey, YxObjectList*, bool ascending,
                                                     const YxCondition* chain, int32_t start, int32_t limit)
{
    if (!messages_)
        return yx::kInvalidState;
    YxCondition own[2] = {
        {kParentPath, YxComparisonOperator(Yx_COMPARE_EQUAL), YxLong(recordIdOf(folder)),
         account != 0 ? static_cast<uint8_t>(Yx_LOGICAL_AND) : static_cast<uint8_t>(Yx_LOGICAL_NONE)},
        {kAccountPath, YxComparisonOperator(Yx_COMPARE_EQUAL), YxLong(account), Yx_LOGICAL_NONE},
    };
    const bool filter = chain && account != 0;
    if (!chain && folder)
        chain = own;
    YxObjectList rowIds;
    const YxResult queried = messages_->query(rowIds, sortKey, ascending, chain);
    if (yx::failed(queried))
        return queried;
    YxIntArrayMap wanted;
    wanted.putLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, 0);
    wanted.putInt(Yx_KEY_MAIL_ACCOUNT_ID, 0);
    // The page: `start` matching messages passed over, then at most `limit` (all when negative).
    int32_t skipped = 0, taken = 0;
    for (uint32_t i = 0; i < rowIds.getSize() && (limit < 0 || taken < limit); ++i) {
        const int64_t id = rowIds.getLongAt(i, 0);
        YxIntArrayMap record;
        if (filter || account == 0) {
            record = YxIntArrayMap(messages_->getRecord(id, wanted));
            if (record.isNull())
                return yx::kFailed;
        }
        if (filter && (record.getLong(Yx_KEY_MAIL_PARENT_FOLDER_ID, -1) != recordIdOf(folder) ||
                       record.getInt(Yx_KEY_MAIL_ACCOUNT_ID, -1) != account))
            continue;
        if (skipped < start) {
            ++skipped;
            continue;
        }
        ++taken;
        if (!appendMade(ids, createItemIdentifier(id)))
            return yx::kOutOfMemory;
        if (account == 0 &&
            yx::failed(outAccounts.addShort(static_cast<int16_t>(record.getInt(Yx_KEY_MAIL_ACCOUNT_ID, 0)))))
            return yx::kOutOfMemory;
    }
    return yx::kOk;
}

YxClientSyncDatabase::IdList YxCommonClientMailSyncDatabase::getItemList(Folder* folder, uint32_t sortKey,
                                                                         bool ascending, const YxCondition* chain,
                                                                         int32_t start, int32_t limit)
{
    messages_ = mail_->getMessageDb();
    bool indexed = messages_ && messages_->hasIndex(YxKeyPath(sortKey));
    for (const YxCondition* c = chain; indexed && c; c = c->logicalOperator == Yx_LOGICAL_NONE ? nullptr : c + 1)
        indexed = c->path.getLength() > 0 && messages_->hasIndex(YxKeyPath(c->path.getAt(0)));
    if (!indexed)
        return YxCommonClientSyncDatabase::getItemList(folder, sortKey, ascending, chain, start, limit);
    IdList ids;
    YxObjectList accounts;
    if (yx::failed(getItemList(ids, accounts, accountId_, folder, sortKey, nullptr, ascending, chain, start, limit)))
        return IdList();
    return ids;
}

YxClientSyncDatabase::IdList YxCommonClientMailSyncDatabase::getItemList(Folder* folder, uint32_t sortKey,
                                                                         const YxString& text)
{
    if (!keywords_)
        return IdList();
    const KeywordSearchResult found = keywords_->findKeyword(text);
    // Sorted once, so that each of the folder's messages is looked up, not compared with all.
    std::vector<int64_t> hits;
    hits.reserve(static_cast<size_t>(found.size()));
    for (int32_t j = 0; j < found.size(); ++j)
        hits.push_back(found.getResult(j));
    std::sort(hits.begin(), hits.end());
    const IdList inFolder = getItemList(folder, sortKey, false, nullptr, 0, -1);
    IdList matching;
    for (int32_t i = 0; i < inFolder.size(); ++i)
        if (std::binary_search(hits.begin(), hits.end(), recordIdOf(inFolder.get(i))) && !matching.add(inFolder.get(i)))
            return IdList();
    return matching;
}

YxResult YxCommonClientMailSyncDatabase::getSenderList(const YxObjectList& accounts, const IdList& inFolders,
                                                       YxObjectList& senders)
{
    if (!messages_)
        return yx::kInvalidState;
    const Node tree(scopeCondition(accounts, inFolders, nullptr));
    YxKeyPathList fields;
    if (!tree.expression || yx::failed(fields.add(kSenderAddressPath)) || yx::failed(fields.add(kSenderNamePath)))
        return yx::kOutOfMemory;
    YxObjectList rows;
    const YxResult queried = messages_->query(fields, rows, nullptr, kSenderNamePath, true, true, tree.expression);
    if (yx::failed(queried))
        return queried;
    for (uint32_t i = 0; i < rows.getSize(); ++i)
        if (yx::failed(senders.add(YxIntArrayMap(rows.getAt(i)).get(Yx_KEY_MAIL_SENDER))))
            return yx::kOutOfMemory;
    return yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::getCountBySender(int32_t& total, int32_t& unread, const YxObjectList& accounts,
                                                          const IdList& inFolders, YxIntArrayMap sender)
{
    Node bySender;
    if (!sender.isNull()) {
        auto* both = new YxObjectTestCondition(Yx_LOGICAL_AND);
        bySender.expression = both;
        const YxMailAddress from(sender);
        if (!both || !addComparison(*both, kSenderAddressPath, from.getAddress(), Yx_COMPARE_EQUAL) ||
            !addComparison(*both, kSenderNamePath, from.getDisplayName(), Yx_COMPARE_EQUAL))
            return yx::kOutOfMemory;
    }
    YxKeyPathList fields;
    if (yx::failed(fields.add(YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_UNREAD)))))
        return yx::kOutOfMemory;
    YxObjectList rows;
    const YxResult read =
        getIndexedItemData(accounts, inFolders, fields, rows, nullptr, nullptr, nullptr,
                           YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_UNREAD)), false, bySender.expression, 0, -1);
    if (yx::failed(read))
        return read;
    total = static_cast<int32_t>(rows.getSize());
    unread = 0;
    for (uint32_t i = 0; i < rows.getSize(); ++i)
        unread += YxIntArrayMap(rows.getAt(i)).getBoolean(Yx_KEY_MAIL_UNREAD, false) ? 1 : 0;
    return yx::kOk;
}

YxResult YxCommonClientMailSyncDatabase::getItemSummaries(const IdList& inFolders, const YxIntArrayMap& templateMap,
                                                          YxObjectList& summaries, IdList* ids, IdList* outFolders,
                                                          const YxKeyPath& sortPath, bool ascending,
                                                          YxObjectTestCondition* condition)
{
    if (!messages_)
        return yx::kInvalidState;
    YxObjectList accounts;
    YxKeyPathList fields;
    if (yx::failed(accounts.addShort(accountId_)) || yx::failed(fields.add(templateMap)))
        return yx::kOutOfMemory;
    bool indexed = true;
    for (int32_t i = 0; indexed && i < fields.getCount(); ++i)
        indexed = messages_->hasIndex(*fields.getAt(i));
    if (indexed)
        return getIndexedItemData(accounts, inFolders, fields, summaries, ids, outFolders, nullptr, sortPath, ascending,
                                  condition, 0, -1);
    IdList localIds, localFolders;
    IdList& idsOut = ids ? *ids : localIds;
    IdList& foldersOut = outFolders ? *outFolders : localFolders;
    const int32_t before = idsOut.size();
    YxObjectList scratch;
    const YxResult listed = getIndexedItemData(accounts, inFolders, YxKeyPathList(), scratch, &idsOut, &foldersOut,
                                               nullptr, sortPath, ascending, condition, 0, -1);
    if (yx::failed(listed))
        return listed;
    const YxSyncItemData wanted(templateMap);
    for (int32_t i = before; i < idsOut.size(); ++i) {
        YxSyncItemData data;
        const YxResult read = getItem(static_cast<Folder*>(foldersOut.get(i)), idsOut.get(i), data, wanted);
        if (yx::failed(read))
            return read;
        if (yx::failed(summaries.add(data)))
            return yx::kOutOfMemory;
    }
    return yx::kOk;
}
