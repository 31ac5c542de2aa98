// The push engine's heap beside glibc malloc (and calloc where the engine zero-fills), in one run:
// - the decode trace: every allocation, reallocation and free that decoding 2,000 mail-like
//   records makes, recorded once and replayed against each heap;
// - a churn of small blocks: 1 to 192 bytes, a window of 4,096 live blocks freed at random;
//   then the same with chunks the engine need not zero-fill, as malloc's are not;
// - frees with many pages held: the same churn of 16-byte blocks beside 100 and beside
//   10,000 pages of held blocks (a free must not get slower with the heap's size);
// - a churn of blocks past the pools (512 bytes, 4,096 live): the platform heap's, with the
//   engine's header, record and name, each freed one kept for the next request of its size.
// The engine zero-fills every chunk it serves, so where it does, glibc calloc stands beside
// malloc as the peer that does the same work.
// Best of several rounds, nanoseconds per operation.
// Goal: the decode trace within 1.5 times malloc's time, the 512-byte churn within 2 times.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <unordered_map>
#include <vector>

#include "yx/base/binary_form.h"
#include "yx/base/blob.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/streams.h"
#include "yx/port/allocator.h"

namespace {

struct Op {
    enum Kind : uint8_t { kAllocate, kReallocate, kFree } kind;
    uint32_t id;  // the block's number in the trace
    uint32_t size;
};

bool gRecording = false;
std::vector<Op> gTrace;
std::unordered_map<void*, uint32_t> gIds;
uint32_t gNextId = 0;

}  // namespace

// The engine heap of this program: the engine's own, with a recorder in front.
void* yx_allocate(std::size_t size)
{
    void* p = yx_allocate_normal(size);
    if (gRecording && p) {
        gIds[p] = gNextId;
        gTrace.push_back({Op::kAllocate, gNextId++, static_cast<uint32_t>(size)});
    }
    return p;
}

void* yx_reallocate(void* block, std::size_t size)
{
    void* p = yx_reallocate_normal(block, size);
    if (gRecording && p) {
        const uint32_t id = block ? gIds[block] : gNextId++;
        gIds.erase(block);
        gIds[p] = id;
        gTrace.push_back({block ? Op::kReallocate : Op::kAllocate, id, static_cast<uint32_t>(size)});
    }
    return p;
}

void yx_free(void* block)
{
    if (gRecording && block) {
        auto it = gIds.find(block);
        if (it != gIds.end()) {
            gTrace.push_back({Op::kFree, it->second, 0});
            gIds.erase(it);
        }
    }
    yx_free_normal(block);
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 7;

struct Heap {
    const char* name;
    void* (*allocate)(std::size_t);
    void* (*reallocate)(void*, std::size_t);
    void (*release)(void*);
};

void* callocOne(std::size_t size) { return std::calloc(1, size); }

const Heap kEngine = {"engine", yx_allocate_normal, yx_reallocate_normal, yx_free_normal};
const Heap kMalloc = {"malloc", std::malloc, std::realloc, std::free};
const Heap kCalloc = {"calloc", callocOne, std::realloc, std::free};

// The engine heap asked for chunks that need not be zero-filled, as malloc's are not: what
// filling every chunk costs.
const Heap kEngineUnfilled = {"engine, no zero fill",
                              [](std::size_t size) { return yx_allocate_normal(size | kYxNoZeroFill); },
                              yx_reallocate_normal, yx_free_normal};

YxObject mailRecord(int i)
{
    YxIntArrayMap mail;
    mail.put(1, YxString(u"Re: \uc548\ub155\ud558\uc138\uc694 caf\u00e9 meeting"));
    mail.put(2, YxString(u"J\u00fcrgen M\u00fcller <juergen@example.org>"));
    mail.put(3, YxString(u"Bonjour \u00e0 tous, the agenda for Thursday \u2014 \uc77c\uc815 \ud655\uc778"));
    mail.put(4, YxDateTime(int64_t{1275315727123} + i));
    mail.put(5, YxBoolean(i % 2 == 0));
    mail.put(6, YxInteger(i));
    YxObjectList to;
    for (int k = 0; k < 4; ++k)
        to.add(YxString(u"someone@example.org"));
    mail.put(7, to);
    std::vector<unsigned char> bytes(512, static_cast<unsigned char>(i));
    mail.put(8, YxBlob(bytes.data(), static_cast<uint32_t>(bytes.size())));
    for (int k = 9; k < 20; ++k)
        mail.put(k, YxShort(static_cast<int16_t>(k)));
    return mail;
}

std::vector<Op> recordDecodeTrace()
{
    YxDynamicBufferOutputStream out;
    for (int i = 0; i < 2000; ++i)
        mailRecord(i).serializeAll(&out);
    gRecording = true;
    {
        YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
        std::vector<YxObject> records;
        for (int i = 0; i < 2000; ++i) {
            YxResult result = 0;
            records.push_back(YxObject::createFromStream(&in, &result));
        }
    }
    gRecording = false;
    return gTrace;
}

// Nanoseconds per operation, the best of the rounds.
template <typename Work>
double best(int operations, Work work)
{
    double fastest = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        work();
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        fastest = std::min(fastest, ns / operations);
    }
    return fastest;
}

