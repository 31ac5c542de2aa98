#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kwd/result.h"

namespace Kwd::Internal {
class EventLoop;
}

// The platform's one HTTP thread: a libcurl multi handle that runs every transfer of the
// process and posts what each one receives to the loop of its owner.
namespace Kwd::Net::Http::Internal {

struct TransferHeader {
    int status = 0;
    std::string statusText;
    std::string raw;  // as the server sent it, status line included
};

enum class TransferEnd { Completed, Failed, CertificateRejected };

// The owner's side of a transfer. Reports come on the owner's loop, in order: the header,
// body chunks, the end; nothing after the end, and nothing once the sink is gone. A small
// piece that comes while the last chunk waits on the owner's loop joins it. The engine stops
// reading a transfer while kBacklogBytes of its body wait on the owner's loop and goes on once
// the owner has taken half of them, so a slow owner never loses a byte and never holds much
// more than that, whatever the size of the pieces. A header past kLargestHeaderBytes, or a body past the request's
// maxBodyBytes, ends the transfer as failed with E_MAX_EXCEEDED.
class TransferSink {
public:
    virtual ~TransferSink() = default;
    virtual void OnTransferHeader(const TransferHeader& header) = 0;
    virtual void OnTransferBody(const std::string& bytes) = 0;
    // `reason` for a failure; `certificate` (PEM) for a rejected one.
    virtual void OnTransferEnd(TransferEnd end, result reason, const std::string& certificate) = 0;
};

// The cookies one session keeps between its transfers.
class CookieJar;
std::shared_ptr<CookieJar> NewCookieJar();

struct TransferRequest {
    std::string url;
    bool post = false;
    std::string body;
    std::vector<std::string> headerLines;  // "Name: value"
    std::string proxy;
    std::shared_ptr<CookieJar> cookies;  // null: cookies are the app's business
    // Certificates trusted besides the host's; none when the device's file cannot be read.
    std::optional<std::string> extraTrustedPem = std::string();
    std::uint64_t maxBodyBytes = 0;  // 0: no bound
};

constexpr std::size_t kBacklogBytes = 256 * 1024;
constexpr std::size_t kLargestHeaderBytes = 256 * 1024;

class CurlEngine {
public:
    static CurlEngine& Instance();
    ~CurlEngine();

    // Starts a transfer; returns its id for Cancel.
    std::uint64_t Start(TransferRequest request, std::weak_ptr<Kwd::Internal::EventLoop> owner,
                        std::weak_ptr<TransferSink> sink);
    // Stops a transfer; it reports nothing more.
    void Cancel(std::uint64_t id);

    struct Impl;

private:
    CurlEngine();
    std::shared_ptr<Impl> impl_;
};

}  // namespace Kwd::Net::Http::Internal
