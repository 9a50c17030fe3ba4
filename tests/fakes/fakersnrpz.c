/*
 * A simulated NRP-Z sensor driver for the tests of the NRP-Z plug-in.
 *
 * It exports the twelve driver functions the plug-in binds at run time and behaves like
 * a driver with one sensor attached:
 *
 *  - a status per function (0 unless a test sets one), returned by every call of it;
 *    a failing init opens no session, a warning (positive status) opens one;
 *  - zeroing and measurement complete after k polls (k < 0: never);
 *  - the reading the measurement fetches, and the code and text of the error query;
 *  - error messages "Fake message for status <status>";
 *  - a log of every call with its arguments (a session as "s<handle>") and the time it
 *    was made (monotonic ms), and the count of open sessions.
 *
 * Tests drive it through the fakersnrpz_* functions, resolved by name.
 */
#define _POSIX_C_SOURCE 200809L
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define EXPORT __attribute__((visibility("default")))
#define MESSAGE_SIZE 256
#define MAX_SESSIONS 64

typedef int32_t status_t;
typedef uint32_t session_t;

struct status_entry {
    char *function;
    status_t status;
};

struct event {
    char *function;
    char *arguments;
    double time_ms;
};

struct session {
    session_t id;
    int zero_polls;
    int measure_polls;
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static struct status_entry *statuses;
static int status_count;
static struct event *events;
static int event_count, event_capacity;
static struct session sessions[MAX_SESSIONS];
static int session_count;
static session_t next_session = 1000;
static int polls_to_complete = 1;
static double reading = 1e-3;
static int32_t query_code;
static char query_text[MESSAGE_SIZE] = "";

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec / 1e6;
}

static void log_call(const char *function, const char *format, ...) __attribute__((format(printf, 2, 3)));

static void log_call(const char *function, const char *format, ...)
{
    char arguments[512];
    va_list args;
    va_start(args, format);
    vsnprintf(arguments, sizeof arguments, format, args);
    va_end(args);
    if (event_count == event_capacity) {
        event_capacity = event_capacity ? event_capacity * 2 : 64;
        events = realloc(events, (size_t)event_capacity * sizeof(struct event));
    }
    events[event_count].function = strdup(function);
    events[event_count].arguments = strdup(arguments);
    events[event_count].time_ms = now_ms();
    ++event_count;
}

static status_t status_of(const char *function)
{
    for (int i = 0; i < status_count; ++i)
        if (strcmp(statuses[i].function, function) == 0)
            return statuses[i].status;
    return 0;
}

static struct session *find_session(session_t id)
{
    for (int i = 0; i < session_count; ++i)
        if (sessions[i].id == id)
            return &sessions[i];
    return NULL;
}

/* ---- the driver functions ---------------------------------------------------------- */

