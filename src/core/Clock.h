#pragma once
// "Today" and "now" for every screen. After login the date follows the database server's, so
// dates the program writes are the server's even when a workstation's calendar is wrong.
#include <QDate>
#include <QDateTime>

namespace orvia::clock {

QDate today();
QDateTime now();
// Moves "today" to the server's date; the time of day stays the workstation's.
void followServerDate(const QDate& serverDate);
// Tests fix the moment; an invalid value returns to the real clock.
void setFixedNow(const QDateTime& moment);

}  // namespace orvia::clock
