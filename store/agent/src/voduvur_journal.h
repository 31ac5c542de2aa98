#pragma once

#include <vector>

#include "engine/gostra_bd_comm_param.h"

// The agent's jobs on storage, one section per product, so that an agent that ends or dies
// finds its downloads again. Each change is flushed at once (the platform replaces the file
// atomically): a job the store was told of is on storage.
struct VoduvurSavedJob {
    BDCommReqParamDownload order;
    int status = 1;               // 1 downloading, 6 installing
    Kwd::Base::String validator;  // the server's ETag of the bytes kept: a resume asks for that version
};

class VoduvurJournal {
public:
    explicit VoduvurJournal(const Kwd::Base::String& path) : path_(path) {}

    // Adds or replaces the product's job.
    result Save(const VoduvurSavedJob& job);
    result Remove(const Kwd::Base::String& productId);
    // Every job kept; none when the file is missing or unreadable. A job whose fields do not
    // read back is dropped.
    std::vector<VoduvurSavedJob> Load() const;

private:
    Kwd::Base::String path_;
};
