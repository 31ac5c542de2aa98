// vorn-sim started for the runs of the whole phone: on a NAND of its own in a fresh folder
// that also takes its output, in the background as `scripts/run ... &` starts it, with the
// stop signals' default actions whatever the test runner set.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sim_run {

// A limit no healthy run comes near, even under sanitizers on a loaded machine; past it
// the run counts as one that does not end.
constexpr int kGenerousMs = 300'000;

// The whole file; empty when it cannot be read.
std::string read_file(const std::string& path);

// A TCP port on 127.0.0.1 that nothing listens on now, from the system's own choice: a
// port made from the pid may be an outgoing connection's at that moment.
uint16_t free_local_port();

// Whether a wait status, if any, is a normal exit with that code.
bool exited_with(const std::optional<int>& status, int code);

// The end of a process, child or not, told apart from a later process with its pid.
class ProcessEnd {
public:
    // The process must still be there, ended or not, when this is made.
    explicit ProcessEnd(pid_t pid);
    ~ProcessEnd();
    ProcessEnd(const ProcessEnd&) = delete;
    ProcessEnd& operator=(const ProcessEnd&) = delete;

    // Whether the process has ended, or ends within `ms`.
    bool within(int ms) const;

private:
    int pidfd_;
};

class SimRun {
public:
    // How the phone starts: the sanitizer build of mainboot from reset (so the tests of
    // mainboot's behaviour run it under the sanitizers), or power-on through the boot chain
    // the NAND holds.
    enum class Start { SanitizedMainboot, PowerOn };

    // Has `write_nand` write the NAND at the path it is given (false when it could not),
    // then starts vorn-sim --quiet --nand NAND --out FOLDER with `options` after them.
    SimRun(const std::function<bool(const std::string& nand)>& write_nand, const std::vector<std::string>& options,
           Start start = Start::SanitizedMainboot);
    // Leaves nothing running after a failed case either.
    ~SimRun();
    SimRun(const SimRun&) = delete;
    SimRun& operator=(const SimRun&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& folder() const { return folder_; }
    // What vorn-sim wrote to its standard output and error, and the boot log it saved.
    std::string printed() const { return read_file(folder_ + "/stdout"); }
    std::string messages() const { return read_file(folder_ + "/stderr"); }
    std::string boot_log() const { return read_file(folder_ + "/boot.log"); }

    // vorn-sim's wait status once it has ended; nothing if it did not start or has not
    // ended within kGenerousMs.
    std::optional<int> wait_for_end();

private:
    void spawn(const std::vector<std::string>& args);

    std::string folder_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

}  // namespace sim_run
