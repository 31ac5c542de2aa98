// What the shell's pool of drawing contexts needs of one: the layer makes the contexts, the
// shell keeps the spare ones and hands them out again as new.
#pragma once

class palCShell;

class palIPooledDC {
public:
    virtual ~palIPooledDC() = default;
    // Made again as a new context of `shell`.
    virtual void Renew(palCShell* shell) = 0;
    // Let go of whatever it drew on, ready to wait in the pool.
    virtual void Init() = 0;

    palIPooledDC* nextSpare = nullptr;
};

// Makes a new context for the pool (null when none can be had).
using PAL_MakePooledDC = palIPooledDC* (*)();
