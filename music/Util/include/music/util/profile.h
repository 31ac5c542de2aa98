#pragma once

#include <cstdint>

namespace Util {

// Named accumulators of timed intervals on the platform's tick count, chained in order of
// construction from "Root", which lives from program start to program end. Profiles never
// unlink themselves: they are meant to live as long as the program.
class Profile {
public:
    explicit Profile(const char* name);
    virtual ~Profile() = default;
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    // Counts a session; starts the clock unless an interval runs.
    void BeginSession();
    // Ends the running interval, if any, into the total, the longest and the shortest.
    void EndSession();
    void Reset();
    // This profile and the one after it.
    void ResetAll();
    void Output() {}
    void OutputAll();
    // The mean interval in seconds, over the sessions begun; 0 before the first.
    float GetAverageTime() const;

    const char* GetName() const { return m_szName; }
    unsigned GetCount() const { return m_nCount; }
    long long GetTotalTime() const { return m_llTotalTime; }
    long long GetMaxTime() const { return m_llMaxTime; }
    long long GetMinTime() const { return m_llMinTime; }
    Profile* GetNext() const { return m_pNext; }
    Profile* GetPrev() const { return m_pPrev; }

    static Profile* ms_pPrevProfile;
    static Profile ms_RootProfile;

private:
    Profile* m_pNext = nullptr;
    Profile* m_pPrev = nullptr;
    long long m_llStartTick = 0;
    long long m_llTotalTime = 0;
    long long m_llMaxTime = 0;
    long long m_llMinTime = 0;
    std::uint32_t m_nCount = 0;
    char m_szName[256];
};

}  // namespace Util
