#include "kwdhost/lent_server.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

namespace kwdhost {

// A started server, its folder, which goes once the server has ended, and what it said of
// itself.
struct LentServer::Kept {
    explicit Kept(std::vector<std::string> argv) : folder(MakeFolder())
    {
        argv.push_back(folder);
        process = std::make_unique<ServerProcess>(argv);
        info = process->FirstLine();
    }
    ~Kept()
    {
        process.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;

    static std::string MakeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kwdhost-server-XXXXXX").string();
        return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }

    // True when the stand-in answered that it is as it started; `info` then names its ports.
    bool MakeFresh(std::chrono::milliseconds wait)
    {
        nlohmann::json told = nlohmann::json::parse(info, nullptr, false);
        if (!told.is_object()) {
            return false;
        }
        if (!process->Running()) {
            return Replacing("it has ended");
        }
        nlohmann::json answer =
            nlohmann::json::parse(ExchangeLine(told.value("control", 0), R"({"cmd": "fresh"})", wait), nullptr, false);
        if (!answer.is_object() || !answer.value("ok", false)) {
            return Replacing(answer.is_object() ? answer.dump() : "no answer in time");
        }
        answer.erase("ok");
        told.update(answer);
        info = told.dump();
        return true;
    }

    // False, once the next holder's log says why it gets another stand-in than this one.
    static bool Replacing(const std::string& why)
    {
        std::fprintf(stderr, "kwdhost: a stand-in could not be made fresh (%s): another starts\n", why.c_str());
        return false;
    }

    std::string folder;
    std::unique_ptr<ServerProcess> process;
    std::string info;
};

namespace {

// The servers not lent now, by the command that started them; ended as the program ends.
struct Idle {
    std::mutex lock;
    std::multimap<std::vector<std::string>, std::unique_ptr<LentServer::Kept>> servers;
};

Idle& IdleServers()
{
    static Idle idle;
    return idle;
}

std::unique_ptr<LentServer::Kept> TakeIdle(const std::vector<std::string>& argv)
{
    Idle& idle = IdleServers();
    std::lock_guard<std::mutex> hold(idle.lock);
    auto found = idle.servers.find(argv);
    if (found == idle.servers.end()) {
        return nullptr;
    }
    std::unique_ptr<LentServer::Kept> kept = std::move(found->second);
    idle.servers.erase(found);
    return kept;
}

}  // namespace

LentServer::LentServer(const std::vector<std::string>& argv, std::chrono::milliseconds freshWait)
    : argv_(argv), kept_(TakeIdle(argv))
{
    if (kept_ != nullptr && !kept_->MakeFresh(freshWait)) {
        kept_.reset();
    }
    if (kept_ == nullptr) {
        kept_ = std::make_unique<Kept>(argv);
    }
}

LentServer::~LentServer()
{
    Idle& idle = IdleServers();
    std::lock_guard<std::mutex> hold(idle.lock);
    idle.servers.emplace(argv_, std::move(kept_));
}

const std::string& LentServer::Info() const { return kept_->info; }

}  // namespace kwdhost
