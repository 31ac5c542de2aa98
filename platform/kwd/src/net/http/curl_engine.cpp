#include "curl_engine.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "runtime/event_loop.h"
#include "trust_stores.h"

namespace Kwd::Net::Http::Internal {

class CookieJar {
public:
    CookieJar() : share_(curl_share_init()) { curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE); }
    ~CookieJar() { curl_share_cleanup(share_); }
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;
    CURLSH* Handle() const { return share_; }

private:
    CURLSH* share_;
};

std::shared_ptr<CookieJar> NewCookieJar()
{
    CurlEngine::Instance();  // libcurl is set up before its first handle
    return std::make_shared<CookieJar>();
}

namespace {

class Delivery;

// The body bytes a transfer has posted to its owner's loop and the owner has not yet taken. A
// piece that comes while the last delivery still waits on the loop, and holds less than
// kJoinBytes, joins it: a delivery costs a few hundred bytes of its own, so that pieces of a
// byte would otherwise cost far more than their bytes, while pieces of libcurl's usual size
// reach the owner as they came. The engine's thread adds and pauses; the owner's takes and,
// at the low mark, wakes it.
struct Backlog {
    std::mutex mutex;
    std::size_t bytes = 0;
    Delivery* open = nullptr;  // the last delivery, while it waits on the loop
    bool paused = false;
    std::function<void()> resume;  // asks the engine's thread to read the transfer again
};

constexpr std::size_t kJoinBytes = CURL_MAX_WRITE_SIZE;

// Body bytes on their way to the owner: taken when the loop runs the delivery, let go when the
// loop drops it unrun; either way they leave the backlog.
class Delivery {
public:
    Delivery(std::shared_ptr<Backlog> backlog, std::string bytes)
        : backlog_(std::move(backlog)), bytes_(std::move(bytes))
    {}
    ~Delivery() { Take(); }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

    // With the backlog's lock held.
    bool Joins(const char* data, std::size_t length)
    {
        if (bytes_.size() >= kJoinBytes) {
            return false;
        }
        bytes_.append(data, length);
        return true;
    }

    // Once; empty after.
    std::string Take()
    {
        std::string bytes;
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(backlog_->mutex);
            if (backlog_->open == this) {
                backlog_->open = nullptr;
            }
            bytes.swap(bytes_);
            backlog_->bytes -= bytes.size();
            wake = backlog_->paused && backlog_->bytes <= kBacklogBytes / 2;
            backlog_->paused = backlog_->paused && !wake;
        }
        if (wake) {
            backlog_->resume();
        }
        return bytes;
    }

private:
    std::shared_ptr<Backlog> backlog_;
    std::string bytes_;
};

// One running transfer; only the engine's thread touches it.
struct Transfer {
    ~Transfer()
    {
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }

    std::uint64_t id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::weak_ptr<Kwd::Internal::EventLoop> owner;
    std::weak_ptr<TransferSink> sink;
    std::shared_ptr<CookieJar> cookies;
    TransferHeader header;
    bool headerSent = false;
    bool lengthBeyondReach = false;  // the header promises more bytes than libcurl counts
    bool tooLarge = false;           // the header or the body passed its bound
    std::uint64_t maxBodyBytes = 0;
    std::uint64_t bodyBytes = 0;
    std::shared_ptr<Backlog> backlog = std::make_shared<Backlog>();
    std::string serverCertificate;  // PEM, kept while the handshake verifies it
    TrustStores* trustStores = nullptr;
    std::optional<std::string> deviceTrustedPem;  // certificates trusted besides the host's
};

void Report(const Transfer& transfer, std::function<void(TransferSink&)> report)
{
    if (auto loop = transfer.owner.lock()) {
        loop->Post([sink = transfer.sink, report = std::move(report)] {
            if (auto alive = sink.lock()) {
                report(*alive);
            }
        });
    }
}

void SendHeader(Transfer& transfer)
{
    if (!transfer.headerSent) {
        transfer.headerSent = true;
        Report(transfer, [header = transfer.header](TransferSink& sink) { sink.OnTransferHeader(header); });
    }
}

