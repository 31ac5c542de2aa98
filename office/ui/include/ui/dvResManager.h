// The UI resource pack in memory (singleton 2): the index tables read at start, layout,
// drawable and string bodies read on first use and kept.
#pragma once

#include <cstdint>

#include "ui/dvObjectData.h"
#include "ui/dvRecordList.h"
#include "ui/dvSingleton.h"

class dvResManager : public dvSingleton {
public:
    static constexpr const char* kPackName = "office.dat";

    explicit dvResManager(const char* pack = kPackName);
    ~dvResManager() override;

    // Reads the index and checks every record it names; 1 on success. The application does
    // not start without it.
    int Create();
    void Destroy();

    dvViewGroupData* GetLayoutDataByID(const char* id);
    dvViewGroupData* GetLayoutDataByOffset(uint32_t key);
    dvDrawableData* GetDrawableDataByID(const char* id);
    dvDrawableData* GetDrawableDataByOffset(uint32_t key);
    dvStringData* GetStringDataByID(const char* id);
    dvStringData* GetStringDataByOffset(uint32_t key);

    // The index records, not loaded.
    dvViewGroupData* FindLayoutDataByID(const char* id) const;
    dvViewGroupData* FindLayoutDataByOffset(uint32_t key) const;
    dvDrawableData* FindDrawableDataByID(const char* id) const;
    dvDrawableData* FindDrawableDataByOffset(uint32_t key) const;
    dvStringData* FindStringDataByID(const char* id) const;
    dvStringData* FindStringDataByOffset(uint32_t key) const;

    const dvRecordList<dvViewGroupData>& Layouts(int landscape) const { return landscape ? landscape_ : portrait_; }
    const dvRecordList<dvDrawableData>& Drawables() const { return drawables_; }
    const dvRecordList<dvStringData>& Strings() const { return strings_; }
    const char* PackName() const { return pack_; }

    // The manager of the running application (singleton 2); null when there is none.
    static dvResManager* instance();

private:
    const dvRecordList<dvViewGroupData>& CurrentLayouts() const;

    tqcCString pack_;
    dvRecordList<dvViewGroupData> portrait_, landscape_;
    dvRecordList<dvDrawableData> drawables_;
    dvRecordList<dvStringData> strings_;
};

extern "C" const uint16_t* ui_IResource_GetWString(const char* id);
