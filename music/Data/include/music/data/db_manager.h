#pragma once

#include <memory>

#include "kwd/base/collection/interfaces.h"
#include "kwd/base/date_time.h"
#include "kwd/io/database.h"

// The list of bought tracks downloaded to the phone: the table DownFileList of
// "/Home/DownFileListDB". Every value is bound as a statement parameter.
class DBManager {
public:
    static DBManager* ms_this;
    static bool Create();
    static void Destroy();
    virtual ~DBManager() = default;

    bool Construct();
    // Inserts one row; an id already listed keeps its row (true all the same).
    bool InsertFileInfoToDB(const Kwd::Base::String& trackId, const Kwd::Base::String& artist,
                            const Kwd::Base::String& album, const Kwd::Base::String& title,
                            const Kwd::Base::String& filePath, long long fileSize,
                            const Kwd::Base::DateTime& createDate, int status);
    bool DeleteFileItemFromDB(const Kwd::Base::String& trackId);
    bool UpdateDB_DownloadComplete(const Kwd::Base::String& trackId, const Kwd::Base::String& filePath);
    bool GetFileStatusFromDB(const Kwd::Base::String& trackId, int& status);
    bool GetFileSizeFromDB(const Kwd::Base::String& trackId, long long& size);
    bool GetFileTotalCount(int& count, int& pages);
    // One page (from 1) of the rows of a status sorted by "artist", "album" or "title"
    // ignoring case; each given list is emptied first and gets one element a row.
    bool DisplayDataBaseList(int status, const Kwd::Base::String& sortColumn, int page, int pageSize,
                             Kwd::Base::Collection::IList* trackIds, Kwd::Base::Collection::IList* artists,
                             Kwd::Base::Collection::IList* albums, Kwd::Base::Collection::IList* titles,
                             Kwd::Base::Collection::IList* filePaths, Kwd::Base::Collection::IList* fileSizes,
                             Kwd::Base::Collection::IList* createDates, Kwd::Base::Collection::IList* statuses);
    bool DisplayTotalDataBaseList(int status, Kwd::Base::Collection::IList* trackIds,
                                  Kwd::Base::Collection::IList* filePaths);
    bool PrintDB();

private:
    DBManager() = default;
    std::unique_ptr<Kwd::Io::DbStatement> Prepare(const char* sql);
    // Runs a statement that gives no rows.
    bool Run(Kwd::Io::DbStatement* statement);

    std::unique_ptr<Kwd::Io::Database> database_;
};
