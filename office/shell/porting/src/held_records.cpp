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
};

std::array<Slot, kSlots> g_slots;

Slot* SlotOf(uint32_t handle)
{
    const uint32_t index = (handle & kSlotMask) - 1;
    if (handle == 0 || index >= kSlots) {
        return nullptr;
    }
    Slot& slot = g_slots[index];
    return slot.record != nullptr && slot.generation == handle >> kSlotBits ? &slot : nullptr;
}

}  // namespace

namespace porting {

uint32_t HoldRecord(void* record)
{
    if (record == nullptr) {
        return 0;
    }
    for (uint32_t index = 0; index < kSlots; ++index) {
        Slot& slot = g_slots[index];
        if (slot.record == nullptr) {
            slot.record = record;
            slot.generation = (slot.generation + 1) & (0xFFFFFFFFu >> kSlotBits);
            return slot.generation << kSlotBits | (index + 1);
        }
    }
    return 0;
}

void* HeldRecord(uint32_t handle)
{
    const Slot* slot = SlotOf(handle);
    return slot != nullptr ? slot->record : nullptr;
}

void* ReleaseRecord(uint32_t handle)
{
    Slot* slot = SlotOf(handle);
    if (slot == nullptr) {
        return nullptr;
    }
    void* record = slot->record;
    slot->record = nullptr;
    return record;
}

}  // namespace porting
