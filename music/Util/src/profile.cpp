#include "music/util/profile.h"

#include <cstring>
#include <limits>

#include "kwd/system/system_time.h"

namespace Util {

Profile* Profile::ms_pPrevProfile = nullptr;
Profile Profile::ms_RootProfile("Root");

namespace {
long long Ticks()
{
    long long ticks = 0;
    Kwd::System::SystemTime::GetTicks(ticks);
    return ticks;
}
}  // namespace

Profile::Profile(const char* name) : m_pPrev(ms_pPrevProfile)
{
    Reset();
    std::strncpy(m_szName, name != nullptr ? name : "No name !!", sizeof m_szName - 1);
    m_szName[sizeof m_szName - 1] = '\0';
    if (ms_pPrevProfile != nullptr) {
        ms_pPrevProfile->m_pNext = this;
    }
    ms_pPrevProfile = this;
}

void Profile::BeginSession()
{
    ++m_nCount;
    if (m_llStartTick == 0) {
        m_llStartTick = Ticks();
    }
}

void Profile::EndSession()
{
    if (m_llStartTick == 0) {
        return;
    }
    long long duration = Ticks() - m_llStartTick;
    m_llTotalTime += duration;
    if (duration > m_llMaxTime) {
        m_llMaxTime = duration;
    }
    if (duration < m_llMinTime) {
        m_llMinTime = duration;
    }
    m_llStartTick = 0;
}

void Profile::Reset()
{
    m_llStartTick = 0;
    m_llTotalTime = 0;
    m_llMaxTime = 0;
    m_llMinTime = std::numeric_limits<long long>::max();
    m_nCount = 0;
}

void Profile::ResetAll()
{
    Reset();
    if (m_pNext != nullptr) {
        m_pNext->Reset();
    }
}

void Profile::OutputAll()
{
    for (Profile* profile = this; profile != nullptr; profile = profile->m_pNext) {
        profile->Output();
    }
}

float Profile::GetAverageTime() const
{
    if (m_nCount == 0) {
        return 0;
    }
    return static_cast<float>(m_llTotalTime) / 1000.0f / static_cast<float>(m_nCount);
}

}  // namespace Util
