// The two HTTP lookups outside the relay protocol: the service directory (kind 34), which may
// move the engine to another relay and brand, and the ISP configuration (kind 33).
#include <memory>

#include "core_logs.h"
#include "decimal_text.h"
#include "yx/base/streams.h"
#include "yx/base/string_encoding.h"
#include "yx/base/url.h"
#include "yx/base/xml.h"
#include "yx/core/client_context.h"
#include "yx/core/device_information.h"
#include "yx/records/isp_lookup_records.h"
#include "yx/transport/transport.h"

namespace {

constexpr int32_t kProfileBrandKey = 5;
constexpr uint32_t kLookupTimeoutMillis = 60000;

YxError failure(int32_t code, YxResult result, const char16_t* description)
{
    return YxError(code, result, YxString(description));
}

// "?" or "&", then the name and the encoded value.
void appendQueryArg(YxString& url, const char16_t* name, const YxString& value)
{
    url.append(url.find(u'?') == yx::kNpos ? u'?' : u'&');
    url.append(name).append(u'=');
    url.append(YxUrl::encodeURL(value.isNull() ? YxString(u"") : value));
}

YxString textOf(const YxObject& value)
{
    if (value.isNull())
        return YxString(u"");
    return value.getType() == YX_TYPE_STRING ? YxString(value) : value.toString();
}

// The element's text; null when the element is missing or its text is.
YxString childText(const YxXMLElement* parent, const char16_t* name)
{
    const YxXMLElement* child = parent ? parent->getChild(name, false) : nullptr;
    return child ? child->getContent() : YxString(YxObject());
}

// The parser of a body whose root it holds; null root for no body or no document.
std::unique_ptr<YxXMLParser> parseBody(const YxString& body, YxNarrowString& bytes)
{
    if (body.isNull() || body.length() == 0)
        return nullptr;
    bytes = body.getNonUnicodeChars(YxStringEncoding::UTF8, nullptr);
    static YxUTF8StringEncoding utf8;
    auto in = std::make_unique<YxMemoryBufferInputStream>(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                          static_cast<uint32_t>(bytes.length()));
    auto parser = std::make_unique<YxXMLParser>(in.get(), &utf8, false, true, false);
    return parser->getRootElement() ? std::move(parser) : nullptr;
}

bool sameHostAndPort(const YxUrl& a, const YxUrl& b)
{
    const YxString hostA = a.getString(YxUrl::kHost), hostB = b.getString(YxUrl::kHost);
    return !hostA.isNull() && !hostB.isNull() && hostA.text().equalsIgnoreCase(hostB.text()) &&
           a.getShort(YxUrl::kPort, 0) == b.getShort(YxUrl::kPort, 0);
}

YxProvIspServerConfig serverOf(const YxXMLElement* element, bool outgoing)
{
    YxProvIspServerConfig server;
    const YxString host = childText(element, u"hostname");
    if (!host.isNull())
        server.setHostname(host);
    int64_t number = 0;
    if (parseDecimal(childText(element, u"port"), number) && number >= 0 && number <= 0xFFFF)
        server.setPort(static_cast<int16_t>(number));
    const YxString protocol = childText(element, u"protocol");
    if (!protocol.isNull())
        server.setProtocol(protocol);
    const YxString startTls = childText(element, u"start-tls");
    if (!startTls.isNull())
        server.setIsStartTLS(startTls.text() == YxWideString(u"1"));
    if (parseDecimal(childText(element, u"last-updated"), number) && number >= INT32_MIN && number <= INT32_MAX)
        server.setLastUpdateTime(YxDateTime(number));
    if (!outgoing)
        return server;
    const YxString auth = childText(element, u"smtp-auth");
    if (!auth.isNull())
        server.put(YxProvIspServerConfig::kSmtpAuth, YxBoolean(auth.text() == YxWideString(u"1")));
    server.putIfNotNull(YxProvIspServerConfig::kSmtpUsername, childText(element, u"auth-user"));
    server.putIfNotNull(YxProvIspServerConfig::kSmtpPassword, childText(element, u"auth-password"));
    return server;
}

// A log text of a lookup reply: the access key, passwords and the server's password masked.
// A reply may echo the key anywhere, not only as a query argument: the known key goes too.
YxString maskedReply(const YxString& text, const YxString& accessKey)
{
    YxString masked = YxClientContext::replaceSecureKeyWithStars(text);
    if (!accessKey.isNull() && accessKey.length() > 0)
        masked.replace(accessKey.c_str(), u"***");
    for (const char16_t* marker : {u"password=", u"<auth-password>"}) {
        const uint32_t at = masked.find(marker);
        if (at == yx::kNpos)
            continue;
        const uint32_t start = at + static_cast<uint32_t>(std::char_traits<char16_t>::length(marker));
        uint32_t end = masked.findOneOf(marker[0] == u'<' ? u"<" : u"&", start);
        if (end == yx::kNpos)
            end = masked.length();
        masked.deleteRange(start, end - start);
        masked.insert(u'*', start).insert(u'*', start).insert(u'*', start);
    }
    return masked;
}

}  // namespace

