#include "common/MappingGuard.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace cartolux {

namespace {

// The handler reads these without a lock: each field is a lock-free atomic, a range is
// complete before its end is set, and is taken out (end first) before it is unmapped.
struct GuardedRange {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> lost{false};
};

constexpr int kRanges = 64;
GuardedRange g_ranges[kRanges];
struct sigaction g_previous {};
std::uintptr_t g_pageSize = 4096;

void OnBusError(int, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedRange& range : g_ranges) {
        if (address < range.begin.load() || address >= range.end.load())
            continue;
        // A page of zeros over the one that cannot be read; the read is tried again on return.
        void* page = reinterpret_cast<void*>(address & ~(g_pageSize - 1));
        if (::mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            range.lost.store(true);
            return;
        }
    }
    // Not ours: the fault comes again on return and goes where it would have gone.
    ::sigaction(SIGBUS, &g_previous, nullptr);
}

void InstallHandler() {
    g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous);
}

} // namespace

MappingGuard::MappingGuard(const void* begin, std::size_t length) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandler);
    const auto start = reinterpret_cast<std::uintptr_t>(begin);
    for (int slot = 0; slot < kRanges; ++slot) {
        std::uintptr_t free = 0;
        if (!g_ranges[slot].begin.compare_exchange_strong(free, start))
            continue;
        g_ranges[slot].lost.store(false);
        g_ranges[slot].end.store(start + length);
        slot_ = slot;
        return;
    }
}

MappingGuard::~MappingGuard() {
    if (slot_ < 0)
        return;
    g_ranges[slot_].end.store(0);
    g_ranges[slot_].begin.store(0);
}

bool MappingGuard::lostPages() const {
    return slot_ >= 0 && g_ranges[slot_].lost.load();
}

} // namespace cartolux