double replay(const Heap& heap, const std::vector<Op>& trace, uint32_t blocks)
{
    std::vector<void*> live(blocks);
    return best(static_cast<int>(trace.size()), [&] {
        for (const Op& op : trace) {
            switch (op.kind) {
                case Op::kAllocate: live[op.id] = heap.allocate(op.size); break;
                case Op::kReallocate: live[op.id] = heap.reallocate(live[op.id], op.size); break;
                case Op::kFree:
                    heap.release(live[op.id]);
                    live[op.id] = nullptr;
                    break;
            }
        }
        for (void*& p : live) {
            heap.release(p);
            p = nullptr;
        }
    });
}

// Allocations and frees of sizes from the list, a window of live blocks freed at random.
double churn(const Heap& heap, const std::vector<uint32_t>& sizes, int window)
{
    std::vector<void*> live(static_cast<size_t>(window), nullptr);
    std::mt19937 random(7);
    std::vector<uint32_t> victims(sizes.size());
    for (uint32_t& v : victims)
        v = random() % static_cast<uint32_t>(window);
    const double ns = best(static_cast<int>(sizes.size()) * 2, [&] {
        for (size_t i = 0; i < sizes.size(); ++i) {
            void*& slot = live[victims[i]];
            heap.release(slot);
            slot = heap.allocate(sizes[i]);
        }
    });
    for (void* p : live)
        heap.release(p);
    return ns;
}

// The same churn of 16-byte blocks beside pages' worth of held blocks.
double churnBesideHeld(const Heap& heap, const std::vector<uint32_t>& sizes, int pages)
{
    std::vector<void*> held;
    for (int i = 0; i < pages * 32; ++i)  // 32 chunks fill a page of the 16-byte pool
        held.push_back(heap.allocate(16));
    const double ns = churn(heap, sizes, 64);
    for (void* p : held)
        heap.release(p);
    return ns;
}

// Where the trace's blocks fall: the small pools' chunks, the large blocks a freed one of which
// is kept for its size, the 1 KiB pool's chunks and the large blocks past them, by the last size
// each block was given.
void describeTrace(const std::vector<Op>& trace, uint32_t blocks)
{
    std::vector<uint32_t> last(blocks, 0);
    uint32_t reallocations = 0;
    for (const Op& op : trace) {
        if (op.kind != Op::kFree)
            last[op.id] = op.size;
        reallocations += op.kind == Op::kReallocate;
    }
    struct Band {
        const char* name;
        uint32_t below;
        uint32_t count = 0;
        uint64_t bytes = 0;
    } bands[] = {{"1 to 192 bytes (pool chunks)", 193},
                 {"193 to 1,024 (large, kept)", 1025},
                 {"1,025 to 1,040 (1 KiB pool)", 1041},
                 {"over 1,040 (large)", UINT32_MAX}};
    for (uint32_t size : last)
        for (Band& band : bands)
            if (size < band.below) {
                ++band.count;
                band.bytes += size;
                break;
            }
    std::printf("decode trace: %zu operations, %u blocks, %u reallocations\n", trace.size(), blocks, reallocations);
    for (const Band& band : bands)
        std::printf("  %-30s %7u blocks (%4.1f %%), %9llu bytes\n", band.name, band.count, 100.0 * band.count / blocks,
                    static_cast<unsigned long long>(band.bytes));
    std::printf("\n");
}

