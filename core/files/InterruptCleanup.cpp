/*
 * Keeps a fixed table of folder descriptors and names that a signal handler unlinks before the
 * process ends by that signal. Registering claims a slot, fills it and then publishes it, and the
 * handler touches only published slots. While the deferral count is above zero the handler just
 * records the signal, and the destructor that brings the count to zero does the removal and raises
 * it again.
 */
#include "InterruptCleanup.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <utility>

namespace torv::interrupt_cleanup {

namespace {

constexpr std::array kSignals = {SIGINT, SIGTERM, SIGHUP};

// The handler may run on any thread at any moment, so the registry is fixed
// storage published through atomics: a slot's name is complete before its
// state says so.
enum SlotState : int { kFree, kFilling, kLive };
struct Slot {
    std::atomic<int> state{kFree};
    // Not duplicated, so the descriptor must stay open until the slot is unregistered.
    int folderFd = -1;
    char name[256] = {};
};
std::array<Slot, 64> g_slots;

std::atomic<int> g_deferring{0};
std::atomic<int> g_pendingSignal{0};

std::mutex g_installMutex;
int g_installCount = 0;
std::array<bool, kSignals.size()> g_installed{};
std::array<struct sigaction, kSignals.size()> g_previous{};

void RemoveRegistered()
{
    for (Slot& slot : g_slots)
        if (slot.state.load(std::memory_order_acquire) == kLive)
            ::unlinkat(slot.folderFd, slot.name, 0);
}

// Ends the process as the signal would have without our handler.
void RestoreAndRaise(int signal)
{
    // Raised from OnSignal, the signal is still blocked and acts once the handler returns.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (kSignals[i] == signal && g_installed[i])
            ::sigaction(signal, &g_previous[i], nullptr);
    ::raise(signal);
}

void OnSignal(int signal)
{
    if (g_deferring.load() > 0) {
        // One value is kept: SIGINT followed by SIGTERM while deferred ends the process by
        // SIGTERM.
        g_pendingSignal.store(signal);
        return;
    }
    RemoveRegistered();
    RestoreAndRaise(signal);
}

}  // namespace

HandlersInstalled::HandlersInstalled()
{
    const std::lock_guard lock(g_installMutex);
    if (g_installCount++ > 0)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction current {};
        ::sigaction(kSignals[i], nullptr, &current);
        // Only a default action is taken over, so a SIGHUP ignored under nohup stays ignored.
        g_installed[i] = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
        if (!g_installed[i])
            continue;
        g_previous[i] = current;
        struct sigaction ours {};
        ours.sa_handler = OnSignal;
        ours.sa_flags = SA_RESTART;
        sigemptyset(&ours.sa_mask);
        // Blocks all three during the handler, so a second one cannot interrupt the removal on
        // this thread.
        for (int other : kSignals)
            sigaddset(&ours.sa_mask, other);
        ::sigaction(kSignals[i], &ours, nullptr);
    }
}

HandlersInstalled::~HandlersInstalled()
{
    const std::lock_guard lock(g_installMutex);
    if (--g_installCount > 0)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        if (std::exchange(g_installed[i], false))
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
}

int RegisterForRemoval(int folderFd, const std::string& name)
{
    // The terminating zero needs room: 255 bytes fit, 256 give -1.
    if (name.size() >= sizeof(Slot::name))
        return -1;
    for (std::size_t i = 0; i < g_slots.size(); ++i) {
        // Reset for each slot, because a failed exchange overwrites it with the state found.
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kFilling))
            continue;
        g_slots[i].folderFd = folderFd;
        std::memcpy(g_slots[i].name, name.c_str(), name.size() + 1);
        g_slots[i].state.store(kLive, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void Unregister(int slot)
{
    // Accepts the -1 of a failed registration and does nothing.
    if (slot >= 0)
        g_slots[static_cast<std::size_t>(slot)].state.store(kFree, std::memory_order_release);
}

SignalsDeferred::SignalsDeferred() { ++g_deferring; }

SignalsDeferred::~SignalsDeferred()
{
    if (--g_deferring > 0)
        return;
    if (const int signal = g_pendingSignal.exchange(0); signal != 0) {
        RemoveRegistered();
        RestoreAndRaise(signal);
    }
}

}  // namespace torv::interrupt_cleanup
