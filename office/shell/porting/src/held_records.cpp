#include "porting/held_records.h"

#include <array>

namespace {

// A handle is the slot's generation over its index; the generation is never 0, so neither
// is a handle.
constexpr uint32_t kIndexBits = 12;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kGenerationMask = 0xFFFFFFFFu >> kIndexBits;
static_assert(porting::kHeldRecordsAtMost == 1u << kIndexBits, "every index names a slot");

constexpr uint32_t kNone = porting::kHeldRecordsAtMost;

struct Slot {
    void* record = nullptr;
    // Moves on at every hold, so that a handle given back never names the slot's next record.
    uint32_t generation = 0;
    uint32_t nextFree = kNone;
    porting::RecordKind kind = porting::RecordKind::CallBack;
};

}  // namespace

// Free slots are taken from the front and given back at the end, so a slot comes again only
// after every other free one: its generation moves slowly and an old handle stays stale.
struct porting::HeldRecordTable {
    std::array<Slot, porting::kHeldRecordsAtMost> slots;
    uint32_t firstFree = 0;
    uint32_t lastFree = kNone;

    HeldRecordTable()
    {
        for (uint32_t index = 0; index + 1 < slots.size(); ++index) {
            slots[index].nextFree = index + 1;
        }
        lastFree = static_cast<uint32_t>(slots.size()) - 1;
    }

    void GiveBack(uint32_t index)
    {
        slots[index].record = nullptr;
        slots[index].nextFree = kNone;
        if (lastFree == kNone) {
            firstFree = index;
        } else {
            slots[lastFree].nextFree = index;
        }
        lastFree = index;
    }
};

namespace {

using Table = porting::HeldRecordTable;

Table g_own;
Table* g_inUse = &g_own;

Slot* SlotOf(porting::RecordKind kind, uint32_t handle)
{
    Slot& slot = g_inUse->slots[handle & kIndexMask];
    const bool live = handle != 0 && slot.record != nullptr && slot.generation == handle >> kIndexBits;
    return live && slot.kind == kind ? &slot : nullptr;
}

}  // namespace

namespace porting {

HeldRecordTable* HeldRecordsInUse() { return g_inUse; }

void FollowHeldRecords(HeldRecordTable* table) { g_inUse = table != nullptr ? table : &g_own; }

uint32_t HoldRecord(RecordKind kind, void* record)
{
    if (record == nullptr || g_inUse->firstFree == kNone) {
        return 0;
    }
    const uint32_t index = g_inUse->firstFree;
    Slot& slot = g_inUse->slots[index];
    g_inUse->firstFree = slot.nextFree;
    if (g_inUse->firstFree == kNone) {
        g_inUse->lastFree = kNone;
    }
    slot.record = record;
    slot.kind = kind;
    slot.generation = slot.generation == kGenerationMask ? 1 : slot.generation + 1;
    return slot.generation << kIndexBits | index;
}

void* HeldRecord(RecordKind kind, uint32_t handle)
{
    const Slot* slot = SlotOf(kind, handle);
    return slot != nullptr ? slot->record : nullptr;
}

void* ReleaseRecord(RecordKind kind, uint32_t handle)
{
    Slot* slot = SlotOf(kind, handle);
    if (slot == nullptr) {
        return nullptr;
    }
    void* record = slot->record;
    g_inUse->GiveBack(static_cast<uint32_t>(slot - g_inUse->slots.data()));
    return record;
}

void ReleaseAllRecords(RecordKind kind, void (*dispose)(void* record))
{
    for (uint32_t index = 0; index < g_inUse->slots.size(); ++index) {
        Slot& slot = g_inUse->slots[index];
        if (slot.record != nullptr && slot.kind == kind) {
            void* record = slot.record;
            g_inUse->GiveBack(index);
            dispose(record);
        }
    }
}

}  // namespace porting
