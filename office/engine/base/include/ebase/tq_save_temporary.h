// The temporary a save writes beside its target and renames over it: it goes however the
// save ends, a failed call or an engine error unwinding through the save included, unless it
// was put in the target's place.
#pragma once

#include <string>
#include <utility>

#include "ebase/tq_file.h"

class TqSaveTemporary {
public:
    explicit TqSaveTemporary(std::string name) : name_(std::move(name)) {}
    ~TqSaveTemporary()
    {
        Close();
        if (!placed_) {
            TqFileRemove(name_.c_str());
        }
    }
    TqSaveTemporary(const TqSaveTemporary&) = delete;
    TqSaveTemporary& operator=(const TqSaveTemporary&) = delete;

    const char* name() const { return name_.c_str(); }
    // The file open onto the temporary, which the temporary closes first when it goes.
    TqFILE* file = nullptr;
    // 0, or -1 when the close failed; a second close does nothing.
    int Close()
    {
        TqFILE* open = file;
        file = nullptr;
        return open != nullptr ? TqFileClose(open) : 0;
    }
    // The temporary now is the target: it stays.
    void Placed() { placed_ = true; }

private:
    std::string name_;
    bool placed_ = false;
};

// The temporary beside `target` a save is made in: a file of that name already there is a
// user's, which the save would write over and then remove, so the first free name is taken.
// Empty when none of them is free.
inline std::string TqFreeTemporaryBeside(const std::string& target)
{
    constexpr int kNames = 100;
    std::string name = target + ".qbk";
    for (int n = 1; TqFileExist(name.c_str()) != 0; ++n) {
        if (n == kNames) {
            return std::string();
        }
        name = target + "." + std::to_string(n) + ".qbk";
    }
    return name;
}
