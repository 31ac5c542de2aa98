#include "engine/gostra_profiler.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "kwd/io/file.h"
#include "kwd/log.h"
#include "kwd/system/system_time.h"

namespace {

std::mutex lock;
std::unique_ptr<std::deque<std::string>> records;

void Queue(const std::string& text)
{
    std::lock_guard<std::mutex> hold(lock);
    if (records && records->size() < static_cast<std::size_t>(CGostraProfiler::kCapacity)) {
        records->push_back(text);
    }
}

std::string Ticks()
{
    long long ticks = 0;
    Kwd::System::SystemTime::GetTicks(ticks);
    return std::to_string(ticks);
}

}  // namespace

void CGostraProfiler::StartProfiling()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!records) {
            records = std::make_unique<std::deque<std::string>>();
        }
    }
    AppLog("[Profile start]");
    Queue("======== Start profiling ========");
}

void CGostraProfiler::EnterFunction(const char* name) { Queue(Ticks() + ">>[ENT_FUNC]" + name); }

void CGostraProfiler::EndFunction(const char* name) { Queue(Ticks() + ">>[END_FUNC]" + name); }

void CGostraProfiler::TimeStamp(const char* tag, const char* text) { Queue(Ticks() + ">>[" + tag + "]" + text); }

void CGostraProfiler::TerminateProfiling()
{
    Queue("======== Terminate profiling ========");
    std::unique_ptr<std::deque<std::string>> taken;
    {
        std::lock_guard<std::mutex> hold(lock);
        taken = std::move(records);
    }
    if (!taken) {
        return;
    }
    Kwd::Io::File file;
    if (IsFailed(file.Construct(Kwd::Base::String(L"/Home/ProfileLog0.txt"), Kwd::Base::String(L"w+")))) {
        return;
    }
    for (const std::string& record : *taken) {
        std::string line = record + "\n";
        file.Write(line.data(), static_cast<int>(line.size()));
        file.Flush();
    }
}
