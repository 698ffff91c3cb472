#pragma once
// The one source of the current time. Tests fix it; production reads the system clock.
#include <QDateTime>
#include <optional>

namespace morv::clock {

QDateTime nowUtc();
QDateTime nowLocal();

// Tests only: every later call returns this moment (given in UTC) until reset with nullopt.
void setFixedUtc(std::optional<QDateTime> utc);

} // namespace morv::clock
