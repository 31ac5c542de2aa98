#include "engine/gostra_net_cache.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/io/file.h"
#include "kwd/system/info.h"

using Kwd::Base::String;

namespace {

bool IsDotEntry(const String& name) { return name == String(L".") || name == String(L".."); }

}  // namespace

CGostraNetCache::~CGostraNetCache()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    bool retain = config ? config->retainCache : false;
    long long available = 0;
    result r = Kwd::System::RuntimeInfo::GetValue(String(L"AvailableInternalStorage"), available);
    if (IsFailed(r)) {
        GostraLog("[GOSTRA][NET]Fail to get available internal storage. reason = %s", GetErrorMessage(r));
        return;
    }
    if (available < kLowStorageBytes && !retain) {
        GostraLog("[GOSTRA][NET]Before terminating remove some cache files. current Size = %lld", available);
        if (IsFailed(CheckSpace())) {
            GostraLog("[GOSTRA][NET]Fail to delete cache files.");
        }
    }
}

bool CGostraNetCache::CheckCache(const String& path) { return Kwd::Io::File::IsFileExist(path) && HitIt(path) == 0; }

result CGostraNetCache::CheckSpace()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return E_FAILURE;
    }
    int cacheSize = config->cacheSize;
    Kwd::Io::Directory folder;
    result r = folder.Construct(config->GetImgFolder());
    if (IsFailed(r)) {
        GostraLog("[GostraEng]Result failed!");
        return r;
    }
    std::unique_ptr<Kwd::Io::DirEnumerator> entries(folder.ReadN());
    if (!entries) {
        GostraLog("[GOSTRAENG][NET][CACHE]No cache dir entry error = %s", GetErrorMessage(Kwd::GetLastResult()));
        return E_FAILURE;
    }
    long long total = 0;
    int count = 0;
    while (entries->MoveNext() == E_SUCCESS) {
        const Kwd::Io::DirEntry* entry = entries->GetCurrentDirEntry();
        if (!IsDotEntry(entry->GetName())) {
            total += entry->GetFileSize();
            ++count;
        }
    }
    if (count == 0) {
        GostraLog("[GOSTRAENG][NET][CACHE] Empty directory");
        return E_SUCCESS;
    }
    GostraLog("[GOSTRAENG][NET][CACHE]Current cache size = %lld", total);
    if (static_cast<double>(total) > 0.9 * static_cast<double>(cacheSize) * 1024.0) {
        GostraLog("[GOSTRAENG][NET]Cache margin exceeded -- delete some files.");
        r = DeleteOldFiles(*entries);
        if (IsFailed(r)) {
            GostraLog("[GostraEng]Result failed!");
            return r;
        }
    }
    return E_SUCCESS;
}

result CGostraNetCache::DeleteOldFiles(Kwd::Io::DirEnumerator& entries)
{
    String folder = CGostraUtil::ExistingConfig()->GetImgFolder();
    struct Cached {
        String path;
        long long modified;
    };
    std::vector<Cached> files;
    entries.Reset();
    while (entries.MoveNext() == E_SUCCESS) {
        const Kwd::Io::DirEntry* entry = entries.GetCurrentDirEntry();
        if (IsDotEntry(entry->GetName())) {
            continue;
        }
        String path = folder + entry->GetName();
        Kwd::Io::FileAttributes attributes;
        result r = Kwd::Io::File::GetAttributes(path, attributes);
        if (IsFailed(r)) {
            GostraLog("[GOSTRAENG][NET][CACHE]Failed to get file attr reasion = %s", GetErrorMessage(r));
            continue;
        }
        if (attributes.IsNormalFile()) {
            files.push_back({path, attributes.GetLastModifiedTime().GetTime().GetTicks()});
        }
    }
    if (files.empty()) {
        return E_SUCCESS;
    }
    // The times themselves are sorted, not their text: a text form need not sort as time does.
    std::vector<long long> times;
    for (const Cached& file : files) {
        times.push_back(file.modified);
    }
    std::sort(times.begin(), times.end());
    long long threshold = times[times.size() / 2];
    for (const Cached& file : files) {
        if (file.modified < threshold) {
            result r = Kwd::Io::File::Remove(file.path);
            if (IsFailed(r)) {
                GostraLog("[GOSTRAENG][NET][CACHE]Fail to delete cached file - Reason = %s", GetErrorMessage(r));
            }
            GostraLog("[GOSTRAENG][NET][CACHE]Remove cached file - %ls", file.path.GetPointer());
        }
    }
    return E_SUCCESS;
}