uint32_t YxClientContext::doGlobalServiceDirectoryLookup()
{
    return addLocalAsyncTask(Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP, YxObject(), 0, true);
}

uint32_t YxClientContext::lookupIspConfiguration(const YxString& email, const YxString& userName,
                                                 const YxString& password)
{
    return addLocalAsyncTask(Yx_TASK_LOOKUP_ISP_CONFIGURATION, YxLookupIspConfigTaskData(email, userName, password), 0,
                             true);
}

YxString YxClientContext::globalSettingText(int32_t key)
{
    YxObject value = getGlobalSettingValue(key, 0, nullptr, nullptr);
    if (value.isNull() && getCommonResources())
        value = getCommonResources()->getDefaultSettingValue(0, 0, YxLong(0, static_cast<uint32_t>(key)));
    return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(YxObject());
}

YxResult YxClientContext::sendLookupRequest(YxClientTask* task, YxString url, const YxString& configuredUrl)
{
    // The key opens the installation's own services only: a redirect elsewhere goes without it.
    if (sameHostAndPort(YxUrl(url.c_str()), YxUrl(configuredUrl.c_str())))
        appendQueryArg(url, u"secureKey", directoryAccessKey_);
    YxHTTPTransaction transaction = addNewHTTPTransaction(url, task->id);
    if (transaction.isNull())
        return yx::kOutOfMemory;
    return makeHTTPRequestPlat(transaction);
}

YxResult YxClientContext::processGSDLookupTask(YxClientTask* task)
{
    const YxObject request = task->getTaskRequestData();
    const YxString configured = globalSettingText(kSettingDirectoryUrl);
    YxString url =
        request.getType() == YX_TYPE_STRING && YxString(request).length() > 0 ? YxString(request) : configured;
    if (request.getType() != YX_TYPE_STRING)
        gsdRedirects_ = 0;
    if (url.isNull() || url.length() == 0) {
        if (YxLogger* log = sdapiLog())
            log->warning("failed to load gsd url - aborting");
        return yx::kUnsupported;
    }
    url = YxString(url.c_str(), static_cast<int32_t>(url.length()));  // ours to extend
    YxSimInfo sim;
    YxDeviceInformation* device = connectionManager_ ? connectionManager_->getDeviceInformation() : nullptr;
    if (device && device->getSimInfo(sim)) {
        appendQueryArg(url, u"mcc", sim.getMcc());
        appendQueryArg(url, u"mnc", sim.getMnc());
    }
    const YxIntArrayMap profile(config_ ? config_->getValue(Yx_CFG_DEV_PROF) : YxObject());
    if (profile.getType() == YX_TYPE_INT_ARRAY_MAP) {
        static constexpr struct {
            const char16_t* name;
            int32_t key;
        } kProfileArgs[] = {{u"imei", 104},  {u"imsi", 112},  {u"msisdn", 105},
                            {u"maker", 102}, {u"model", 103}, {u"version", 3}};
        for (const auto& arg : kProfileArgs)
            appendQueryArg(url, arg.name, textOf(profile.get(arg.key)));
    }
    if (YxLogger* log = sdapiLog())
        log->info("starting GSD lookup task. url=%ls", replaceSecureKeyWithStars(url).c_str());
    return sendLookupRequest(task, url, configured);
}

void YxClientContext::startIspLookup(YxClientTask* task)
{
    const YxString configured = globalSettingText(kSettingIspLookupUrl);
    if (configured.isNull() || configured.length() == 0) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), failure(100, yx::kUnsupported, u"Failed to load ils url"));
        return;
    }
    const YxLookupIspConfigTaskData request(task->getTaskRequestData());
    const YxString email = request.isNull() ? YxString(u"") : request.getEmail();
    const uint32_t at = email.isNull() ? yx::kNpos : email.find(u'@');
    const YxString domain = at == yx::kNpos ? email : email.substring(at + 1, email.length() - at - 1);
    YxString user = request.isNull() ? YxString(YxObject()) : request.getUserName();
    if (user.isNull() && at != yx::kNpos)
        user = email.substring(0, at);
    YxString url(configured.c_str(), static_cast<int32_t>(configured.length()));
    if (!domain.isNull())
        appendQueryArg(url, u"domain", domain);
    if (!user.isNull())
        appendQueryArg(url, u"username", user);
    if (YxLogger* log = sdapiLog())
        log->info("starting isp config lookup task. url=%ls", replaceSecureKeyWithStars(url).c_str());
    const YxString password = request.isNull() ? YxString(YxObject()) : request.getPassword();
    if (!password.isNull())
        appendQueryArg(url, u"password", password);
    const YxResult sent = sendLookupRequest(task, url, configured);
    if (yx::failed(sent)) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), failure(100, sent, u"Failed to send request"));
        return;
    }
    taskInProgress(task, kLookupTimeoutMillis, false);
}

