// The font engine's process-wide objects, kept in one registry of 86 slots (global variable
// 115) instead of static variables, so that they live and go with the middleware. Slot 85
// holds the font layer's unhinted glyph cache.
#pragma once

#include <cstdint>

#include "framework/common_ISingleton.h"

enum EFT_GLOBAL_OBJECT_ID : int32_t {
    kFtDefaultModules = 8,
    kFtAutoHinter = 9,
    kFtTrueTypeDriver = 11,
    kFtMonoRaster = 12,
    kFtSfnt = 15,
    kFtSmoothRaster = 17,
    kFtSmoothLcdRaster = 19,
    // The port's list of libraries and the memory records they were made on.
    kFtLibraryMemories = 79,
    kFtUnhintedGlyphCache = 85,
    kFtGlobalObjectCount = 86,
};

// Makes a slot's object; null when it cannot.
using ftGlobalObjectBuilder = void* (*)(void* data);

// What ftGetGlobalObject_Init_Finalize keeps in its slot.
struct ftGlobalObjectRecord {
    void* object;
    ftGlobalObjectBuilder builder;
    void* data;
};

class ftGlobalObjectMgr final : public common_ISingleton {
public:
    // The registry of global variable 115, made and registered on first use; null when none.
    static ftGlobalObjectMgr* Instance();
    ~ftGlobalObjectMgr() override;

    void* Get(int32_t id) const { return Valid(id) ? slots_[id] : nullptr; }
    void Set(int32_t id, void* object)
    {
        if (Valid(id)) {
            slots_[id] = object;
        }
    }

private:
    ftGlobalObjectMgr();
    static bool Valid(int32_t id) { return id >= 0 && id < kFtGlobalObjectCount; }
    void* slots_[kFtGlobalObjectCount] = {};
};

extern "C" {

void* ftGetGlobalObject(int32_t id);
// The slot's object, or the builder's when the slot is empty (kept when it made one).
int ftGetGlobalObject_Initialize(int32_t id, void** out, ftGlobalObjectBuilder builder);
// As above, but the slot keeps the record {object, builder, data}.
int ftGetGlobalObject_Init_Finalize(int32_t id, void** out, ftGlobalObjectBuilder builder, void* data);
// Ids outside the slots are ignored.
void ftRegisterGlobalObject(int32_t id, void* object);
void ftReleaseGlobalObjects();

}  // extern "C"
