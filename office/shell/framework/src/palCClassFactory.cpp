#include "framework/palCClassFactory.h"

#include "framework/palCFile.h"
#include "framework/palCIni.h"
#include "framework/palCMemPool.h"
#include "framework/palConfiguration.h"
#include "framework/palCTimer.h"
#include "framework/palCTrace.h"

namespace {

struct RegisteredClass {
    ECLSID id;
    palCClassFactory::Maker maker;
};

// The pal classes (ids 4104 to 4145) and a few of the components' own.
RegisteredClass g_registered[64] = {};

RegisteredClass* Slot(ECLSID id)
{
    for (RegisteredClass& slot : g_registered) {
        if (slot.maker != nullptr && slot.id == id) {
            return &slot;
        }
    }
    return nullptr;
}

common_IUnknown* MadeByRegistration(ECLSID id)
{
    const RegisteredClass* slot = Slot(id);
    return slot != nullptr ? slot->maker() : nullptr;
}

}  // namespace

bool palCClassFactory::RegisterClass(ECLSID id, Maker maker)
{
    if (RegisteredClass* slot = Slot(id)) {
        slot->maker = maker;
        return true;
    }
    if (maker == nullptr) {
        return true;
    }
    for (RegisteredClass& slot : g_registered) {
        if (slot.maker == nullptr) {
            slot = {id, maker};
            return true;
        }
    }
    return false;
}

common_IUnknown* palCClassFactory::CreateInstance(ECLSID id)
{
    switch (id) {
        case palCFileManager::kClassId: return palCFileManager::Instance();
        case palCFile::kClassId: return new palCFile;
        case palCIni::kClassId: return new palCIni;
        case palCTimer::kClassId: return new palCTimer;
        case palCTrace::kClassId: return palCTrace::Instance();
        case palCMemPool::kClassId: return palCMemPool::Instance();
        case palConfiguration::kClassId: return palConfiguration::Instance();
        default: return MadeByRegistration(id);
    }
}
