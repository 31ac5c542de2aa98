// The push engine's HTTP replies, 64 KiB to 4 MiB, beside libcurl fetching the same reply into
// memory, in one run against the platform's HTTP stand-in on loopback. Engine: a GET through
// the platform's HTTP stack, each piece read as the platform HTTP client reads it and decoded
// once by its body decoder (the reply declares ISO-8859-1, as the client then reads it), timed
// on the platform's loop from the submit to the completion. Beside it, the decoder alone over
// the same bytes in 16 KiB pieces (sized from the length, as the client sizes it from the
// Content-Length), and the whole body decoded again for each piece, as the client once did;
// these two decode a small reply as often as makes 4 MiB and give the time of one. Peer: curl_easy_perform with a write
// callback appending to a string. Best of five rounds each; the last line gives each column's 4 MiB time over its 64
// KiB time (64 for a cost in proportion to the size).
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kwd/net.h"
#include "kwdhost/host.h"
#include "kwdhost/server_process.h"
#include "yx/platform/http_body_decoder.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace Kwd::Net::Http;

constexpr size_t kSizes[] = {64u << 10, 256u << 10, 1u << 20, 4u << 20};
constexpr size_t kPiece = 16u << 10;
constexpr int kRounds = 5;

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double best(const std::function<double()>& round)
{
    double fastest = 1e300;
    for (int i = 0; i < kRounds; ++i)
        fastest = std::min(fastest, round());
    return fastest;
}

// One GET on the platform's stack; the pieces go to the decoder as they are read.
struct EngineFetch : IHttpTransactionEventListener {
    std::unique_ptr<HttpSession> session;
    std::unique_ptr<YxHTTPBodyDecoder> decoder;
    Clock::time_point start;
    double millis = -1;
    size_t characters = 0;

    void OnTransactionHeaderCompleted(HttpSession&, HttpTransaction&, int, bool) override
    {
        decoder = std::make_unique<YxHTTPBodyDecoder>(YxStringEncoding::ISO88591);
    }
    void OnTransactionReadyToRead(HttpSession&, HttpTransaction& t, int) override
    {
        std::unique_ptr<Kwd::Base::ByteBuffer> piece(t.GetResponse()->ReadBodyN());
        if (piece)
            decoder->append(reinterpret_cast<const char*>(piece->GetPointer()) + piece->GetPosition(),
                            static_cast<size_t>(piece->GetRemaining()));
    }
    void OnTransactionCompleted(HttpSession&, HttpTransaction&) override
    {
        characters = decoder->finish().length();
        millis = millisSince(start);
    }
    void OnTransactionAborted(HttpSession&, HttpTransaction&, Kwd::result) override { millis = 0; }
    void OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int) override {}
    void OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, Kwd::Base::String* cert) override
    {
        delete cert;
    }
};

double engineRound(kwdhost::Host& host, const std::string& base, size_t size)
{
    EngineFetch fetch;
    host.Call([&] {
        fetch.session = std::make_unique<HttpSession>();
        fetch.session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, Kwd::Base::String(base.c_str()), nullptr);
        HttpTransaction* transaction = fetch.session->OpenTransactionN();
        transaction->AddHttpTransactionListener(fetch);
        transaction->GetRequest()->SetUri(Kwd::Base::String(("/body/" + std::to_string(size)).c_str()));
        fetch.start = Clock::now();
        transaction->Submit();
    });
    host.WaitFor([&] {
        bool done = false;
        host.Call([&] { done = fetch.millis >= 0; });
        return done;
    });
    host.Call([&] { fetch.session.reset(); });
    if (fetch.characters != size) {
        std::fprintf(stderr, "the engine read %zu characters of %zu\n", fetch.characters, size);
        std::exit(1);
    }
    return fetch.millis;
}

size_t appendTo(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

double curlRound(const std::string& base, size_t size)
{
    std::string body;
    CURL* easy = curl_easy_init();
    const std::string url = base + "/body/" + std::to_string(size);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);  // as the engine: a connection a request
    const Clock::time_point start = Clock::now();
    const CURLcode code = curl_easy_perform(easy);
    const double millis = millisSince(start);
    curl_easy_cleanup(easy);
    if (code != CURLE_OK || body.size() != size) {
        std::fprintf(stderr, "libcurl read %zu bytes of %zu\n", body.size(), size);
        std::exit(1);
    }
    return millis;
}

std::string patternOf(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// A small reply decodes in a fraction of a millisecond: a round decodes it as often as makes
// 4 MiB and gives the time of one.
size_t repeatsFor(size_t size) { return std::max<size_t>(1, (4u << 20) / size); }

double decoderRound(const std::string& bytes)
{
    const size_t repeats = repeatsFor(bytes.size());
    const Clock::time_point start = Clock::now();
    for (size_t n = 0; n < repeats; ++n) {
        YxHTTPBodyDecoder decoder(YxStringEncoding::ISO88591);
        decoder.expect(bytes.size());  // as the client does with the reply's Content-Length
        for (size_t at = 0; at < bytes.size(); at += kPiece)
            decoder.append(bytes.data() + at, std::min(kPiece, bytes.size() - at));
        const YxString text = decoder.finish();
    }
    return millisSince(start) / static_cast<double>(repeats);
}

double againPerPieceRound(const std::string& bytes)
{
    const size_t repeats = repeatsFor(bytes.size());
    const Clock::time_point start = Clock::now();
    for (size_t n = 0; n < repeats; ++n) {
        YxString text;
        for (size_t at = 0; at < bytes.size(); at += kPiece) {
            const size_t held = std::min(at + kPiece, bytes.size());
            text = YxString(bytes.data(), static_cast<int32_t>(held), YxStringEncoding::ISO88591);
        }
    }
    return millisSince(start) / static_cast<double>(repeats);
}

}  // namespace

int main()
{
    kwdhost::Host host;
    kwdhost::ServerProcess server({"python3", KWD_HTTP_SERVER});
    if (server.Port() == 0) {
        std::fprintf(stderr, "yx_http_reply_bench: the HTTP stand-in did not start\n");
        return 1;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    std::printf("%-8s %16s %12s %12s %18s\n", "reply", "engine+decode", "libcurl", "decoder", "again per piece");
    std::vector<std::vector<double>> columns(4);
    for (const size_t size : kSizes) {
        const std::string bytes = patternOf(size);
        const double engine = best([&] { return engineRound(host, base, size); });
        const double curl = best([&] { return curlRound(base, size); });
        const double decoder = best([&] { return decoderRound(bytes); });
        const double again = best([&] { return againPerPieceRound(bytes); });
        for (size_t c = 0; c < columns.size(); ++c)
            columns[c].push_back(std::vector<double>{engine, curl, decoder, again}[c]);
        std::printf("%5zu KiB %13.3f ms %9.3f ms %9.3f ms %15.3f ms\n", size >> 10, engine, curl, decoder, again);
    }
    std::printf("4 MiB/64 KiB %11.1fx %11.1fx %11.1fx %17.1fx\n", columns[0].back() / columns[0].front(),
                columns[1].back() / columns[1].front(), columns[2].back() / columns[2].front(),
                columns[3].back() / columns[3].front());
    curl_global_cleanup();
    return 0;
}