void YxClientContext::startDirectoryLookup(YxClientTask* task)
{
    const YxResult sent = processGSDLookupTask(task);
    if (yx::failed(sent)) {
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), failure(100, sent, u"Failed to send GSD request"));
        return;
    }
    taskInProgress(task, kLookupTimeoutMillis, false);
}

YxHTTPResponse YxClientContext::takeLookupResponse(YxClientTask* task, const char* what, bool trace)
{
    const YxIntArrayMap data(task->getTaskResponseData());
    const YxHTTPTransaction transaction(data.getType() == YX_TYPE_INT_ARRAY_MAP ? data.get(0) : YxObject());
    task->setTaskResponseData(YxObject());
    if (transaction.getType() != YX_TYPE_INT_ARRAY_MAP)
        return YxHTTPResponse(YxObject());
    removeHTTPTransaction(transaction.getTransactionId());
    const YxHTTPResponse response = transaction.getResponse();
    if (YxLogger* log = sdapiLog()) {
        const YxString text =
            maskedReply(response.isNull() ? YxString(u"null") : response.toString(), directoryAccessKey_);
        if (trace)
            log->trace("%s completed. response = %ls", what, text.c_str());
        else
            log->info("%s completed. response = %ls", what, text.c_str());
    }
    return response;
}

void YxClientContext::processGSDLookupTaskResult(YxClientTask* task)
{
    const YxHTTPResponse response = takeLookupResponse(task, "Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP", false);
    YxError error = YxError::ok();
    if (response.isNull()) {
        error = failure(100, yx::kFailed, u"gsd lookup resulted in null response");
    } else if (response.getResponseStatusCode() == 302) {
        const YxString location = response.getHeader(YxString(u"Location")).getValue();
        if (location.isNull() || location.length() == 0) {
            error = failure(100, yx::kFailed, u"no location header in redirect response");
        } else if (++gsdRedirects_ > kMaxDirectoryRedirects) {
            error = failure(100, yx::kFailed, u"too many redirects");
        } else {
            if (YxLogger* log = sdapiLog())
                log->debug("got 302 redirect response from gsd server");
            task->setTaskRequestData(location);
            task->updateTaskState(Yx_TASK_STATE_PENDING);
            scheduleCallback(task, 0);
            return;
        }
    } else if (response.getResponseStatusCode() == 404) {
        error = YxError(6019, yx::kOk, YxString(u"There are no Druvan instances available for this user/device"));
    } else if (response.getResponseStatusCode() != 200) {
        error = YxError::create(101, yx::kFailed, u"request failed. err=%d", response.getResponseStatusCode());
    } else {
        error = applyDirectoryReply(response.getMessageBody());
    }
    if (YxLogger* log = sdapiLog())
        log->info("processGSDLookupTaskResult returning %ls", error.toString().c_str());
    if (!error.isNull() && error.getCode() != 0)
        task->setError(error);
    taskFinished(task, true);
}

