#include "engine/gostra_log_manager.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/base/date_time.h"
#include "kwd/io/directory.h"
#include "kwd/system/system_time.h"

namespace {

constexpr const char* kStartMarker = "----- Start of Log File -----\n";
constexpr const char* kEndMarker = "----- End of Log File -----\n";

std::string Format(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        return std::string();
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), static_cast<std::size_t>(length));
}

}  // namespace

void GostraLogToFile(const char* signature, int line, const char* format, ...)
{
    CGostraUtil* util = CGostraUtil::GetExisting();
    CGostraLogManager* manager = util ? util->LogManager() : nullptr;
    if (manager == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    manager->WriteLogV(signature, line, format, args);
    va_end(args);
}

CGostraLogManager::~CGostraLogManager() = default;

std::string CGostraLogManager::FunctionName(const char* signature)
{
    std::string text = signature ? signature : "";
    // Compilers spell an unnamed namespace their own way, one of them with a parenthesis
    // that would be taken for the parameter list's: the name leaves it out.
    for (const char* unnamed : {"(anonymous namespace)::", "{anonymous}::"}) {
        for (std::size_t at; (at = text.find(unnamed)) != std::string::npos;) {
            text.erase(at, std::strlen(unnamed));
        }
    }
    std::size_t open = text.find('(');
    if (open == std::string::npos) {
        return std::string();
    }
    std::size_t blank = text.rfind(' ', open);
    if (blank == std::string::npos) {
        return std::string();
    }
    return text.substr(blank + 1, open - blank - 1);
}

void CGostraLogManager::StartLogManager()
{
    std::lock_guard<std::mutex> hold(lock_);
    buffer_.reserve(kBufferThreshold);
    if (IsFailed(CreateLogDirectoryAndFile())) {
        return;
    }
    buffer_ += kStartMarker;
    AppLog("[LogManager]Start LogManager");
}

result CGostraLogManager::CreateLogDirectoryAndFile()
{
    result r = Kwd::Io::Directory::Create(Kwd::Base::String(kDirectory), true);
    if (IsFailed(r) && r != Kwd::E_FILE_ALREADY_EXIST) {
        AppLog("[LogManager]directory create error msg=%s", GetErrorMessage(r));
        return E_FAILURE;
    }
    if (logFile_) {
        return E_SUCCESS;
    }
    Kwd::Base::DateTime now;
    r = Kwd::System::SystemTime::GetCurrentTime(Kwd::System::STANDARD_TIME, now);
    if (IsFailed(r)) {
        AppLog("[GostraView] Failed: %s", GetErrorMessage(r));
        return r;
    }
    char name[64];
    std::snprintf(name, sizeof name, "LogFile_%04d%02d%02d_%02d%02d%02d.txt", now.GetYear(), now.GetMonth(),
                  now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
    logFile_ = std::make_unique<Kwd::Io::File>();
    r = logFile_->Construct(Kwd::Base::String((std::string(kDirectory) + name).c_str()), Kwd::Base::String(L"a"));
    if (IsFailed(r)) {
        AppLog("[GostraView] Failed: %s", GetErrorMessage(r));
    }
    return r;
}

void CGostraLogManager::WriteLog(const char* signature, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLogV(signature, line, format, args);
    va_end(args);
}

void CGostraLogManager::WriteLogV(const char* signature, int line, const char* format, va_list args)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (IsFailed(SaveIntoBuffer(signature, line, format, args))) {
        return;
    }
    if (IsOverBuffer()) {
        SaveIntoFile();
    }
}

result CGostraLogManager::SaveIntoBuffer(const char* signature, int line, const char* format, va_list args)
{
    if (format == nullptr) {
        AppLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    std::string name = FunctionName(signature);
    if (name.empty()) {
        AppLog("[GostraView] Failed: %s", "no function name");
        return E_FAILURE;
    }
    std::string text = name + " (" + std::to_string(line) + ") > " + Format(format, args) + "\n";
    if (buffer_.size() + text.size() >= kBufferThreshold) {
        AppLog("[LogManager] next String is over BUFFER");
        SaveIntoFile();
    }
    buffer_ += text;
    return E_SUCCESS;
}

result CGostraLogManager::SaveIntoFile()
{
    if (!logFile_) {
        return E_FAILURE;  // no file to write through: the lines wait in the buffer
    }
    result r = logFile_->Write(buffer_.data(), static_cast<int>(buffer_.size()));
    if (IsFailed(r)) {
        AppLog("[GostraView] Failed: %s", GetErrorMessage(r));
        return r;  // the lines wait for the next write
    }
    if (buffer_.empty()) {
        AppLog("[LogManager] can't initialize");
    }
    // Written lines leave the buffer even when the flush fails: written again, they would
    // stand in the file twice.
    buffer_.clear();
    buffer_.reserve(kBufferThreshold);
    r = logFile_->Flush();
    if (IsFailed(r)) {
        AppLog("[GostraView] Failed: %s", GetErrorMessage(r));
    }
    return r;
}

void CGostraLogManager::EndLogManager()
{
    std::lock_guard<std::mutex> hold(lock_);
    buffer_ += kEndMarker;
    SaveIntoFile();
    if (!logFile_) {
        AppLog("[LogManager] __pLogFile is null");
    }
    logFile_.reset();
    AppLog("[LogManager]End LogManager");
}
