#include "ui/dvResManager.h"

#include <cstring>

#include "ui/dvCommon.h"
#include "ui/dvResReader.h"
#include "ui/dvSingletonMgr.h"

namespace {

template <class Record>
Record* ById(const dvRecordList<Record>& list, const char* id)
{
    return id == nullptr ? nullptr : list.Find([&](const Record& r) { return std::strcmp(r.id, id) == 0; });
}

template <class Record>
Record* ByKey(const dvRecordList<Record>& list, uint32_t key)
{
    return key == 0 ? nullptr : list.Find([&](const Record& r) { return r.key == key; });
}

// The record when `load` loaded it; else null.
template <class Record, class Load>
Record* Loaded(Record* record, const char* pack, Load load)
{
    return record != nullptr && load(pack, record) == 1 ? record : nullptr;
}

}  // namespace

dvResManager::dvResManager(const char* pack) : pack_(pack) {}

dvResManager::~dvResManager() { Destroy(); }

dvResManager* dvResManager::instance() { return static_cast<dvResManager*>(dvSingletonMgr::get(kUIResManager)); }

int dvResManager::Create()
{
    Destroy();
    if (dvResReader::LoadIndex(pack_, portrait_, landscape_, drawables_, strings_) == 1 &&
        dvResReader::VerifyPack(pack_, portrait_, drawables_, strings_) == 1) {
        return 1;
    }
    Destroy();
    return 0;
}

void dvResManager::Destroy()
{
    portrait_.Clear();
    landscape_.Clear();
    drawables_.Clear();
    strings_.Clear();
}

const dvRecordList<dvViewGroupData>& dvResManager::CurrentLayouts() const
{
    return Layouts(dvCommon::GetScreenStatus());
}

dvViewGroupData* dvResManager::FindLayoutDataByID(const char* id) const { return ById(CurrentLayouts(), id); }
dvViewGroupData* dvResManager::FindLayoutDataByOffset(uint32_t key) const { return ByKey(CurrentLayouts(), key); }
dvDrawableData* dvResManager::FindDrawableDataByID(const char* id) const { return ById(drawables_, id); }
dvDrawableData* dvResManager::FindDrawableDataByOffset(uint32_t key) const { return ByKey(drawables_, key); }
dvStringData* dvResManager::FindStringDataByID(const char* id) const { return ById(strings_, id); }
dvStringData* dvResManager::FindStringDataByOffset(uint32_t key) const { return ByKey(strings_, key); }

dvViewGroupData* dvResManager::GetLayoutDataByID(const char* id)
{
    return Loaded(FindLayoutDataByID(id), pack_, dvResReader::LoadLayoutData);
}

dvViewGroupData* dvResManager::GetLayoutDataByOffset(uint32_t key)
{
    return Loaded(FindLayoutDataByOffset(key), pack_, dvResReader::LoadLayoutData);
}

dvDrawableData* dvResManager::GetDrawableDataByID(const char* id)
{
    return Loaded(FindDrawableDataByID(id), pack_, dvResReader::LoadDrawableData);
}

dvDrawableData* dvResManager::GetDrawableDataByOffset(uint32_t key)
{
    return Loaded(FindDrawableDataByOffset(key), pack_, dvResReader::LoadDrawableData);
}

dvStringData* dvResManager::GetStringDataByID(const char* id)
{
    return Loaded(FindStringDataByID(id), pack_, dvResReader::LoadStringData);
}

dvStringData* dvResManager::GetStringDataByOffset(uint32_t key)
{
    return Loaded(FindStringDataByOffset(key), pack_, dvResReader::LoadStringData);
}

extern "C" const uint16_t* ui_IResource_GetWString(const char* id)
{
    dvResManager* manager = dvResManager::instance();
    dvStringData* string = manager != nullptr ? manager->GetStringDataByID(id) : nullptr;
    return string != nullptr ? string->text : nullptr;
}
