/*
 * now() shifts the real clock, or the fixed moment tests set, by a whole-day offset;
 * followServerDate measures that offset against the same base, and setFixedNow clears it.
 */
#include "Clock.h"

namespace orvia::clock {

namespace {
qint64 dayOffset = 0;
QDateTime fixedNow;
}  // namespace

QDateTime now() {
    const QDateTime base = fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime();
    return base.addDays(dayOffset);
}

QDate today() { return now().date(); }

void followServerDate(const QDate& serverDate) {
    if (!serverDate.isValid()) return;
    const QDate local = (fixedNow.isValid() ? fixedNow : QDateTime::currentDateTime()).date();
    dayOffset = local.daysTo(serverDate);
}

void setFixedNow(const QDateTime& moment) {
    fixedNow = moment;
    dayOffset = 0;
}

}  // namespace orvia::clock
