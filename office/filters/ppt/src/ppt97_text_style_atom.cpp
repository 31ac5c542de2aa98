// The style text property atom (paragraph runs, then character runs) and the text special
// info atom of one text, read from an opened file and written for a new one.

#include "ppt/ppt97_text_runs.h"
#include "ppt/ppt_progress.h"
#include "ppt97_text_fields.h"

namespace {

template <class Io, class Run>
void SIRunAtomFields(Io& io, Run& run)
{
    io.field(run.m_nCount);
    io.field(run.m_nMask);
    if (ppt97_text::AnyOf(run.m_nMask, CPPTSIRun::kSpell)) {
        io.field(run.m_nSpell);
    }
    if (ppt97_text::AnyOf(run.m_nMask, CPPTSIRun::kLanguage)) {
        io.field(run.m_nLanguage);
    }
    if (ppt97_text::AnyOf(run.m_nMask, CPPTSIRun::kAltLanguage)) {
        io.field(run.m_nAltLanguage);
    }
}

// A paragraph section of one run of mask 0 (6 bytes) gains the mask, so that a reader,
// which always reads one, finds the character runs where they are.
constexpr uint32_t kStyleBareRunBytes = 6;

// Runs of `Run` from byte `at` of the body until their counts cover `characters`, `at`
// moved past them; false when a run passes the body.
template <class Run>
bool ReadStyleRuns(std::vector<std::unique_ptr<Run>>& runs, const uint8_t* data, uint32_t length, uint64_t characters,
                   uint32_t& at)
{
    uint64_t covered = 0;
    while (covered < characters) {
        auto run = std::make_unique<Run>();
        const uint32_t taken = run->setData(data + at, length - at);
        if (taken == 0) {
            return false;
        }
        at += taken;
        covered += run->m_nCount;
        runs.push_back(std::move(run));
        ppt::CountOneStep();
    }
    return true;
}

}  // namespace

uint32_t CPPTSIRun::getLength() const
{
    return ppt97_text::Measure(*this, [](auto& io, auto& run) { SIRunAtomFields(io, run); });
}

uint32_t CPPTSIRun::writeData(uint8_t* out) const
{
    return ppt97_text::Write(*this, out, [](auto& io, auto& run) { SIRunAtomFields(io, run); });
}

CPPTStyleTextPropAtom::~CPPTStyleTextPropAtom() = default;

void CPPTStyleTextPropAtom::clear()
{
    m_paraRuns.clear();
    m_charRuns.clear();
    m_siRuns.clear();
}

bool CPPTStyleTextPropAtom::setData(const uint8_t* data, uint32_t length, uint32_t characters)
{
    m_paraRuns.clear();
    m_charRuns.clear();
    if (data == nullptr) {
        return false;
    }
    try {
        uint32_t at = 0;
        if (ReadStyleRuns(m_paraRuns, data, length, characters, at) &&
            ReadStyleRuns(m_charRuns, data, length, characters, at)) {
            return true;
        }
    } catch (...) {
        m_paraRuns.clear();
        m_charRuns.clear();
        throw;
    }
    m_paraRuns.clear();
    m_charRuns.clear();
    return false;
}

uint8_t* CPPTStyleTextPropAtom::createStyleTextPropAtom(uint32_t& length) const
{
    uint32_t paraBytes = 0;
    for (const auto& run : m_paraRuns) {
        paraBytes += run->getLength();
    }
    const bool addMask = paraBytes == kStyleBareRunBytes && !m_charRuns.empty();
    return ppt97_text::CreateBody(length, [&](auto& io) {
        for (const auto& run : m_paraRuns) {
            io.record(*run);
        }
        if (addMask) {
            io.field(uint32_t{0});
        }
        for (const auto& run : m_charRuns) {
            io.record(*run);
        }
    });
}

uint8_t* CPPTStyleTextPropAtom::createTextSpecInfoAtom(uint32_t& length) const
{
    return ppt97_text::CreateBody(length, [this](auto& io) {
        for (const auto& run : m_siRuns) {
            io.record(*run);
        }
    });
}

void CPPTStyleTextPropAtom::AddParaFormat(std::unique_ptr<CPPTParaFormat> run)
{
    if (run != nullptr) {
        m_paraRuns.push_back(std::move(run));
    }
}

void CPPTStyleTextPropAtom::AddCharFormat(std::unique_ptr<CPPTCharFormat> run)
{
    if (run != nullptr) {
        m_charRuns.push_back(std::move(run));
    }
}

void CPPTStyleTextPropAtom::AddSIRunInfo(std::unique_ptr<CPPTSIRun> run)
{
    if (run != nullptr) {
        m_siRuns.push_back(std::move(run));
    }
}
