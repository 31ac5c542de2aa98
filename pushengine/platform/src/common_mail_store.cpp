#include "yx/platform/common_mail_store.h"

#include <iterator>

#include "yx/base/logger.h"
#include "yx/core/client_context.h"
#include "yx/platform/common_client_keyword_index.h"
#include "yx/platform/common_client_mail_conversation_manager.h"
#include "yx/platform/common_platform_context.h"
#include "yx/stores/simple_db.h"
#include "yx/stores/simple_db_field_cache.h"

namespace {

YxLogger* mailLog() { return YxLogger::getLogger("sdapi.mail"); }

void logFailure(const char* format, YxResult result)
{
    if (YxLogger* log = mailLog())
        log->error(format, static_cast<int>(result));
}

}  // namespace

YxCommonClientMailStore::YxCommonClientMailStore(YxCommonClientPlatformContext* context, bool keywordIndex,
                                                 bool conversations)
    : context_(context), keywordIndex_(keywordIndex), conversations_(conversations)
{}

YxCommonClientMailStore::~YxCommonClientMailStore()
{
    delete conversationDb_;
    delete keywordDb_;
    delete folderDb_;
    delete messageDb_;
}

YxString YxCommonClientMailStore::databasePath(const char16_t* name) const
{
    return context_->getServiceDataFilePath(0, YxClientContext::kMailService, YxString(name));
}

YxResult YxCommonClientMailStore::initialize()
{
    const YxString messagePath = databasePath(u"maildb");
    const YxString folderPath = databasePath(u"folderdb");
    const YxString keywordPath = databasePath(u"keyworddb");

    YxResult r = YxSimpleDb::open(messagePath, true, kMessageDbBase, &messageDb_);
    if (yx::failed(r))
        logFailure("failed to open message db (%d)", r);
    r = YxSimpleDb::open(folderPath, true, kFolderDbBase, &folderDb_);
    if (yx::failed(r))
        logFailure("failed to open folder db (%d)", r);
    if (keywordIndex_) {
        r = YxCommonClientKeywordIndex::open(keywordPath, true, &keywordDb_);
        if (yx::failed(r))
            logFailure("failed to open keyword db (%d)", r);
    }
    if (conversations_) {
        // Beside the messages, in the file their database made.
        r = YxCommonClientMailConversationManager::open(messagePath, false, &conversationDb_);
        if (yx::failed(r))
            logFailure("failed to open conversation db (%d)", r);
    }
    if (messageDb_)
        cacheMessageFields();
    return yx::kOk;
}

void YxCommonClientMailStore::cacheMessageFields()
{
    // Kept beside each message too, so that a list view reads them without the message.
    if (!messageDb_->addSummaryFields(kCachedMessageFields, static_cast<int32_t>(std::size(kCachedMessageFields))))
        logFailure("the message store keeps no summary (%d)", yx::kFailed);
    messageDb_->getFieldCache().setLimit(kCachedMessageLimit);
}
