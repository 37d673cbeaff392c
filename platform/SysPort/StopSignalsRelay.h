#pragma once

#include <csignal>
#include <cstdint>
#include <ctime>
#include <sys/types.h>

// How a launcher passes a stop signal it received on to the program it started, so that the
// program judges it as if it had received it itself (StopSignals: the same stop said twice is one
// stop, a Ctrl+C typed is always a stop of its own): the same signal, queued with sigqueue, whose
// value carries the signal's si_code, its sender and when the launcher received it. Header only,
// plain arithmetic without Qt: the launcher's relay and the program's signal handler both use it,
// from inside a signal handler too.
//
// The value (64 bits): si_code + 8 in bits 0-7, the sender's process id in bits 8-29 (the kernel's
// ids stay below 2^22), the time in milliseconds of CLOCK_MONOTONIC in bits 30-63, whose low 34
// bits (199 days) are kept; the receiver takes the time back from its own clock, the same
// machine's. Where a pointer has 32 bits only the time is left out: the receiver then counts from
// when the signal reached it.
class StopSignalsRelay
{
public:
    struct Received
    {
        int code = 0;
        pid_t sender = 0;
        long long atMs = 0;
    };

    // CLOCK_MONOTONIC in milliseconds, as both ends count.
    static long long NowMs()
    {
        timespec now = {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
    }

    static sigval Pack(const Received& received)
    {
        std::uint64_t bits = std::uint64_t(std::uint8_t(received.code + kCodeOffset))
            | (std::uint64_t(std::uint32_t(received.sender) & kSenderMask) << kSenderShift);
        if constexpr (sizeof(std::uintptr_t) >= 8)
            bits |= (std::uint64_t(received.atMs) & kTimeMask) << kTimeShift;
        sigval value = {};
        value.sival_ptr = reinterpret_cast<void*>(std::uintptr_t(bits));
        return value;
    }

    // nowMs: the receiver's NowMs, taken when the signal reached it.
    static Received Unpack(const sigval& value, long long nowMs)
    {
        const std::uint64_t bits = std::uint64_t(reinterpret_cast<std::uintptr_t>(value.sival_ptr));
        Received received;
        received.code = int(bits & 0xff) - kCodeOffset;
        received.sender = pid_t((bits >> kSenderShift) & kSenderMask);
        received.atMs = nowMs;
        if constexpr (sizeof(std::uintptr_t) >= 8) {
            // The launcher received it before it reached this process, less than 2^34 ms ago.
            const std::uint64_t ago = (std::uint64_t(nowMs) - (bits >> kTimeShift)) & kTimeMask;
            received.atMs = nowMs - (long long)ago;
        }
        return received;
    }

private:
    // si_code runs from SI_DETHREAD (-7) to SI_KERNEL (0x80).
    static constexpr int kCodeOffset = 8;
    static constexpr int kSenderShift = 8;
    static constexpr std::uint64_t kSenderMask = (std::uint64_t(1) << 22) - 1;
    static constexpr int kTimeShift = 30;
    static constexpr std::uint64_t kTimeMask = (std::uint64_t(1) << 34) - 1;
};
