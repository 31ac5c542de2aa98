#include "porting/held_records.h"

#include <array>

namespace {

// Records held at once: events posted from inside the handling of others nest a few deep.
constexpr uint32_t kSlots = 64;
constexpr uint32_t kSlotBits = 8;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;

struct Slot {
    void* record = nullptr;
    // Moves on at every hold, so that a handle given back never names the slot's next record.
    uint32_t generation = 0;
    porting::RecordKind kind = porting::RecordKind::CallBack;
};

std::array<Slot, kSlots> g_slots;

Slot* SlotOf(porting::RecordKind kind, uint32_t handle)
{
    const uint32_t index = (handle & kSlotMask) - 1;
    if (handle == 0 || index >= kSlots) {
        return nullptr;
    }
    Slot& slot = g_slots[index];
    const bool live = slot.record != nullptr && slot.generation == handle >> kSlotBits;
    return live && slot.kind == kind ? &slot : nullptr;
}

}  // namespace

namespace porting {

uint32_t HoldRecord(RecordKind kind, void* record)
{
    if (record == nullptr) {
        return 0;
    }
    for (uint32_t index = 0; index < kSlots; ++index) {
        Slot& slot = g_slots[index];
        if (slot.record == nullptr) {
            slot.record = record;
            slot.kind = kind;
            slot.generation = (slot.generation + 1) & (0xFFFFFFFFu >> kSlotBits);
            return slot.generation << kSlotBits | (index + 1);
        }
    }
    return 0;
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
    slot->record = nullptr;
    return record;
}

}  // namespace porting
