#pragma once

#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "kwd/io/directory.h"
#include "protocol/gostra_protocol_types.h"

// The keeper of the image folder: whether an image is there, and the folder kept under its
// budget by deleting the older half of its files once it passes 90 % of the cache size.
class CGostraNetCache : public Kwd::Base::Object {
public:
    static constexpr long long kLowStorageBytes = 10485760;  // 10 MiB

    CGostraNetCache() = default;
    // Trims at the end when the phone is low on storage and the cache is not to be retained.
    ~CGostraNetCache() override;

    result Construct() { return CheckSpace(); }
    result CheckSpace();
    bool CheckCache(const Kwd::Base::String& path);
    result DeleteOldFiles(Kwd::Io::DirEnumerator& entries);

private:
    static int HitIt(const Kwd::Base::String& path)
    {
        (void)path;
        return 0;
    }
};
