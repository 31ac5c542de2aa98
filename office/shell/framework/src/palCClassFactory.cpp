#include "framework/palCClassFactory.h"

#include "framework/palCFile.h"
#include "framework/palCIni.h"
#include "framework/palCMemPool.h"
#include "framework/palConfiguration.h"
#include "framework/palCTimer.h"
#include "framework/palCTrace.h"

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
        default: return nullptr;
    }
}
