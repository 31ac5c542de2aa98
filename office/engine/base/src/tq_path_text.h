// Paths as the porting layer takes them: slash-separated.
#pragma once

#include <cstring>

#include "ebase/tq_file.h"

namespace ebase {

// A copy of `path` with backslashes turned into slashes; invalid for a null or empty
// path and for one longer than the engine's path buffers.
class TqAdjustedPath {
public:
    explicit TqAdjustedPath(const char* path)
    {
        size_t n = path != nullptr ? std::strlen(path) : 0;
        valid_ = n > 0 && n < sizeof(text_);
        if (valid_) {
            for (size_t i = 0; i <= n; ++i) {
                text_[i] = path[i] == '\\' ? '/' : path[i];
            }
        }
    }
    bool valid() const { return valid_; }
    const char* c_str() const { return text_; }

private:
    char text_[kTqTempPathLength];
    bool valid_;
};

}  // namespace ebase
