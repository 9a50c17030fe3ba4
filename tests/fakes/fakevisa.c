/*
 * A simulated VISA library for the tests of the instrument library.
 *
 * It exports the eleven VISA functions the instrument library binds at run
 * time and behaves like a VISA installation with a few scripted instruments:
 *
 *  - a resource list (by default two GPIB instruments, a name without "::"
 *    and a USB power sensor), searched with VISA's "?" and "*" patterns;
 *  - per-command scripts: a reply (any bytes, a NUL or more than 4096 bytes
 *    included), a delay before the reply is ready, a failing write and a
 *    failing read; "*OPC?" answers "1\n" and "*IDN?" an identity unless a
 *    script says otherwise, other queries answer nothing;
 *  - the session time-out attribute: a reply that is not ready within the
 *    time-out is dropped (as after a device clear) and the read fails;
 *  - one-shot failures of any function, and slow viOpen and viFindRsrc calls;
 *  - a find list of its own for every search, so that searches of several
 *    threads at once do not walk each other's lists;
 *  - a log of every call, with the exact bytes each write delivered
 *    ("%%" of a format already turned back into "%") and the session each
 *    viOpen made and each viClose closed.
 *
 * Tests drive it through the fakevisa_* functions (see tests/common/FakeVisa.h).
 * Built twice: libfakevisa and libfakevisa_noclose, which lacks viClose.
 */
#define _POSIX_C_SOURCE 200809L
#include <ctype.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define EXPORT __attribute__((visibility("default")))

typedef int32_t status_t;
typedef uint32_t handle_t;

#define ST_SUCCESS 0
#define ST_MAX_COUNT 0x3FFF0006
#define ST_INVALID_OBJECT ((status_t)0xBFFF000Eu)
#define ST_NOT_FOUND ((status_t)0xBFFF0011u)
#define ST_TIMEOUT ((status_t)0xBFFF0015u)
#define ST_NOT_SUPPORTED ((status_t)0xBFFF0067u)
#define ATTR_TIMEOUT 0x3FFF001Au

#define RM_SESSION 1u
#define FIRST_FIND_LIST 0x10000000u
#define DEFAULT_TIMEOUT 2000

struct bytes {
    char *data;
    int size;
};

struct script {
    char *resource; /* NULL: any resource */
    char *command;  /* exact text, or a prefix when it ends with '*' */
    int has_reply;
    struct bytes reply;
    int delay_ms;
    status_t write_status;
    status_t read_status;
};

struct reply {
    struct bytes text;
    int offset;
    long long ready_at;
    status_t read_status;
    unsigned serial;
    struct reply *next;
};

struct session {
    handle_t id;
    char *resource;
    int timeout_ms;
    struct reply *replies;
    struct session *next;
};

struct event {
    char *resource;
    char *kind;
    struct bytes data;
    status_t status;
    int timeout_ms;
};

struct find_list {
    handle_t id;
    char **names;
    int count;
    int next;
    struct find_list *link;
};