EXPORT status_t rsnrpz_setTimeout(uint32_t milliseconds)
{
    pthread_mutex_lock(&lock);
    log_call("setTimeout", "%u", milliseconds);
    const status_t status = status_of("setTimeout");
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t rsnrpz_init(const char *resource, uint16_t id_query, uint16_t reset, session_t *session)
{
    pthread_mutex_lock(&lock);
    log_call("init", "%s,%u,%u", resource ? resource : "(null)", id_query, reset);
    const status_t status = status_of("init");
    if (session)
        *session = 0;
    if (status >= 0 && session_count < MAX_SESSIONS) {
        struct session *s = &sessions[session_count++];
        s->id = next_session++;
        s->zero_polls = s->measure_polls = 0;
        if (session)
            *session = s->id;
    }
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t rsnrpz_chan_mode(session_t session, int32_t channel, int32_t mode)
{
    pthread_mutex_lock(&lock);
    log_call("chan_mode", "s%u,%d,%d", session, channel, mode);
    const status_t status = status_of("chan_mode");
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t rsnrpz_chan_setCorrectionFrequency(session_t session, int32_t channel, double frequency)
{
    pthread_mutex_lock(&lock);
    log_call("setCorrectionFrequency", "s%u,%d,%.17g", session, channel, frequency);
    const status_t status = status_of("setCorrectionFrequency");
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t rsnrpz_chan_zero(session_t session, int32_t channel)
{
    pthread_mutex_lock(&lock);
    log_call("zero", "s%u,%d", session, channel);
    const status_t status = status_of("zero");
    struct session *s = find_session(session);
    if (s)
        s->zero_polls = 0;
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t rsnrpz_chan_isZeroComplete(session_t session, int32_t channel, uint16_t *complete)
{
    pthread_mutex_lock(&lock);
    log_call("isZeroComplete", "s%u,%d", session, channel);
    const status_t status = status_of("isZeroComplete");
    struct session *s = find_session(session);
    const int polls = s ? ++s->zero_polls : 0;
    if (complete)
        *complete = polls_to_complete >= 0 && polls >= polls_to_complete;
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t rsnrpz_chan_initiate(session_t session, int32_t channel)
{
    pthread_mutex_lock(&lock);
    log_call("initiate", "s%u,%d", session, channel);
    const status_t status = status_of("initiate");
    struct session *s = find_session(session);
    if (s)
        s->measure_polls = 0;
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t rsnrpz_chan_isMeasurementComplete(session_t session, int32_t channel, uint16_t *complete)
{
    pthread_mutex_lock(&lock);
    log_call("isMeasurementComplete", "s%u,%d", session, channel);
    const status_t status = status_of("isMeasurementComplete");
    struct session *s = find_session(session);
    const int polls = s ? ++s->measure_polls : 0;
    if (complete)
        *complete = polls_to_complete >= 0 && polls >= polls_to_complete;
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t rsnrpz_meass_fetchMeasurement(session_t session, int32_t channel, double *watts)
{
    pthread_mutex_lock(&lock);
    log_call("fetchMeasurement", "s%u,%d", session, channel);
    const status_t status = status_of("fetchMeasurement");
    if (watts)
        *watts = reading;
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t rsnrpz_close(session_t session)
{
    pthread_mutex_lock(&lock);
    log_call("close", "s%u", session);
    for (int i = 0; i < session_count; ++i) {
        if (sessions[i].id == session) {
            sessions[i] = sessions[--session_count];
            break;
        }
    }
    pthread_mutex_unlock(&lock);
    return 0;
}

EXPORT status_t rsnrpz_error_message(session_t session, status_t status, char *message)
{
    pthread_mutex_lock(&lock);
    log_call("error_message", "s%u,%d", session, status);
    snprintf(message, MESSAGE_SIZE, "Fake message for status %d", status);
    pthread_mutex_unlock(&lock);
    return 0;
}

EXPORT status_t rsnrpz_error_query(session_t session, int32_t *code, char *message)
{
    pthread_mutex_lock(&lock);
    log_call("error_query", "s%u", session);
    *code = query_code;
    if (query_code != 0)
        snprintf(message, MESSAGE_SIZE, "%s", query_text);
    pthread_mutex_unlock(&lock);
    return 0;
}

/* ---- control of the simulation ----------------------------------------------------- */

/* Forgets statuses, the error query and the log; completion after one poll, reading 1 mW.
   Open sessions stay open. */
EXPORT void fakersnrpz_reset(void)
{
    pthread_mutex_lock(&lock);
    for (int i = 0; i < status_count; ++i)
        free(statuses[i].function);
    free(statuses);
    statuses = NULL;
    status_count = 0;
    for (int i = 0; i < event_count; ++i) {
        free(events[i].function);
        free(events[i].arguments);
    }
    event_count = 0;
    polls_to_complete = 1;
    reading = 1e-3;
    query_code = 0;
    query_text[0] = '\0';
    pthread_mutex_unlock(&lock);
}

/* Every later call of the function (its name without "rsnrpz_", "chan_" or "meass_" as the
   log writes it) returns status. */
EXPORT void fakersnrpz_set_status(const char *function, int32_t status)
{
    pthread_mutex_lock(&lock);
    statuses = realloc(statuses, (size_t)(status_count + 1) * sizeof(struct status_entry));
    statuses[status_count].function = strdup(function);
    statuses[status_count].status = status;
    ++status_count;
    /* the latest setting counts: move it in front */
    struct status_entry latest = statuses[status_count - 1];
    memmove(statuses + 1, statuses, (size_t)(status_count - 1) * sizeof(struct status_entry));
    statuses[0] = latest;
    pthread_mutex_unlock(&lock);
}

/* Zeroing and measurement report completion at the polls-th poll; never when polls < 0. */
EXPORT void fakersnrpz_set_completion(int polls)
{
    pthread_mutex_lock(&lock);
    polls_to_complete = polls;
    pthread_mutex_unlock(&lock);
}

EXPORT void fakersnrpz_set_reading(double watts)
{
    pthread_mutex_lock(&lock);
    reading = watts;
    pthread_mutex_unlock(&lock);
}

/* What the error query answers: code 0 means no sensor error. */
EXPORT void fakersnrpz_set_error_query(int32_t code, const char *text)
{
    pthread_mutex_lock(&lock);
    query_code = code;
    snprintf(query_text, sizeof query_text, "%s", text ? text : "");
    pthread_mutex_unlock(&lock);
}

EXPORT int fakersnrpz_open_sessions(void)
{
    pthread_mutex_lock(&lock);
    const int n = session_count;
    pthread_mutex_unlock(&lock);
    return n;
}

/* The log: calls in order. The returned texts stay valid until fakersnrpz_reset. */
EXPORT int fakersnrpz_log_count(void)
{
    pthread_mutex_lock(&lock);
    const int n = event_count;
    pthread_mutex_unlock(&lock);
    return n;
}

EXPORT int fakersnrpz_log_entry(int index, const char **function, const char **arguments, double *time_ms)
{
    pthread_mutex_lock(&lock);
    const int ok = index >= 0 && index < event_count;
    if (ok) {
        *function = events[index].function;
        *arguments = events[index].arguments;
        *time_ms = events[index].time_ms;
    }
    pthread_mutex_unlock(&lock);
    return ok;
}
