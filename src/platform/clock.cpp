/*
 * Serves the current time from one mutex-guarded slot: while a moment is fixed, every read returns
 * it; otherwise the system clock is read. nowLocal converts whichever moment nowUtc gives.
 */
#include "platform/clock.h"

#include <atomic>
#include <mutex>

namespace morv::clock {
namespace {
std::mutex gMutex;
std::optional<QDateTime> gFixed;
} // namespace

QDateTime nowUtc() {
    std::lock_guard lock(gMutex);
    return gFixed ? *gFixed : QDateTime::currentDateTimeUtc();
}

QDateTime nowLocal() {
    return nowUtc().toLocalTime();
}

void setFixedUtc(std::optional<QDateTime> utc) {
    std::lock_guard lock(gMutex);
    gFixed = utc ? std::optional<QDateTime>(utc->toUTC()) : std::nullopt;
}

} // namespace morv::clock