// One line of the table; calloc's figure only where the engine zero-fills what it serves.
void row(const char* workload, double withEngine, double withMalloc, double withCalloc = -1)
{
    if (withCalloc < 0)
        std::printf("%-44s %10.1f %10.1f %10s\n", workload, withEngine, withMalloc, "-");
    else
        std::printf("%-44s %10.1f %10.1f %10.1f\n", workload, withEngine, withMalloc, withCalloc);
}

}  // namespace

int main()
{
    const std::vector<Op> trace = recordDecodeTrace();
    describeTrace(trace, gNextId);
    std::printf("yx_alloc_bench: ns per operation, best of %d rounds\n\n", kRounds);
    std::printf("%-44s %10s %10s %10s\n", "workload", kEngine.name, kMalloc.name, kCalloc.name);
    // Each heap in turn, in the order of the columns.
    double withEngine = replay(kEngine, trace, gNextId);
    double withMalloc = replay(kMalloc, trace, gNextId);
    double withCalloc = replay(kCalloc, trace, gNextId);
    row("decode trace (2,000 records)", withEngine, withMalloc, withCalloc);
    const double decodeRatio = withEngine / withMalloc;

    std::mt19937 random(11);
    std::vector<uint32_t> small(1'000'000);
    for (uint32_t& s : small)
        s = 1 + random() % 192;
    withEngine = churn(kEngine, small, 4096);
    withMalloc = churn(kMalloc, small, 4096);
    withCalloc = churn(kCalloc, small, 4096);
    row("churn of 1-192 byte blocks", withEngine, withMalloc, withCalloc);
    withEngine = churn(kEngineUnfilled, small, 4096);
    withMalloc = churn(kMalloc, small, 4096);
    row("  the same, chunks not zero-filled", withEngine, withMalloc);

    const std::vector<uint32_t> sixteen(1'000'000, 16);
    for (int pages : {100, 10'000}) {
        withEngine = churnBesideHeld(kEngine, sixteen, pages);
        withMalloc = churnBesideHeld(kMalloc, sixteen, pages);
        withCalloc = churnBesideHeld(kCalloc, sixteen, pages);
        char label[64];
        std::snprintf(label, sizeof label, "16-byte churn beside %d pages held", pages);
        row(label, withEngine, withMalloc, withCalloc);
    }
    // Last: it leaves glibc's heap fragmented for whatever would follow. The engine passes these
    // blocks to the platform heap unfilled: malloc is the peer.
    const std::vector<uint32_t> large(200'000, 512);
    withEngine = churn(kEngine, large, 4096);
    withMalloc = churn(kMalloc, large, 4096);
    row("churn of 512-byte blocks", withEngine, withMalloc);
    const double largeRatio = withEngine / withMalloc;
    const bool goal = decodeRatio <= 1.5 && largeRatio <= 2.0;
    std::printf("\ngoal (decode trace within 1.5, 512-byte churn within 2 times malloc): %.2f and %.2f, %s\n",
                decodeRatio, largeRatio, goal ? "met" : "MISSED");
    return goal ? 0 : 1;
}

// The heap's statistics go to the platform's log when the allocator goes; not measured here.
void __App_info(const char*, int, const char*, ...) {}