// "HTTP/1.1 206 Partial Content" starts a header block; a 1xx block is followed by another.
void ReadStatusLine(const std::string& line, TransferHeader& header)
{
    std::size_t space = line.find(' ');
    header.status = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
    std::size_t text = space == std::string::npos ? std::string::npos : line.find(' ', space + 1);
    header.statusText = text == std::string::npos ? std::string() : line.substr(text + 1);
    while (!header.statusText.empty() && (header.statusText.back() == '\r' || header.statusText.back() == '\n')) {
        header.statusText.pop_back();
    }
}

// libcurl takes a Content-Length past 63 bits for none and reads to the close, where it
// reports the body whole; no body that long ever arrives whole.
bool PromisesBeyondReach(const std::string& line)
{
    static const std::string kName = "content-length:";
    if (line.size() < kName.size() || strncasecmp(line.c_str(), kName.c_str(), kName.size()) != 0) {
        return false;
    }
    std::size_t first = std::min(line.find_first_not_of(" \t", kName.size()), line.size());
    std::size_t end = line.find_first_not_of("0123456789", first);
    std::string digits = line.substr(first, end == std::string::npos ? std::string::npos : end - first);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    static const std::string kLargest = std::to_string(std::numeric_limits<std::int64_t>::max());
    return digits.size() > kLargest.size() || (digits.size() == kLargest.size() && digits > kLargest);
}

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        transfer.header = TransferHeader();
        transfer.lengthBeyondReach = false;
        ReadStatusLine(line, transfer.header);
    }
    transfer.lengthBeyondReach = transfer.lengthBeyondReach || PromisesBeyondReach(line);
    if (transfer.header.raw.size() + line.size() > kLargestHeaderBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.header.raw += line;
    if ((line == "\r\n" || line == "\n") && transfer.header.status >= 200) {
        SendHeader(transfer);
    }
    return size * count;
}

std::size_t OnBodyBytes(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t length = size * count;
    if (transfer.maxBodyBytes != 0 && length > transfer.maxBodyBytes - transfer.bodyBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    SendHeader(transfer);
    Backlog& backlog = *transfer.backlog;
    std::shared_ptr<Delivery> delivery;
    {
        std::lock_guard<std::mutex> lock(backlog.mutex);
        if (backlog.bytes >= kBacklogBytes) {
            // libcurl keeps the refused chunk and hands it over again once resumed.
            backlog.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        backlog.bytes += length;
        if (backlog.open == nullptr || !backlog.open->Joins(data, length)) {
            delivery = std::make_shared<Delivery>(transfer.backlog, std::string(data, length));
            backlog.open = delivery.get();
        }
    }
    transfer.bodyBytes += length;
    if (delivery) {
        Report(transfer, [delivery](TransferSink& sink) { sink.OnTransferBody(delivery->Take()); });
    }
    return length;
}

result ReasonOf(CURLcode code)
{
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return Kwd::E_DNS;
        case CURLE_COULDNT_CONNECT: return Kwd::E_CONNECTION_FAILED;
        default: return Kwd::E_NETWORK_FAILED;
    }
}

std::string Pem(X509* certificate)
{
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(out, certificate);
    char* text = nullptr;
    long length = BIO_get_mem_data(out, &text);
    std::string pem(text, static_cast<std::size_t>(length));
    BIO_free(out);
    return pem;
}

int TransferIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// Keeps the server's own certificate, for the app to see when it does not verify; the
// verdict stays the library's, as the trust store reads revocation lists.
int KeepServerCertificate(int verified, X509_STORE_CTX* store)
{
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* transfer = static_cast<Transfer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), TransferIndex()));
    if (transfer != nullptr && X509_STORE_CTX_get_error_depth(store) == 0) {
        transfer->serverCertificate = Pem(X509_STORE_CTX_get_current_cert(store));
    }
    return RevocationVerdict(verified, store);
}

