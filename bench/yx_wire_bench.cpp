// The push engine's binary form of typed values beside msgpack-cxx, in one run: 10,000
// mail-like records (maps of about 20 entries: non-ASCII text, dates, flags, an address
// list, a 4 KiB blob) encoded and decoded by each, best of several rounds taken in turn. The engine's
// heap is counted here, to show that decoding sizes each string, blob and map once.
// Goal: the engine at least 0.9 times msgpack-cxx's record rate encoding, 0.5 times decoding.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <msgpack.hpp>

#include "yx/base/allocator.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/maps.h"

#include "best_seconds.h"

namespace {

uint64_t g_allocations = 0, g_reallocations = 0;

}  // namespace

void* yx_allocate(std::size_t size)
{
    ++g_allocations;
    return std::malloc(size);
}

void* yx_reallocate(void* block, std::size_t size)
{
    ++(block ? g_reallocations : g_allocations);
    return std::realloc(block, size);
}

void yx_free(void* block) { std::free(block); }

namespace {

constexpr int kRecords = 10000;
constexpr int kRounds = 7;
constexpr int kProfiledRounds = 100;  // of one side alone, for a profiler

struct Mail {
    std::u16string subject, from, preview, folder;
    std::vector<std::u16string> to;
    int64_t sent, received;
    bool read, flagged, answered;
    int32_t size, id, flags;
    std::vector<unsigned char> attachment;
};

Mail mailNumber(int i)
{
    Mail m;
    m.subject = u"Re: \uc548\ub155\ud558\uc138\uc694 caf\u00e9 meeting #" +
                std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
    m.from = u"J\u00fcrgen M\u00fcller <juergen@example.org>";
    m.preview = u"Bonjour \u00e0 tous, the agenda for Thursday \u2014 \uc77c\uc815 \ud655\uc778 \U0001F600";
    m.folder = u"Inbox/\u00c9quipe";
    for (int k = 0; k < 4; ++k)
        m.to.push_back(u"person" + std::u16string(1, static_cast<char16_t>(u'a' + k)) + u"@example.com");
    m.sent = 1300000000000 + i * 60000LL;
    m.received = m.sent + 1234;
    m.read = i % 2, m.flagged = i % 3 == 0, m.answered = i % 5 == 0;
    m.size = 4096 + i, m.id = i, m.flags = i * 7;
    m.attachment.resize(4096);
    for (size_t k = 0; k < m.attachment.size(); ++k)
        m.attachment[k] = static_cast<unsigned char>(k * 31 + i);
    return m;
}

YxIntArrayMap engineRecord(const Mail& m)
{
    YxIntArrayMap r(20);
    r.put(1, YxString(m.subject.c_str()));
    r.put(2, YxString(m.from.c_str()));
    YxObjectList to;
    for (const auto& address : m.to)
        to.add(YxString(address.c_str()));
    r.put(3, to);
    r.put(4, YxString(m.preview.c_str()));
    r.put(5, YxString(m.folder.c_str()));
    r.put(6, YxDateTime(m.sent));
    r.put(7, YxDateTime(m.received));
    r.putBoolean(8, m.read);
    r.putBoolean(9, m.flagged);
    r.putBoolean(10, m.answered);
    r.putInt(11, m.size);
    r.putInt(12, m.id);
    r.putInt(13, m.flags);
    r.put(14, YxBlob(m.attachment.data(), static_cast<uint32_t>(m.attachment.size())));
    r.putShort(15, 3);
    r.putLong(16, m.sent * 3);
    r.put(17, YxString(u"text/plain; charset=utf-8"));
    r.put(18, YxString(u"<msg-id@example.org>"));
    r.putInt(19, 0);
    r.put(20, YxObject());
    return r;
}

std::string utf8(const std::u16string& text)
{
    std::string out(yx::utf8::encodedLength(text.data(), text.size()), '\0');
    yx::utf8::encodeInto(text.data(), text.size(), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

// The same record for msgpack: UTF-8 strings, dates as integers, the same keys.
struct PackedMail {
    std::string subject, from, preview, folder, type, messageId;
    std::vector<std::string> to;
    const Mail* mail;
};

void pack(msgpack::packer<msgpack::sbuffer>& p, const PackedMail& pm)
{
    const Mail& m = *pm.mail;
    p.pack_map(20);
    p.pack(1), p.pack(pm.subject);
    p.pack(2), p.pack(pm.from);
    p.pack(3), p.pack(pm.to);
    p.pack(4), p.pack(pm.preview);
    p.pack(5), p.pack(pm.folder);
    p.pack(6), p.pack(m.sent);
    p.pack(7), p.pack(m.received);
    p.pack(8), p.pack(m.read);
    p.pack(9), p.pack(m.flagged);
    p.pack(10), p.pack(m.answered);
    p.pack(11), p.pack(m.size);
    p.pack(12), p.pack(m.id);
    p.pack(13), p.pack(m.flags);
    p.pack(14), p.pack_bin(static_cast<uint32_t>(m.attachment.size()));
    p.pack_bin_body(reinterpret_cast<const char*>(m.attachment.data()), static_cast<uint32_t>(m.attachment.size()));
    p.pack(15), p.pack(int16_t{3});
    p.pack(16), p.pack(m.sent * 3);
    p.pack(17), p.pack(pm.type);
    p.pack(18), p.pack(pm.messageId);
    p.pack(19), p.pack(0);
    p.pack(20), p.pack_nil();
}

// A round that cannot fail, as the turns expect.
template <typename Work>
auto yielding(Work& work)
{
    return [&work] {
        work();
        return true;
    };
}

}  // namespace

int main(int argc, char** argv)
{
    // --decode, --encode or --peer-encode: only that side's work, many rounds, for a profiler.
    const std::string only = argc > 1 ? argv[1] : "";
    const bool decodeOnly = only == "--decode";
    std::vector<Mail> mails;
    std::vector<YxIntArrayMap> records;
    std::vector<PackedMail> packed;
    for (int i = 0; i < kRecords; ++i)
        mails.push_back(mailNumber(i));
    for (const Mail& m : mails) {
        records.push_back(engineRecord(m));
        PackedMail pm{utf8(m.subject),
                      utf8(m.from),
                      utf8(m.preview),
                      utf8(m.folder),
                      "text/plain; charset=utf-8",
                      "<msg-id@example.org>",
                      {},
                      &m};
        for (const auto& address : m.to)
            pm.to.push_back(utf8(address));
        packed.push_back(pm);
    }

    // Each side writes into a fresh buffer of the same initial size in every round.
    constexpr uint32_t kInitial = 1u << 20;
    std::unique_ptr<YxDynamicBufferOutputStream> engineOut;
    const auto encodeAll = [&] {
        engineOut = std::make_unique<YxDynamicBufferOutputStream>(kInitial);
        for (const YxIntArrayMap& r : records)
            r.serializeAll(engineOut.get());
    };
    std::unique_ptr<msgpack::sbuffer> msgpackOut;
    const auto peerEncodeAll = [&] {
        msgpackOut = std::make_unique<msgpack::sbuffer>(kInitial);
        msgpack::packer<msgpack::sbuffer> p(msgpackOut.get());
        for (const PackedMail& pm : packed)
            pack(p, pm);
    };
    if (only == "--encode" || only == "--peer-encode") {
        for (int round = 0; round < kProfiledRounds; ++round)
            only == "--encode" ? encodeAll() : peerEncodeAll();
        return 0;
    }
    const SecondsInTurn encoding = bestSecondsInTurn(kRounds, yielding(encodeAll), yielding(peerEncodeAll));
    const double engineEncode = encoding.first, msgpackEncode = encoding.second;
    // Each side decodes from a copy of its bytes made the same way, so that how its encoder
    // grew its block (and where that block lies) does not weigh on the decoding.
    const std::vector<unsigned char> engineWire(engineOut->getBuffer(),
                                                engineOut->getBuffer() + engineOut->getLength());
    const std::vector<char> msgpackWire(msgpackOut->data(), msgpackOut->data() + msgpackOut->size());

    uint64_t allocations = 0, reallocations = 0;
    bool allRead = true;
    const auto decodeAll = [&] {
        YxMemoryBufferInputStream in(engineWire.data(), static_cast<uint32_t>(engineWire.size()));
        const uint64_t a0 = g_allocations, r0 = g_reallocations;
        for (int i = 0; i < kRecords; ++i) {
            YxResult result;
            const YxObject value = YxObject::createFromStream(&in, &result);
            allRead = allRead && result == yx::kOk && !value.isNull();
        }
        allocations = g_allocations - a0;
        reallocations = g_reallocations - r0;
    };
    if (decodeOnly) {
        for (int round = 0; round < kProfiledRounds; ++round)
            decodeAll();
        return allRead ? 0 : 1;
    }
    size_t msgpackObjects = 0;
    const auto peerDecodeAll = [&] {
        std::size_t offset = 0;
        for (int i = 0; i < kRecords; ++i) {
            msgpack::object_handle handle = msgpack::unpack(msgpackWire.data(), msgpackWire.size(), offset);
            msgpackObjects += handle.get().via.map.size;
        }
    };
    const SecondsInTurn decoding = bestSecondsInTurn(kRounds, yielding(decodeAll), yielding(peerDecodeAll));
    const double engineDecode = decoding.first, msgpackDecode = decoding.second;

    std::printf("yx_wire_bench: %d mail records, best of %d rounds\n", kRecords, kRounds);
    std::printf("  %-12s %10s %12s %12s\n", "", "bytes", "encode MB/s", "decode MB/s");
    const double engineMB = engineWire.size() / 1e6, msgpackMB = msgpackWire.size() / 1e6;
    std::printf("  %-12s %10zu %12.1f %12.1f\n", "engine", engineWire.size(), engineMB / engineEncode,
                engineMB / engineDecode);
    std::printf("  %-12s %10zu %12.1f %12.1f\n", "msgpack-cxx", msgpackWire.size(), msgpackMB / msgpackEncode,
                msgpackMB / msgpackDecode);
    std::printf("  records/s: engine encode %.0f, decode %.0f; msgpack encode %.0f, decode %.0f\n",
                kRecords / engineEncode, kRecords / engineDecode, kRecords / msgpackEncode, kRecords / msgpackDecode);
    std::printf("  engine speed against msgpack (records/s): encode %.2f, decode %.2f\n", msgpackEncode / engineEncode,
                msgpackDecode / engineDecode);
    std::printf("  engine decode: %.1f heap allocations and %.1f reallocations a record\n",
                double(allocations) / kRecords, double(reallocations) / kRecords);
    const double encodeRatio = msgpackEncode / engineEncode, decodeRatio = msgpackDecode / engineDecode;
    const bool goal = encodeRatio >= 0.9 && decodeRatio >= 0.5;
    std::printf("  goal (encode at least 0.9, decode at least 0.5 times msgpack-cxx): %s\n", goal ? "met" : "MISSED");
    if (!allRead) {
        std::fprintf(stderr, "yx_wire_bench: a record did not read back\n");
        return 1;
    }
    return goal ? 0 : 1;
}
