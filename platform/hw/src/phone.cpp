#include "hw/phone.h"

#include "hw/models/boot_rom.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace vorn::hw {

namespace {

void write_all(int fd, const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += size_t(n);
    }
}

std::vector<uint8_t> read_all(int fd)
{
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
}

std::string describe_status(int status)
{
    char text[96];
    if (WIFSIGNALED(status))
        std::snprintf(text, sizeof text, "the phone's process died of signal %d (%s)", WTERMSIG(status),
                      strsignal(WTERMSIG(status)));
    else
        std::snprintf(text, sizeof text, "the phone's process exited with status %d and no outcome",
                      WEXITSTATUS(status));
    return text;
}

// Every signal held back for a moment, so that a handler that ends the run in progress
// never finds its process started but not yet known, or reaped but still known.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &saved_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// Waits for the child `pid` to end; its wait status.
int wait_for(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Waits for the run's process `pid` to end and forgets it as the run in progress.
int reap(pid_t pid, std::atomic<pid_t>& run_process)
{
    const SignalsHeld held;
    const int status = wait_for(pid);
    run_process = 0;
    return status;
}

// The bytes of the object a symbol names. Under clang's AddressSanitizer a global's symbol
// size takes in the poisoned red zone after it: the object ends where the poison starts.
size_t object_size(const uint8_t* p, size_t symbol_size)
{
#if defined(__SANITIZE_ADDRESS__)
    if (const void* poisoned = __asan_region_is_poisoned(const_cast<uint8_t*>(p), symbol_size))
        return size_t(static_cast<const uint8_t*>(poisoned) - p);
#endif
    return symbol_size;
}

void probe_symbols(const Board& board, const std::vector<std::string>& names, RunResult& result)
{
    for (const std::string& name : names) {
        void* address = board.stage_symbol(name.c_str());
        Dl_info info{};
        void* entry = nullptr;
        if (!address || !dladdr1(address, &info, &entry, RTLD_DL_SYMENT) || !entry)
            continue;
        const auto* sym = static_cast<const ElfW(Sym)*>(entry);
        if (!sym)
            continue;
        const auto* p = static_cast<const uint8_t*>(address);
        result.symbols[name].assign(p, p + object_size(p, sym->st_size));
    }
}

}  // namespace

Phone::Phone() : ram_(std::make_unique<RamBacking>())
{
    void* page = mmap(nullptr, sizeof(AlwaysOn), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        std::perror("phone: mmap");
        std::abort();
    }
    always_on_ = new (page) AlwaysOn{};
}

Phone::~Phone() { munmap(always_on_, sizeof(AlwaysOn)); }

void Phone::power_cycle()
{
    ram_->clear();
    *always_on_ = AlwaysOn{};
}

uint32_t Phone::ram_read32(uint32_t phys)
{
    uint32_t v;
    std::memcpy(&v, ram_->view(phys, 4), 4);
    return v;
}

void Phone::ram_write32(uint32_t phys, uint32_t value) { std::memcpy(ram_->view(phys, 4), &value, 4); }

RunResult Phone::run(const RunSetup& setup, const std::function<void(Board&)>& body)
{
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        std::perror("phone: pipe");
        std::abort();
    }
    std::fflush(nullptr);
    const pid_t parent = getpid();
    pid_t pid = -1;
    {
        const SignalsHeld held;
        pid = fork();
        if (pid > 0)
            run_process_ = pid;
    }
    if (pid < 0) {
        std::perror("phone: fork");
        std::abort();
    }
    if (pid == 0) {
        // A parent killed outright, which no handler sees, takes its run with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        close(pipe_fds[0]);
        const int report_fd = pipe_fds[1];
        Board board(*ram_, *always_on_, setup.board);
        populate_rk9x40(board);
        board.set_run_sink([report_fd](RunResult& result) {
            write_all(report_fd, result.serialize());
            _exit(0);
        });
        if (setup.prepare)
            setup.prepare(board);
        board.add_end_hook([&setup, &board](RunResult& result) { probe_symbols(board, setup.probe_symbols, result); });
        body(board);
        board.end_run(RunEnd::Returned, "the program returned");
    }
    close(pipe_fds[1]);
    std::vector<uint8_t> record = read_all(pipe_fds[0]);
    close(pipe_fds[0]);
    const int status = reap(pid, run_process_);
    std::optional<RunResult> result = RunResult::deserialize(record);
    if (!result || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        RunResult died;
        died.end = RunEnd::Fault;
        died.detail = describe_status(status);
        if (result)
            died.uart = std::move(result->uart);
        after_run(died);
        return died;
    }
    after_run(*result);
    return std::move(*result);
}

RunResult Phone::boot(const std::string& program, const RunSetup& setup)
{
    return run(setup, [&](Board& board) {
        board.start_stage_file(program, [&] {
            if (setup.after_load)
                setup.after_load(board, [&board](const char* name) { return board.stage_symbol(name); });
        });
    });
}

RunResult Phone::power_on(const RunSetup& setup)
{
    return run(setup, [](Board& board) { board.get<BootRom>().power_on(); });
}

void Phone::end_run_in_progress()
{
    const int saved_errno = errno;
    if (const pid_t pid = run_process_.exchange(0); pid > 0) {
        kill(pid, SIGKILL);
        wait_for(pid);
    }
    errno = saved_errno;
}

void Phone::after_run(const RunResult& result)
{
    if (result.end == RunEnd::PowerOff)
        power_cycle();
}

}  // namespace vorn::hw
