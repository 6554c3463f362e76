// The wall-clock time of an instant in the user's zone, as the C library gives it, for callers
// that convert many instants in a row (the event log shows a date per row): the zone is read
// again only when TZ changes, or at most once a second when the system's zone file stands for it,
// not at each call as the toolkit's local QDateTime does.
#pragma once
#include <cstdint>

// The local wall-clock time of AMsUtc (milliseconds since 1970-01-01 UTC), in milliseconds since
// 1970-01-01 of that wall clock. False when the C library cannot convert the instant.
bool MsLocalesDepuisUtc(int64_t AMsUtc, int64_t &AMsLocales);