YxError YxClientContext::applyDirectoryReply(const YxString& body)
{
    YxNarrowString bytes;
    const std::unique_ptr<YxXMLParser> parsed = parseBody(body, bytes);
    const YxXMLElement* root = parsed ? parsed->getRootElement() : nullptr;
    if (!root || !root->getName().text().equalsIgnoreCase(YxWideString(u"gsd-response")))
        return failure(100, yx::kFailed, u"failed to process response");
    const YxString currentHost = getRelayHost();
    const uint16_t currentPort = getRelayPort();
    const YxString hostText = childText(root, u"relayHost");
    const YxString portText = childText(root, u"relayPort");
    int64_t port = currentPort;
    // A port outside 16 bits names no relay: cut to 16 bits, 65,536 would be port 0.
    if (!portText.isNull() && (!parseDecimal(portText, port) || port < 1 || port > 0xFFFF))
        return failure(100, yx::kFailed, u"failed to process response");
    const YxString host = !hostText.isNull() && hostText.length() > 0 ? hostText : currentHost;
    const bool hostChanged =
        !host.isNull() && (currentHost.isNull() || !host.text().equalsIgnoreCase(currentHost.text()));
    if (hostChanged)
        leaveRelayForAnother();
    if (hostChanged || port != currentPort)
        setRelayHostAndPort(host, static_cast<uint16_t>(port));
    const YxString brand = childText(root, u"brandId");
    YxIntArrayMap profile(config_ ? config_->getValue(Yx_CFG_DEV_PROF) : YxObject());
    if (!brand.isNull() && brand.length() > 0 && profile.getType() == YX_TYPE_INT_ARRAY_MAP) {
        const YxObject stored = profile.get(kProfileBrandKey);
        if (stored.getType() != YX_TYPE_STRING || YxString(stored).text() != brand.text()) {
            YxIntArrayMap changed(profile.clone());
            changed.put(kProfileBrandKey, brand);
            config_->setValue(Yx_CFG_DEV_PROF, changed);
            setProfileUpdatePending(true, 0);
            config_->commit();
        }
    }
    return YxError::ok();
}

void YxClientContext::leaveRelayForAnother()
{
    if (connectionManager_)
        connectionManager_->terminateConnection(kReasonRelayMoved);
    if (transportManager_) {
        YxTransportSettings* settings = transportManager_->getTransportSettings();
        if (settings && transportManager_->getProvisioningHandler())
            settings->setRelayInfo(nullptr, nullptr);
        if (settings)
            settings->resetKeys();
    }
    if (config_) {
        config_->setValue(Yx_CFG_BRAND_UPDATE_REQUIRED, YxBoolean(true));
        config_->commit();
    }
}

void YxClientContext::processLookupIspConfigurationTaskResult(YxClientTask* task)
{
    const YxHTTPResponse response = takeLookupResponse(task, "Yx_TASK_LOOKUP_ISP_CONFIGURATION", true);
    if (response.isNull()) {
        task->setError(failure(100, yx::kFailed, u"isp lookup resulted in null response"));
        return;
    }
    if (response.getResponseStatusCode() != 200) {
        task->setError(YxError::create(101, yx::kFailed, u"request failed. err=%d", response.getResponseStatusCode()));
        return;
    }
    YxNarrowString bytes;
    const std::unique_ptr<YxXMLParser> parsed = parseBody(response.getMessageBody(), bytes);
    const YxXMLElement* root = parsed ? parsed->getRootElement() : nullptr;
    const YxString status = childText(root, u"status");
    if (!root || status.isNull()) {
        task->setError(failure(100, yx::kFailed, u"failed to process response"));
    } else if (status.text().equalsIgnoreCase(YxWideString(u"success"))) {
        YxIntArrayMap result;
        result.putIfNotNull(YxIspLookupResult::kDomain, childText(root, u"domain"));
        if (const YxXMLElement* in = root->getChild(u"incoming", false))
            result.put(YxIspLookupResult::kIncoming, serverOf(in, false));
        if (const YxXMLElement* out = root->getChild(u"outgoing", false))
            result.put(YxIspLookupResult::kOutgoing, serverOf(out, true));
        task->setTaskResponseData(result);
    } else if (status.text().equalsIgnoreCase(YxWideString(u"unsuccessful"))) {
        task->setError(failure(6016, yx::kNotFound, u"isp configuration could not be found or verified"));
    } else {
        task->setError(failure(108, yx::kFailed, u"the server is busy or unavailable - please try again later"));
    }
}

void YxClientContext::lookupFailed(YxClientTask* task)
{
    if (YxLogger* log = sdapiLog())
        log->warning(task->type == Yx_TASK_GLOBAL_SERVICE_DIRECTORY_LOOKUP ? "gsd lookup task failed"
                                                                           : "isp config lookup task failed");
    cancelHTTPTransactionsForTask(task->id);
    task->setTaskResponseData(YxObject());
}

YxString YxClientContext::getRelayHost()
{
    const YxString host = connectionManager_ ? connectionManager_->getConnectionHost() : YxString(YxObject());
    return host.isNull() || host.length() == 0 ? YxString(YxObject()) : host;
}

uint16_t YxClientContext::getRelayPort() { return connectionManager_ ? connectionManager_->getConnectionPort() : 0; }

void YxClientContext::setRelayHostAndPort(const YxString& host, uint16_t port)
{
    if (connectionManager_)
        connectionManager_->setConnectionInfo(host, port);
}