struct failure {
    char *function;
    int count;
    status_t status;
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static char **resources;
static int resource_count;
static struct script *scripts;
static int script_count;
static struct session *sessions;
static handle_t next_session = 100;
static unsigned next_serial = 1;
static struct event *events;
static int event_count, event_capacity;
static struct failure *failures;
static int failure_count;
static struct find_list *find_lists;
static handle_t next_find_list = FIRST_FIND_LIST;
static int initialised;
static int open_delay_ms, find_delay_ms;
static int delayed_calls; /* delayed calls begun, so that a test can wait for one to be under way */

static const char *default_resources[] = {
    "GPIB0::18::INSTR",
    "GPIB0::5::INSTR",
    "COM3",
    "USB0::0x2A8D::0xB318::MY00000001::0::INSTR",
};

static char *dup_text(const char *text)
{
    return text ? strdup(text) : NULL;
}

static struct bytes dup_bytes(const char *data, int size)
{
    struct bytes b;
    b.size = size;
    b.data = malloc(size > 0 ? (size_t)size : 1);
    if (size > 0)
        memcpy(b.data, data, (size_t)size);
    return b;
}

static long long now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

static void sleep_ms(long long ms)
{
    if (ms <= 0)
        return;
    struct timespec ts = { (time_t)(ms / 1000), (long)(ms % 1000) * 1000000L };
    while (nanosleep(&ts, &ts) != 0) {
    }
}

static void set_resources_locked(const char *const *names, int count)
{
    for (int i = 0; i < resource_count; ++i)
        free(resources[i]);
    free(resources);
    resources = calloc((size_t)(count > 0 ? count : 1), sizeof(char *));
    resource_count = count;
    for (int i = 0; i < count; ++i)
        resources[i] = strdup(names[i]);
}

static void ensure_initialised_locked(void)
{
    if (initialised)
        return;
    initialised = 1;
    set_resources_locked(default_resources, 4);
}

static void log_event(const char *resource, const char *kind, const char *data, int size,
                      status_t status, int timeout_ms)
{
    if (event_count == event_capacity) {
        event_capacity = event_capacity ? event_capacity * 2 : 64;
        events = realloc(events, (size_t)event_capacity * sizeof(struct event));
    }
    struct event *e = &events[event_count++];
    e->resource = dup_text(resource ? resource : "");
    e->kind = strdup(kind);
    e->data = dup_bytes(data ? data : "", data ? size : 0);
    e->status = status;
    e->timeout_ms = timeout_ms;
}

/* A one-shot failure armed for this function, if any. */
static int take_failure(const char *function, status_t *status)
{
    for (int i = 0; i < failure_count; ++i) {
        if (failures[i].count > 0 && strcmp(failures[i].function, function) == 0) {
            --failures[i].count;
            *status = failures[i].status;
            return 1;
        }
    }
    return 0;
}

static struct session *find_session(handle_t id)
{
    for (struct session *s = sessions; s; s = s->next)
        if (s->id == id)
            return s;
    return NULL;
}

static const char *session_resource(handle_t id)
{
    struct session *s = find_session(id);
    return s ? s->resource : "";
}

static void free_replies(struct reply *r)
{
    while (r) {
        struct reply *next = r->next;
        free(r->text.data);
        free(r);
        r = next;
    }
}

static struct find_list *find_find_list(handle_t id)
{
    for (struct find_list *l = find_lists; l; l = l->link)
        if (l->id == id)
            return l;
    return NULL;
}

static void free_find_list(struct find_list *l)
{
    for (int i = 0; i < l->count; ++i)
        free(l->names[i]);
    free(l->names);
    free(l);
}

/* Removes the list from the open ones and frees it; 0 when there is no such list. */
static int close_find_list(handle_t id)
{
    struct find_list **link = &find_lists;
    while (*link && (*link)->id != id)
        link = &(*link)->link;
    if (!*link)
        return 0;
    struct find_list *l = *link;
    *link = l->link;
    free_find_list(l);
    return 1;
}

/* VISA resource patterns: '?' is any one character, '*' repeats the item before it. */
static int pattern_match(const char *p, const char *s)
{
    if (!*p)
        return !*s;
    const int any = *p == '?';
    const char c = *p;
    if (p[1] == '*') {
        if (pattern_match(p + 2, s))
            return 1;
        while (*s && (any || tolower((unsigned char)*s) == tolower((unsigned char)c))) {
            ++s;
            if (pattern_match(p + 2, s))
                return 1;
        }
        return 0;
    }
    if (*s && (any || tolower((unsigned char)*s) == tolower((unsigned char)c)))
        return pattern_match(p + 1, s + 1);
    return 0;
}

static int script_matches(const struct script *sc, const char *resource, const char *command)
{
    if (sc->resource && strcmp(sc->resource, resource) != 0)
        return 0;
    const size_t n = strlen(sc->command);
    if (n > 0 && sc->command[n - 1] == '*')
        return strncmp(sc->command, command, n - 1) == 0;
    return strcmp(sc->command, command) == 0;
}

/* The latest script for the command: one for this resource first, then one for any. */
static const struct script *find_script(const char *resource, const char *command)
{
    for (int i = script_count - 1; i >= 0; --i)
        if (scripts[i].resource && script_matches(&scripts[i], resource, command))
            return &scripts[i];
    for (int i = script_count - 1; i >= 0; --i)
        if (!scripts[i].resource && script_matches(&scripts[i], resource, command))
            return &scripts[i];
    return NULL;
}

/* Splits written bytes into program messages at line feeds and semicolons. */
static int split_commands(const char *data, int size, char ***out)
{
    int count = 0, capacity = 4;
    char **list = malloc((size_t)capacity * sizeof(char *));
    int start = 0;
    for (int i = 0; i <= size; ++i) {
        if (i < size && data[i] != '\n' && data[i] != ';')
            continue;
        int a = start, b = i;
        while (a < b && (data[a] == ' ' || data[a] == '\t' || data[a] == '\r'))
            ++a;
        while (b > a && (data[b - 1] == ' ' || data[b - 1] == '\t' || data[b - 1] == '\r'))
            --b;
        if (b > a) {
            if (count == capacity) {
                capacity *= 2;
                list = realloc(list, (size_t)capacity * sizeof(char *));
            }
            list[count] = malloc((size_t)(b - a) + 1);
            memcpy(list[count], data + a, (size_t)(b - a));
            list[count][b - a] = '\0';
            ++count;
        }
        start = i + 1;
    }
    *out = list;
    return count;
}

static void free_commands(char **list, int count)
{
    for (int i = 0; i < count; ++i)
        free(list[i]);
    free(list);
}

static void queue_reply(struct session *s, struct bytes text, long long ready_at, status_t read_status)
{
    struct reply *r = calloc(1, sizeof(struct reply));
    r->text = text;
    r->ready_at = ready_at;
    r->read_status = read_status;
    r->serial = next_serial++;
    struct reply **tail = &s->replies;
    while (*tail)
        tail = &(*tail)->next;
    *tail = r;
}

static status_t handle_write(handle_t vi, const char *function, const char *data, int size)
{
    status_t status;
    pthread_mutex_lock(&lock);
    ensure_initialised_locked();
    struct session *s = find_session(vi);
    if (!s) {
        log_event("", function, data, size, ST_INVALID_OBJECT, 0);
        pthread_mutex_unlock(&lock);
        return ST_INVALID_OBJECT;
    }
    char **commands;
    const int count = split_commands(data, size, &commands);
    if (take_failure(function, &status)) {
        log_event(s->resource, function, data, size, status, s->timeout_ms);
        free_commands(commands, count);
        pthread_mutex_unlock(&lock);
        return status;
    }
    for (int i = 0; i < count; ++i) {
        const struct script *sc = find_script(s->resource, commands[i]);
        if (sc && sc->write_status < 0) {
            log_event(s->resource, function, data, size, sc->write_status, s->timeout_ms);
            free_commands(commands, count);
            pthread_mutex_unlock(&lock);
            return sc->write_status;
        }
    }
    log_event(s->resource, function, data, size, ST_SUCCESS, s->timeout_ms);
    /* A setting's delay and read failure fall on the reply of the query that follows it. */
    long long ready_at = now_ms();
    status_t read_status = ST_SUCCESS;
    for (int i = 0; i < count; ++i) {
        const char *command = commands[i];
        const struct script *sc = find_script(s->resource, command);
        if (sc) {
            ready_at += sc->delay_ms;
            if (sc->read_status < 0)
                read_status = sc->read_status;
        }
        if (command[strlen(command) - 1] != '?')
            continue;
        if (sc && sc->has_reply) {
            queue_reply(s, dup_bytes(sc->reply.data, sc->reply.size), ready_at, read_status);
        } else if (read_status < 0) {
            queue_reply(s, dup_bytes("", 0), ready_at, read_status);
        } else if (strcmp(command, "*OPC?") == 0) {
            queue_reply(s, dup_bytes("1\n", 2), ready_at, ST_SUCCESS);
        } else if (strcmp(command, "*IDN?") == 0) {
            char identity[512];
            snprintf(identity, sizeof identity, "FakeVisa,Instrument,%s,1.0\n", s->resource);
            queue_reply(s, dup_bytes(identity, (int)strlen(identity)), ready_at, ST_SUCCESS);
        }
        read_status = ST_SUCCESS;
    }
    free_commands(commands, count);
    pthread_mutex_unlock(&lock);
    return ST_SUCCESS;
}

/* ---- the VISA functions ------------------------------------------------------------ */

EXPORT status_t viOpenDefaultRM(handle_t *rm)
{
    status_t status = ST_SUCCESS;
    pthread_mutex_lock(&lock);
    ensure_initialised_locked();
    if (!take_failure("viOpenDefaultRM", &status) && rm)
        *rm = RM_SESSION;
    log_event("", "viOpenDefaultRM", NULL, 0, status, 0);
    pthread_mutex_unlock(&lock);
    return status;
}

static void call_delay(const int *delay_ms)
{
    pthread_mutex_lock(&lock);
    const int ms = *delay_ms;
    if (ms > 0)
        ++delayed_calls;
    pthread_mutex_unlock(&lock);
    sleep_ms(ms);
}

EXPORT status_t viFindRsrc(handle_t rm, const char *expr, handle_t *list, uint32_t *count, char *desc)
{
    status_t status = ST_SUCCESS;
    call_delay(&find_delay_ms);
    pthread_mutex_lock(&lock);
    ensure_initialised_locked();
    if (take_failure("viFindRsrc", &status)) {
    } else if (rm != RM_SESSION) {
        status = ST_INVALID_OBJECT;
    } else {
        struct find_list *l = calloc(1, sizeof(struct find_list));
        l->names = calloc((size_t)(resource_count > 0 ? resource_count : 1), sizeof(char *));
        for (int i = 0; i < resource_count; ++i)
            if (pattern_match(expr ? expr : "", resources[i]))
                l->names[l->count++] = strdup(resources[i]);
        if (l->count == 0) {
            status = ST_NOT_FOUND;
            free_find_list(l);
        } else {
            l->id = next_find_list++;
            l->next = 1;
            l->link = find_lists;
            find_lists = l;
            if (list)
                *list = l->id;
            if (count)
                *count = (uint32_t)l->count;
            snprintf(desc, 256, "%s", l->names[0]);
        }
    }
    log_event("", "viFindRsrc", expr, expr ? (int)strlen(expr) : 0, status, 0);
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t viFindNext(handle_t list, char *desc)
{
    status_t status = ST_SUCCESS;
    pthread_mutex_lock(&lock);
    struct find_list *l = find_find_list(list);
    if (take_failure("viFindNext", &status)) {
    } else if (!l) {
        status = ST_INVALID_OBJECT;
    } else if (l->next >= l->count) {
        status = ST_NOT_FOUND;
    } else {
        snprintf(desc, 256, "%s", l->names[l->next++]);
    }
    log_event("", "viFindNext", NULL, 0, status, 0);
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t viOpen(handle_t rm, const char *name, uint32_t mode, uint32_t timeout, handle_t *vi)
{
    (void)mode;
    (void)timeout;
    status_t status = ST_SUCCESS;
    call_delay(&open_delay_ms);
    pthread_mutex_lock(&lock);
    ensure_initialised_locked();
    const char *resource = name ? name : "";
    int known = 0;
    for (int i = 0; i < resource_count; ++i)
        known |= strcmp(resources[i], resource) == 0;
    if (take_failure("viOpen", &status)) {
    } else if (rm != RM_SESSION) {
        status = ST_INVALID_OBJECT;
    } else if (!known) {
        status = ST_NOT_FOUND;
    } else {
        struct session *s = calloc(1, sizeof(struct session));
        s->id = next_session++;
        s->resource = strdup(resource);
        s->timeout_ms = DEFAULT_TIMEOUT;
        s->next = sessions;
        sessions = s;
        if (vi)
            *vi = s->id;
    }
    /* The log names the new session, so that a test can tell sessions of one resource apart. */
    char handle[16] = "";
    if (status >= 0)
        snprintf(handle, sizeof handle, "%u", next_session - 1);
    log_event(resource, "viOpen", handle, (int)strlen(handle), status, 0);
    pthread_mutex_unlock(&lock);
    return status;
}

#ifndef FAKEVISA_WITHOUT_VICLOSE
EXPORT status_t viClose(handle_t vi)
{
    status_t status = ST_SUCCESS;
    pthread_mutex_lock(&lock);
    const char *resource = "";
    struct session **link = &sessions;
    while (*link && (*link)->id != vi)
        link = &(*link)->next;
    char *closed = NULL;
    if (take_failure("viClose", &status)) {
        resource = session_resource(vi);
    } else if (*link) {
        struct session *s = *link;
        *link = s->next;
        closed = s->resource;
        resource = closed;
        free_replies(s->replies);
        free(s);
    } else if (vi != RM_SESSION && !close_find_list(vi)) {
        status = ST_INVALID_OBJECT;
    }
    char handle[16];
    snprintf(handle, sizeof handle, "%u", vi);
    log_event(resource, "viClose", handle, (int)strlen(handle), status, 0);
    free(closed);
    pthread_mutex_unlock(&lock);
    return status;
}
#endif

EXPORT status_t viSetAttribute(handle_t vi, uint32_t attribute, uint32_t value)
{
    status_t status = ST_SUCCESS;
    pthread_mutex_lock(&lock);
    struct session *s = find_session(vi);
    if (take_failure("viSetAttribute", &status)) {
    } else if (s) {
        if (attribute == ATTR_TIMEOUT)
            s->timeout_ms = (int)value;
    } else if (vi != RM_SESSION) {
        status = ST_INVALID_OBJECT;
    }
    char text[64];
    snprintf(text, sizeof text, "0x%08X=%u", attribute, value);
    log_event(s ? s->resource : "", "viSetAttribute", text, (int)strlen(text), status,
              s ? s->timeout_ms : 0);
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t viRead(handle_t vi, unsigned char *buffer, uint32_t count, uint32_t *returned)
{
    status_t status = ST_SUCCESS;
    if (returned)
        *returned = 0;
    pthread_mutex_lock(&lock);
    struct session *s = find_session(vi);
    if (take_failure("viRead", &status) || !s) {
        if (!s && status == ST_SUCCESS)
            status = ST_INVALID_OBJECT;
        log_event(s ? s->resource : "", "viRead", NULL, 0, status, s ? s->timeout_ms : 0);
        pthread_mutex_unlock(&lock);
        return status;
    }
    const int timeout = s->timeout_ms;
    struct reply *head = s->replies;
    const long long wait = head ? head->ready_at - now_ms() : timeout;
    const unsigned serial = head ? head->serial : 0;
    if (wait > 0) {
        pthread_mutex_unlock(&lock);
        sleep_ms(wait < timeout ? wait : timeout);
        pthread_mutex_lock(&lock);
        s = find_session(vi);
        if (!s) {
            log_event("", "viRead", NULL, 0, ST_INVALID_OBJECT, 0);
            pthread_mutex_unlock(&lock);
            return ST_INVALID_OBJECT;
        }
        head = s->replies;
        if (head && head->serial != serial)
            head = NULL;
        if (wait > timeout || !head) {
            if (head) {
                s->replies = head->next;
                head->next = NULL;
                free_replies(head);
            }
            log_event(s->resource, "viRead", NULL, 0, ST_TIMEOUT, timeout);
            pthread_mutex_unlock(&lock);
            return ST_TIMEOUT;
        }
    }
    if (!head) {
        log_event(s->resource, "viRead", NULL, 0, ST_TIMEOUT, timeout);
        pthread_mutex_unlock(&lock);
        return ST_TIMEOUT;
    }
    if (head->read_status < 0) {
        status = head->read_status;
        s->replies = head->next;
        head->next = NULL;
        free_replies(head);
        log_event(s->resource, "viRead", NULL, 0, status, timeout);
        pthread_mutex_unlock(&lock);
        return status;
    }
    int n = head->text.size - head->offset;
    if ((uint32_t)n > count)
        n = (int)count;
    memcpy(buffer, head->text.data + head->offset, (size_t)n);
    head->offset += n;
    if (returned)
        *returned = (uint32_t)n;
    log_event(s->resource, "viRead", (const char *)buffer, n, ST_SUCCESS, timeout);
    if (head->offset < head->text.size) {
        status = ST_MAX_COUNT;
    } else {
        s->replies = head->next;
        head->next = NULL;
        free_replies(head);
    }
    pthread_mutex_unlock(&lock);
    return status;
}

EXPORT status_t viWrite(handle_t vi, const unsigned char *buffer, uint32_t count, uint32_t *returned)
{
    const status_t status = handle_write(vi, "viWrite", (const char *)buffer, (int)count);
    if (returned)
        *returned = status < 0 ? 0 : count;
    return status;
}

/* Formats hold no conversions here: "%%" becomes "%", anything else goes out as written. */
EXPORT status_t viPrintf(handle_t vi, const char *format, ...)
{
    const size_t n = format ? strlen(format) : 0;
    char *out = malloc(n + 1);
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        out[k++] = format[i];
        if (format[i] == '%' && format[i + 1] == '%')
            ++i;
    }
    const status_t status = handle_write(vi, "viPrintf", out, (int)k);
    free(out);
    return status;
}

EXPORT status_t viScanf(handle_t vi, const char *format, ...)
{
    (void)format;
    pthread_mutex_lock(&lock);
    log_event(session_resource(vi), "viScanf", NULL, 0, ST_NOT_SUPPORTED, 0);
    pthread_mutex_unlock(&lock);
    return ST_NOT_SUPPORTED;
}

EXPORT status_t viQueryf(handle_t vi, const char *write_format, const char *read_format, ...)
{
    (void)write_format;
    (void)read_format;
    pthread_mutex_lock(&lock);
    log_event(session_resource(vi), "viQueryf", NULL, 0, ST_NOT_SUPPORTED, 0);
    pthread_mutex_unlock(&lock);
    return ST_NOT_SUPPORTED;
}

/* ---- control of the simulation ----------------------------------------------------- */

/* Forgets scripts, armed failures, find lists and the log, restores the default resources
   and drops unread replies. Open sessions stay open. */
EXPORT void fakevisa_reset(void)
{
    pthread_mutex_lock(&lock);
    initialised = 0;
    ensure_initialised_locked();
    open_delay_ms = find_delay_ms = 0;
    delayed_calls = 0;
    for (int i = 0; i < script_count; ++i) {
        free(scripts[i].resource);
        free(scripts[i].command);
        free(scripts[i].reply.data);
    }
    free(scripts);
    scripts = NULL;
    script_count = 0;
    for (int i = 0; i < failure_count; ++i)
        free(failures[i].function);
    free(failures);
    failures = NULL;
    failure_count = 0;
    for (int i = 0; i < event_count; ++i) {
        free(events[i].resource);
        free(events[i].kind);
        free(events[i].data.data);
    }
    event_count = 0;
    for (struct session *s = sessions; s; s = s->next) {
        free_replies(s->replies);
        s->replies = NULL;
    }
    while (find_lists)
        close_find_list(find_lists->id);
    pthread_mutex_unlock(&lock);
}

/* The resources the search finds and viOpen accepts, one per line. */
EXPORT void fakevisa_set_resources(const char *names)
{
    const char *list[64];
    char *copy = strdup(names ? names : "");
    int count = 0;
    for (char *save = NULL, *name = strtok_r(copy, "\n", &save); name && count < 64;
         name = strtok_r(NULL, "\n", &save))
        list[count++] = name;
    pthread_mutex_lock(&lock);
    initialised = 1;
    set_resources_locked(list, count);
    pthread_mutex_unlock(&lock);
    free(copy);
}

/* How the instrument at resource (NULL: any) handles one command. reply NULL: the
   default answer ("1\n" for "*OPC?", an identity for "*IDN?", none otherwise);
   reply_size < 0: up to the NUL. delay_ms holds back the reply of this query or of
   the next query of the same write. A negative write_status fails the write that
   holds the command; a negative read_status fails at once the read of the reply
   of this query or of the next query of the same write. */
EXPORT void fakevisa_script(const char *resource, const char *command, const char *reply,
                            int reply_size, int delay_ms, int write_status, int read_status)
{
    pthread_mutex_lock(&lock);
    scripts = realloc(scripts, (size_t)(script_count + 1) * sizeof(struct script));
    struct script *sc = &scripts[script_count++];
    sc->resource = dup_text(resource);
    sc->command = strdup(command);
    sc->has_reply = reply != NULL;
    sc->reply = dup_bytes(reply ? reply : "", reply ? (reply_size < 0 ? (int)strlen(reply) : reply_size) : 0);
    sc->delay_ms = delay_ms;
    sc->write_status = write_status;
    sc->read_status = read_status;
    pthread_mutex_unlock(&lock);
}

/* The next count calls of the named VISA function fail with status. */
EXPORT void fakevisa_fail_next(const char *function, int count, int status)
{
    pthread_mutex_lock(&lock);
    failures = realloc(failures, (size_t)(failure_count + 1) * sizeof(struct failure));
    failures[failure_count].function = strdup(function);
    failures[failure_count].count = count;
    failures[failure_count].status = status;
    ++failure_count;
    pthread_mutex_unlock(&lock);
}

/* Every later call of viOpen or viFindRsrc takes delay_ms before it does anything. */
EXPORT void fakevisa_delay_call(const char *function, int delay_ms)
{
    pthread_mutex_lock(&lock);
    if (strcmp(function, "viOpen") == 0)
        open_delay_ms = delay_ms;
    else if (strcmp(function, "viFindRsrc") == 0)
        find_delay_ms = delay_ms;
    pthread_mutex_unlock(&lock);
}

/* How many delayed viOpen and viFindRsrc calls have begun their delay. */
EXPORT int fakevisa_delayed_calls(void)
{
    pthread_mutex_lock(&lock);
    const int n = delayed_calls;
    pthread_mutex_unlock(&lock);
    return n;
}

EXPORT int fakevisa_open_sessions(void)
{
    int n = 0;
    pthread_mutex_lock(&lock);
    for (struct session *s = sessions; s; s = s->next)
        ++n;
    pthread_mutex_unlock(&lock);
    return n;
}

/* The log: calls in order. The returned texts stay valid until fakevisa_reset. */
EXPORT int fakevisa_log_count(void)
{
    pthread_mutex_lock(&lock);
    const int n = event_count;
    pthread_mutex_unlock(&lock);
    return n;
}

EXPORT int fakevisa_log_entry(int index, const char **resource, const char **kind, const char **data,
                              int *size, int *status, int *timeout_ms)
{
    pthread_mutex_lock(&lock);
    const int ok = index >= 0 && index < event_count;
    if (ok) {
        const struct event *e = &events[index];
        *resource = e->resource;
        *kind = e->kind;
        *data = e->data.data;
        *size = e->data.size;
        *status = e->status;
        *timeout_ms = e->timeout_ms;
    }
    pthread_mutex_unlock(&lock);
    return ok;
}