CURLcode WatchHandshake(CURL*, void* context, void* user)
{
    auto* tls = static_cast<SSL_CTX*>(context);
    auto* transfer = static_cast<Transfer*>(user);
    TrustStore trust = transfer->trustStores->For(transfer->deviceTrustedPem);
    if (trust == nullptr) {
        return CURLE_SSL_CACERT_BADFILE;
    }
    UseTrustStore(tls, trust);
    SSL_CTX_set_ex_data(tls, TransferIndex(), user);
    SSL_CTX_set_verify(tls, SSL_CTX_get_verify_mode(tls), KeepServerCertificate);
    return CURLE_OK;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

struct CurlEngine::Impl {
    Impl() : multi(curl_multi_init()), pid(getpid()) {}

    void Run();
    void Add(std::uint64_t id, const TransferRequest& request, std::weak_ptr<Kwd::Internal::EventLoop> owner,
             std::weak_ptr<TransferSink> sink);
    void Remove(std::uint64_t id);
    void Resume(std::uint64_t id);
    void Finish(CURL* easy, CURLcode code);
    void Command(std::function<void()> command);
    void ReadHostBundle(CURL* easy);

    CURLM* multi;
    pid_t pid;
    std::weak_ptr<Impl> self;
    std::unique_ptr<std::thread> thread;
    std::mutex mutex;
    std::vector<std::function<void()>> commands;
    bool stopping = false;
    std::atomic<std::uint64_t> nextId{1};
    // The engine thread's own.
    TrustStores trustStores;  // outlives the transfers, which point at it
    std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;
    bool hostBundleRead = false;
};

void CurlEngine::Impl::Command(std::function<void()> command)
{
    // The wake-up under the lock: once stopping is set, the multi handle may be gone.
    std::lock_guard<std::mutex> lock(mutex);
    if (!stopping) {
        commands.push_back(std::move(command));
        curl_multi_wakeup(multi);
    }
}

void CurlEngine::Impl::ReadHostBundle(CURL* easy)
{
    if (!hostBundleRead) {
        hostBundleRead = true;
        char* path = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &path) == CURLE_OK && path != nullptr) {
            trustStores.SetHostBundle(ReadFile(path));
        }
    }
}

void CurlEngine::Impl::Add(std::uint64_t id, const TransferRequest& request,
                           std::weak_ptr<Kwd::Internal::EventLoop> owner, std::weak_ptr<TransferSink> sink)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->maxBodyBytes = request.maxBodyBytes;
    // A chunk may outlive the engine on a loop that goes late: it then wakes nothing.
    transfer->backlog->resume = [engine = std::weak_ptr<Impl>(self), id] {
        if (auto impl = engine.lock()) {
            Impl* raw = impl.get();
            raw->Command([raw, id] { raw->Resume(id); });
        }
    };
    transfer->easy = curl_easy_init();
    transfer->owner = std::move(owner);
    transfer->sink = std::move(sink);
    transfer->cookies = request.cookies;
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Server answers steer nothing but http and https, and redirections go to the app.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A transaction goes out once. libcurl sends a request again, unasked, when a connection
    // it reused closes before any answer, and a server may have acted on the first (a
    // purchase, say): each transfer has a connection of its own.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBodyBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (request.maxBodyBytes != 0) {
        // A length the header announces is refused before its body comes.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
    }
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, WatchHandshake);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, transfer.get());
    for (const std::string& line : request.headerLines) {
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    // The body goes at once, without waiting for a "100 Continue"; and the request carries
    // the fields the app gave, not libcurl's own "Accept: */*".
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    bool appAccepts = std::any_of(request.headerLines.begin(), request.headerLines.end(), [](const std::string& line) {
        return line.size() >= 7 && strncasecmp(line.c_str(), "accept:", 7) == 0;
    });
    if (!appAccepts) {
        transfer->headers = curl_slist_append(transfer->headers, "Accept:");
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    if (request.post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.data());
    }
    if (!request.proxy.empty()) {
        curl_easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
        // The proxy's answer to the tunnel is not the server's header.
        curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    }
    if (request.cookies) {
        curl_easy_setopt(easy, CURLOPT_SHARE, request.cookies->Handle());
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    }
    // The handshake gets its certificates from the engine's stores (`WatchHandshake`), not
    // from libcurl's bundle files. libcurl then sees every transfer to a server trust alike,
    // and would resume a TLS session that another device's certificates verified, without
    // verifying again: no session is kept.
    ReadHostBundle(easy);
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    transfer->trustStores = &trustStores;
    transfer->deviceTrustedPem = request.extraTrustedPem;
    curl_multi_add_handle(multi, easy);
    transfers[id] = std::move(transfer);
}

