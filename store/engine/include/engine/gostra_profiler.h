#pragma once

#include "kwd/base/object.h"

// Time-stamped enter, leave and mark records kept in memory and dumped to
// /Home/ProfileLog0.txt on request; for a developer's session, nothing calls it by itself.
class CGostraProfiler : public Kwd::Base::Object {
public:
    static constexpr int kCapacity = 16384;  // records kept; later ones are dropped

    static void StartProfiling();
    static void EnterFunction(const char* name);
    static void EndFunction(const char* name);
    static void TimeStamp(const char* tag, const char* text);
    // Writes the records, one a line, and forgets them; nothing when profiling never started.
    static void TerminateProfiling();
};