void CurlEngine::Impl::Remove(std::uint64_t id)
{
    auto it = transfers.find(id);
    if (it != transfers.end()) {
        curl_multi_remove_handle(multi, it->second->easy);
        transfers.erase(it);
    }
}

void CurlEngine::Impl::Resume(std::uint64_t id)
{
    auto it = transfers.find(id);
    if (it != transfers.end()) {
        curl_easy_pause(it->second->easy, CURLPAUSE_CONT);
    }
}

void CurlEngine::Impl::Finish(CURL* easy, CURLcode code)
{
    Transfer* transfer = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &transfer);
    if (code == CURLE_OK && transfer->lengthBeyondReach) {
        code = CURLE_PARTIAL_FILE;
    }
    if (code == CURLE_OK) {
        SendHeader(*transfer);
        Report(*transfer, [](TransferSink& sink) { sink.OnTransferEnd(TransferEnd::Completed, E_SUCCESS, {}); });
    } else if (transfer->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        Report(*transfer, [](TransferSink& sink) { sink.OnTransferEnd(TransferEnd::Failed, Kwd::E_MAX_EXCEEDED, {}); });
    } else if (code == CURLE_PEER_FAILED_VERIFICATION) {
        Report(*transfer, [certificate = transfer->serverCertificate](TransferSink& sink) {
            sink.OnTransferEnd(TransferEnd::CertificateRejected, Kwd::E_INVALID_CERTIFICATE, certificate);
        });
    } else {
        Report(*transfer,
               [reason = ReasonOf(code)](TransferSink& sink) { sink.OnTransferEnd(TransferEnd::Failed, reason, {}); });
    }
    Remove(transfer->id);
}

void CurlEngine::Impl::Run()
{
    for (;;) {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) {
                break;
            }
            work.swap(commands);
        }
        for (auto& command : work) {
            command();
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                CURL* easy = message->easy_handle;
                CURLcode code = message->data.result;
                Finish(easy, code);
            }
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    while (!transfers.empty()) {
        Remove(transfers.begin()->first);
    }
}

CurlEngine::CurlEngine()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_ = std::make_shared<Impl>();
    impl_->self = impl_;
    impl_->thread = std::make_unique<std::thread>([this] { impl_->Run(); });
}

CurlEngine::~CurlEngine()
{
    if (impl_->pid != getpid()) {
        // A forked child has the engine's memory but not its thread or its transfers.
        impl_->thread.release();
        new std::shared_ptr<Impl>(std::move(impl_));  // never freed: its thread is not here
        return;
    }
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi);
    impl_->thread->join();
    curl_multi_cleanup(impl_->multi);
    curl_global_cleanup();
}

CurlEngine& CurlEngine::Instance()
{
    static CurlEngine engine;
    return engine;
}

std::uint64_t CurlEngine::Start(TransferRequest request, std::weak_ptr<Kwd::Internal::EventLoop> owner,
                                std::weak_ptr<TransferSink> sink)
{
    std::uint64_t id = impl_->nextId++;
    Impl* impl = impl_.get();
    impl->Command([impl, id, request = std::move(request), owner = std::move(owner), sink = std::move(sink)] {
        impl->Add(id, request, owner, sink);
    });
    return id;
}

void CurlEngine::Cancel(std::uint64_t id)
{
    Impl* impl = impl_.get();
    impl->Command([impl, id] { impl->Remove(id); });
}

}  // namespace Kwd::Net::Http::Internal
