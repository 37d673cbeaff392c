/*
 * Drives the plug-in framework through its exported functions, as an outside C program does,
 * against the fixture plug-ins under PF_PLUGIN_ROOT. Prints PASS/FAIL per case and a summary;
 * the exit status is 0 only when every case passed.
 */
#define _GNU_SOURCE
#include "FixtureObject.h"
#include "QEB_PluginFramework.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Joins the fixture root and sub by literal concatenation, so sub must be a string literal. */
#define PLUGINS(sub) PF_PLUGIN_ROOT "/" sub

/* ---- events reported by the fixture plug-ins ("init:alpha;deinit:alpha;...") ---- */

static pthread_mutex_t gNotesLock = PTHREAD_MUTEX_INITIALIZER;
/* Entries are "event:label;" in call order. RunCase and TestDeInitResults empty it; without that,
   counts add up within a case, as at 795. */
static char gNotes[256 * 1024];

/* Found by the plug-ins through the program's exported symbols. */
void FixtureNote(const char* event)
{
    /* Takes the lock because plug-ins report from several threads at once. The +2 makes room for
       the ';' and the terminator; an entry that would not fit is dropped without notice. */
    pthread_mutex_lock(&gNotesLock);
    if (strlen(gNotes) + strlen(event) + 2 < sizeof(gNotes)) {
        strcat(gNotes, event);
        strcat(gNotes, ";");
    }
    pthread_mutex_unlock(&gNotesLock);
}

/* Counts whole entries only: a hit must start the buffer or follow a ';'. For
   "deinit:alpha;init:alpha;", asking for "init:alpha" first hits inside deinit, after 'e', which
   is rejected. The hit at offset 13 follows ';', so the count is 1. */
static int NoteCount(const char* event)
{
    char wanted[128];
    int count = 0;
    snprintf(wanted, sizeof(wanted), "%s;", event);
    pthread_mutex_lock(&gNotesLock);
    for (const char* at = strstr(gNotes, wanted); at; at = strstr(at + 1, wanted)) {
        if (at == gNotes || at[-1] == ';')
            ++count;
    }
    pthread_mutex_unlock(&gNotesLock);
    return count;
}

/* A plain substring test, so "init:" also matches inside "deinit:". A false result therefore means
   neither kind of call ran. */
static int NotesContain(const char* prefix)
{
    pthread_mutex_lock(&gNotesLock);
    const int found = strstr(gNotes, prefix) != NULL;
    pthread_mutex_unlock(&gNotesLock);
    return found;
}

/* ---- checks ---- */

static int gCaseFailed;
/* The number of cases with at least one failed check; main turns it into the exit status. */
static int gFailedCases;

/* Marks the case as failed and goes on, so later lines must guard against null pointers
   themselves, as at 762. */
#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            printf("    %s:%d: CHECK(%s) failed\n", __FILE__, __LINE__, #cond);      \
            gCaseFailed = 1;                                                         \
        }                                                                            \
    } while (0)

/* Evaluates each side once and prints both in hex, which suits negative error codes. */
#define CHECK_CODE(actual, expected)                                                 \
    do {                                                                             \
        const int a_ = (actual), e_ = (expected);                                    \
        if (a_ != e_) {                                                              \
            printf("    %s:%d: %s gave 0x%08x, expected 0x%08x\n", __FILE__, __LINE__, \
                   #actual, (unsigned)a_, (unsigned)e_);                             \
            gCaseFailed = 1;                                                         \
        }                                                                            \
    } while (0)

/* Clears the note log so NoteCount sees only the events of this case. */
static void RunCase(const char* name, void (*test)(void))
{
    gCaseFailed = 0;
    pthread_mutex_lock(&gNotesLock);
    gNotes[0] = '\0';
    pthread_mutex_unlock(&gNotesLock);
    test();
    printf("%s  %s\n", gCaseFailed ? "FAIL" : "PASS", name);
    fflush(stdout);
    if (gCaseFailed)
        ++gFailedCases;
}

/* Whether the library of that path is mapped in this process. */
static int IsLoaded(const char* path)
{
    /* RTLD_NOLOAD only finds a library that is already mapped. A successful lookup takes a
       reference, which dlclose gives back, so the check leaves the count unchanged. */
    void* module = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (module)
        dlclose(module);
    return module != NULL;
}

static FixtureObject* Create(QEB_PF_HANDLE handle, const char* type)
{
    return (FixtureObject*)QEB_PF_CreateObj(handle, type);
}

/* Runs fn(arg) on another thread and answers its result. */
static void* OnOtherThread(void* (*fn)(void*), void* arg)
{
    /* Joining at once makes this a blocking call from a different thread. That shows whether the
       handle's lock is really free, because the calling thread could re-enter a recursive lock
       even if it were still held. A failed pthread_create answers NULL, which looks the same as fn
       answering NULL. */
    pthread_t thread;
    void* result = NULL;
    if (pthread_create(&thread, NULL, fn, arg) != 0)
        return NULL;
    pthread_join(thread, &result);
    return result;
}

/* ---- cases ---- */

/* NULL, a pointer never handed out and a destroyed handle are refused by every function. */
static void TestInvalidHandles(void)
{
    /* Its address serves as a handle the library never returned. */
    int local = 0;
    QEB_PF_HANDLE destroyed = QEB_PF_CreateHandle();
    CHECK(destroyed != NULL);
    CHECK_CODE(QEB_PF_DestroyHandle(destroyed), QEB_PF_OK);

    const struct {
        const char* what;
        QEB_PF_HANDLE handle;
    } rows[] = {{"NULL", NULL}, {"never returned", &local}, {"destroyed", destroyed}};
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        const QEB_PF_HANDLE h = rows[i].handle;
        printf("    handle: %s\n", rows[i].what);
        CHECK_CODE(QEB_PF_DestroyHandle(h), QEB_PF_E_INVALID_HANDLE);
        CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("good")), QEB_PF_E_INVALID_HANDLE);
        CHECK_CODE(QEB_PF_SetPluginsDir(h, PLUGINS("good")), QEB_PF_E_INVALID_HANDLE);
        CHECK_CODE(QEB_PF_UnloadPlugins(h), QEB_PF_E_INVALID_HANDLE);
        CHECK(QEB_PF_CreateObj(h, "Alpha") == NULL);
        /* For every bad handle, destroying an object is expected to answer OK, not an
           invalid-handle code. */
        CHECK_CODE(QEB_PF_DestroyObj(h, "Alpha", &local), QEB_PF_OK);
    }
    CHECK(!NotesContain("init:"));
}

/* A folder tree is loaded with its subfolders, objects are made and freed, plug-ins unloaded
 * and loaded again on the same handle, and destroying the handle unloads them. */
static void TestLoadFolderTree(void)
{
    /* Three depths. The third library sits in a folder whose own name ends in ".so", which must be
       walked as a folder. */
    static const char* const libs[] = {PLUGINS("good/alpha.so"), PLUGINS("good/sub/beta.so"),
                                       PLUGINS("good/sub/deeper.so/gamma.so")};
    static const struct {
        const char* type;
        const char* plugin;
    } types[] = {{"Alpha", "alpha"}, {"Beta", "beta"}, {"Gamma", "gamma"}};
    const int n = 3;

    QEB_PF_HANDLE h = QEB_PF_CreateHandle();
    CHECK(h != NULL);
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("good")), QEB_PF_OK);
    for (int i = 0; i < n; ++i) {
        char event[64];
        snprintf(event, sizeof(event), "init:%s", types[i].plugin);
        /* The first load initialises each library exactly once and leaves it mapped. */
        CHECK(NoteCount(event) == 1);
        CHECK(IsLoaded(libs[i]));

        FixtureObject* object = Create(h, types[i].type);
        CHECK(object != NULL);
        if (!object)
            continue;
        CHECK(strcmp(object->plugin, types[i].plugin) == 0);
        CHECK(strcmp(object->createdAs, types[i].type) == 0);
        CHECK(object->answer() == FIXTURE_ANSWER);
        /* Each plug-in copies the host version it received into the object; it is expected to be
           1.0.0. */
        CHECK(object->hostVersion[0] == 1 && object->hostVersion[1] == 0 && object->hostVersion[2] == 0);
        /* Each plug-in here registers one type, and that registration succeeded. */
        CHECK(object->registerCount == 1 && object->registerResults[0] == QEB_PF_OK);
        CHECK_CODE(QEB_PF_DestroyObj(h, types[i].type, object), QEB_PF_OK);
        snprintf(event, sizeof(event), "destroy:%s", types[i].plugin);
        CHECK(NoteCount(event) == 1);
    }

    /* Everything there is loaded already: nothing happens again. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("good")), QEB_PF_OK);
    /* No init note repeats, so already loaded libraries are skipped. */
    CHECK(NoteCount("init:alpha") == 1 && NoteCount("init:beta") == 1 && NoteCount("init:gamma") == 1);

    /* Destroying with a type nobody registered, or without a type, does nothing. */
    int notAnObject = 0;
    CHECK_CODE(QEB_PF_DestroyObj(h, "Nope", &notAnObject), QEB_PF_OK);
    CHECK_CODE(QEB_PF_DestroyObj(h, NULL, &notAnObject), QEB_PF_OK);
    /* Neither call reached a plug-in's destroy function. */
    CHECK(NoteCount("destroy:alpha") == 1 && NoteCount("destroy:beta") == 1 && NoteCount("destroy:gamma") == 1);
    CHECK(QEB_PF_CreateObj(h, "Nope") == NULL);
    CHECK(QEB_PF_CreateObj(h, NULL) == NULL);

    /* Every de-initialiser runs once and every library is unmapped. The registrations go too, so
       creation fails at 790, and a second unload on an empty handle still answers OK. */
    CHECK_CODE(QEB_PF_UnloadPlugins(h), QEB_PF_OK);
    CHECK(NoteCount("deinit:alpha") == 1 && NoteCount("deinit:beta") == 1 && NoteCount("deinit:gamma") == 1);
    for (int i = 0; i < n; ++i)
        CHECK(!IsLoaded(libs[i]));
    CHECK(QEB_PF_CreateObj(h, "Alpha") == NULL);
    CHECK_CODE(QEB_PF_UnloadPlugins(h), QEB_PF_OK);

    /* The handle stays usable; destroying it unloads what it holds. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("good")), QEB_PF_OK);
    /* The count is 2 because the first load's note is still in the log. */
    CHECK(NoteCount("init:alpha") == 2);
    CHECK_CODE(QEB_PF_DestroyHandle(h), QEB_PF_OK);
    CHECK(NoteCount("deinit:alpha") == 2 && NoteCount("deinit:beta") == 2 && NoteCount("deinit:gamma") == 2);
    for (int i = 0; i < n; ++i)
        CHECK(!IsLoaded(libs[i]));
    /* A handle that has already been destroyed is refused, including a second destroy. */
    CHECK_CODE(QEB_PF_DestroyHandle(h), QEB_PF_E_INVALID_HANDLE);
}

/* Folder arguments and folders that hold no usable plug-in. */
static void TestFolderErrors(void)
{
    /* NULL and "" are rejected as empty. A missing path, a plain file and a library file all count
       as invalid, since only a folder is accepted. */
    static const struct {
        const char* dir;
        int expected;
    } rows[] = {
        {NULL, QEB_PF_E_DIR_EMPTY},
        {"", QEB_PF_E_DIR_EMPTY},
        {PLUGINS("missing"), QEB_PF_E_DIR_INVALID},
        {PLUGINS("good/readme.txt"), QEB_PF_E_DIR_INVALID},
        {PLUGINS("good/alpha.so"), QEB_PF_E_DIR_INVALID},
    };
    QEB_PF_HANDLE h = QEB_PF_CreateHandle();
    CHECK(h != NULL);
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        printf("    dir: %s\n", rows[i].dir ? rows[i].dir : "NULL");
        CHECK_CODE(QEB_PF_LoadPlugins(h, rows[i].dir), rows[i].expected);
        /* Setting the folder validates the path the same way loading does. */
        CHECK_CODE(QEB_PF_SetPluginsDir(h, rows[i].dir), rows[i].expected);
    }
    CHECK(!NotesContain("init:"));

    /* Setting the folder loads nothing. */
    CHECK_CODE(QEB_PF_SetPluginsDir(h, PLUGINS("good")), QEB_PF_OK);
    CHECK(!NotesContain("init:"));

    /* The extension is compared case-sensitively: "UPPER.SO" is not a plug-in. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("upper")), QEB_PF_OK);
    /* The folder is walked without error, but its library is never opened. */
    CHECK(NoteCount("init:upper") == 0);
    CHECK(!IsLoaded(PLUGINS("upper/UPPER.SO")));
    CHECK(QEB_PF_CreateObj(h, "Upper") == NULL);

    /* The folder holds a library that fails to load. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("broken")), QEB_PF_E_LOAD_FAILED);

    /* A library without entry points stops the walk and stays loaded until the unload. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("noentry")), QEB_PF_E_ENTRY_MISSING);
    /* The library was mapped before its entry point was looked up. */
    CHECK(IsLoaded(PLUGINS("noentry/noentry.so")));
    /* The second load finds the library already loaded and skips it, so the walk no longer stops. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("noentry")), QEB_PF_OK);
    CHECK_CODE(QEB_PF_UnloadPlugins(h), QEB_PF_OK);
    CHECK(!IsLoaded(PLUGINS("noentry/noentry.so")));
    /* After the unload, the same walk fails again. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("noentry")), QEB_PF_E_ENTRY_MISSING);

    CHECK_CODE(QEB_PF_DestroyHandle(h), QEB_PF_OK);
    CHECK(!IsLoaded(PLUGINS("noentry/noentry.so")));
}

static void* LoadGood(void* handle)
{
    /* The result code travels through the thread's void* result by way of long. */
    return (void*)(long)QEB_PF_LoadPlugins(handle, PLUGINS("good"));
}

/* An initialisation that registers nothing, and one that throws. */
static void TestInitFailures(void)
{
    QEB_PF_HANDLE h = QEB_PF_CreateHandle();
    CHECK(h != NULL);
    /* An init that returns -1 still loads OK. Nothing was registered, so creating fails. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("initfail")), QEB_PF_OK);
    CHECK(NoteCount("init:initfail") == 1);
    CHECK(QEB_PF_CreateObj(h, "InitFail") == NULL);

    /* An init that throws is reported as an exception code; the library is still counted as
       loaded. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("initthrow")), QEB_PF_E_EXCEPTION);
    CHECK(NoteCount("init:initthrow") == 1);
    CHECK(QEB_PF_CreateObj(h, "InitThrow") == NULL);
    /* The handle's lock was released: another thread can use it. */
    CHECK_CODE((int)(long)OnOtherThread(LoadGood, h), QEB_PF_OK);

    CHECK_CODE(QEB_PF_UnloadPlugins(h), QEB_PF_OK);
    /* Both libraries get their de-initialiser even though their init failed or threw. */
    CHECK(NoteCount("deinit:initfail") == 1 && NoteCount("deinit:initthrow") == 1);
    CHECK_CODE(QEB_PF_DestroyHandle(h), QEB_PF_OK);
}

/* Duplicate names keep the first registration; bad records are refused with their codes. */
static void TestRegistrations(void)
{
    QEB_PF_HANDLE h = QEB_PF_CreateHandle();
    CHECK(h != NULL);
    /* Both folders' plug-ins are expected to register Shared; dup2 also registers DupTwo. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("dup1")), QEB_PF_OK);
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("dup2")), QEB_PF_OK);

    FixtureObject* shared = Create(h, "Shared");
    FixtureObject* two = Create(h, "DupTwo");
    /* The first registration wins, so Shared belongs to dupone. */
    CHECK(shared && strcmp(shared->plugin, "dupone") == 0);
    CHECK(two && two->registerCount == 2);
    if (two) {
        /* dup2's first attempt, for Shared, was refused; its second, for DupTwo, worked. */
        CHECK_CODE(two->registerResults[0], QEB_PF_E_TYPE_EXISTS);
        CHECK_CODE(two->registerResults[1], QEB_PF_OK);
    }
    CHECK_CODE(QEB_PF_DestroyObj(h, "Shared", shared), QEB_PF_OK);
    CHECK_CODE(QEB_PF_DestroyObj(h, "DupTwo", two), QEB_PF_OK);
    CHECK(NoteCount("destroy:dupone") == 1 && NoteCount("destroy:duptwo") == 1);

    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("version")), QEB_PF_OK);
    /* Follows the order of FixturePlugin's FX_BAD_REGISTRATIONS block, after its first
       registration: four version tuples, no name, no create, no destroy, no record, no host. Only
       the exact version 1.0.0 is accepted; a higher or lower patch, minor or major is refused. */
    static const int expected[] = {
        QEB_PF_OK,                                                   /* VersionOk 1.0.0 */
        QEB_PF_E_VERSION_MISMATCH, QEB_PF_E_VERSION_MISMATCH,        /* 1.0.1, 2.0.0 */
        QEB_PF_E_VERSION_MISMATCH, QEB_PF_E_VERSION_MISMATCH,        /* 1.1.0, 0.0.0 */
        QEB_PF_E_INVALID_PARAM, QEB_PF_E_INVALID_PARAM,              /* no name, no create */
        QEB_PF_E_INVALID_PARAM, QEB_PF_E_INVALID_PARAM,              /* no destroy, no record */
        QEB_PF_E_INVALID_PARAM,                                      /* no host */
    };
    const int n = (int)(sizeof(expected) / sizeof(expected[0]));
    FixtureObject* ok = Create(h, "VersionOk");
    /* The plug-in keeps at most FIXTURE_MAX_RESULTS (16) results, enough for all ten. */
    CHECK(ok && ok->registerCount == n);
    for (int i = 0; ok && i < n && i < ok->registerCount; ++i)
        CHECK_CODE(ok->registerResults[i], expected[i]);
    QEB_PF_DestroyObj(h, "VersionOk", ok);
    /* Each refused name stays unknown to the handle. */
    static const char* const refused[] = {"Versioned", "NoCreate", "NoDestroy", "NoInfo", "NoHost"};
    for (size_t i = 0; i < sizeof(refused) / sizeof(refused[0]); ++i)
        CHECK(QEB_PF_CreateObj(h, refused[i]) == NULL);

    CHECK_CODE(QEB_PF_DestroyHandle(h), QEB_PF_OK);
}

/* With a plug-ins folder set, an unknown type named like a library's file loads that library. */
static void TestCreationOnDemand(void)
{
    QEB_PF_HANDLE h = QEB_PF_CreateHandle();
    CHECK(h != NULL);
    /* No folder is set, so the ".so" name cannot lead to a library, and no init runs. */
    CHECK(QEB_PF_CreateObj(h, "Foo.so") == NULL); /* no folder set yet */
    CHECK(!NotesContain("init:"));

    CHECK_CODE(QEB_PF_SetPluginsDir(h, PLUGINS("ondemand")), QEB_PF_OK);
    /* Without the ".so" suffix, an unknown type triggers no search. */
    CHECK(QEB_PF_CreateObj(h, "Foo") == NULL);
    CHECK(!NotesContain("init:"));

    /* The library named by the type is loaded, and its registered "Foo.so" type receives the full
       name. */
    FixtureObject* foo = Create(h, "Foo.so");
    CHECK(foo && strcmp(foo->plugin, "foo") == 0 && strcmp(foo->createdAs, "Foo.so") == 0);
    FixtureObject* again = Create(h, "Foo.so");
    CHECK(again != NULL);
    /* The second create reuses the loaded library: there is still a single init. */
    CHECK(NoteCount("init:foo") == 1);
    QEB_PF_DestroyObj(h, "Foo.so", foo);
    QEB_PF_DestroyObj(h, "Foo.so", again);

    /* Found in a subfolder and loaded, but it registers another name. */
    CHECK(QEB_PF_CreateObj(h, "Bar.so") == NULL);
    /* The library was found in a subfolder and loaded, and it stays loaded although the create
       failed. */
    CHECK(NoteCount("init:bar") == 1);
    FixtureObject* bar = Create(h, "Bar");
    CHECK(bar && strcmp(bar->plugin, "bar") == 0);
    QEB_PF_DestroyObj(h, "Bar", bar);

    /* The folder outlives an unload. */
    CHECK_CODE(QEB_PF_UnloadPlugins(h), QEB_PF_OK);
    /* The folder survives the unload, so the on-demand load happens again and gives a second init. */
    foo = Create(h, "Foo.so");
    CHECK(foo != NULL);
    CHECK(NoteCount("init:foo") == 2);
    QEB_PF_DestroyObj(h, "Foo.so", foo);
    CHECK_CODE(QEB_PF_DestroyHandle(h), QEB_PF_OK);
}

/* Every de-initialiser runs in load order; the unload answers the last one's result. */
static void TestDeInitResults(void)
{
    /* Each row loads its folders in order. Only the last de-initialiser's result counts: {deinit5,
       deinit0} gives OK. A throw counts only when it comes last; after a throw, a later 5 wins. */
    static const struct {
        const char* folders[3];
        int expected;
    } rows[] = {
        {{NULL}, QEB_PF_OK},
        {{"deinit0"}, QEB_PF_OK},
        {{"deinit5"}, 5},
        {{"deinit0", "deinit5"}, 5},
        {{"deinit5", "deinit0"}, QEB_PF_OK},
        {{"deinit5", "deinitthrow"}, QEB_PF_E_EXCEPTION},
        {{"deinitthrow", "deinit5"}, 5},
    };
    static const struct {
        const char* folder;
        const char* label;
    } labels[] = {{"deinit0", "d0"}, {"deinit5", "d5"}, {"deinitthrow", "dthrow"}};

    for (size_t r = 0; r < sizeof(rows) / sizeof(rows[0]); ++r) {
        /* The expected note sequence, built in load order; it is compared as an exact string at
           993. */
        char order[256] = "";
        QEB_PF_HANDLE h = QEB_PF_CreateHandle();
        CHECK(h != NULL);
        for (int f = 0; f < 3 && rows[r].folders[f]; ++f) {
            char dir[512];
            snprintf(dir, sizeof(dir), "%s/%s", PF_PLUGIN_ROOT, rows[r].folders[f]);
            /* The load result is not checked; the row's outcome is judged at unload only. */
            QEB_PF_LoadPlugins(h, dir);
            for (size_t l = 0; l < sizeof(labels) / sizeof(labels[0]); ++l) {
                if (strcmp(labels[l].folder, rows[r].folders[f]) == 0) {
                    strcat(order, "deinit:");
                    strcat(order, labels[l].label);
                    strcat(order, ";");
                }
            }
        }
        /* Clears the log so only the unload's de-initialiser events are compared. */
        pthread_mutex_lock(&gNotesLock);
        gNotes[0] = '\0';
        pthread_mutex_unlock(&gNotesLock);

        const int result = QEB_PF_UnloadPlugins(h);
        if (result != rows[r].expected || strcmp(gNotes, order) != 0) {
            printf("    row %zu: result 0x%08x (expected 0x%08x), calls \"%s\" (expected \"%s\")\n", r,
                   (unsigned)result, (unsigned)rows[r].expected, gNotes, order);
            gCaseFailed = 1;
        }
        CHECK_CODE(QEB_PF_DestroyHandle(h), QEB_PF_OK);
    }
}

/* 100 handles at most; a destroyed handle's slot is taken again. */
static void TestHandleLimit(void)
{
    /* The array size depends on QEB_PF_MAX_HANDLES. Indexes 50 and 99 below assume it is at least
       100. */
    QEB_PF_HANDLE handles[QEB_PF_MAX_HANDLES];
    for (int i = 0; i < QEB_PF_MAX_HANDLES; ++i) {
        handles[i] = QEB_PF_CreateHandle();
        CHECK(handles[i] != NULL);
        for (int j = 0; j < i; ++j)
            CHECK(handles[i] != handles[j]);
    }
    /* With every slot taken, one more create answers NULL. */
    CHECK(QEB_PF_CreateHandle() == NULL);

    /* Freeing one slot lets exactly one more create succeed. */
    CHECK_CODE(QEB_PF_DestroyHandle(handles[50]), QEB_PF_OK);
    handles[50] = QEB_PF_CreateHandle();
    CHECK(handles[50] != NULL);
    CHECK(QEB_PF_CreateHandle() == NULL);

    /* Every one of them works. */
    CHECK_CODE(QEB_PF_SetPluginsDir(handles[99], PLUGINS("good")), QEB_PF_OK);
    /* Both the last slot and the reused slot must work. */
    CHECK_CODE(QEB_PF_SetPluginsDir(handles[50], PLUGINS("good")), QEB_PF_OK);
    for (int i = 0; i < QEB_PF_MAX_HANDLES; ++i)
        CHECK_CODE(QEB_PF_DestroyHandle(handles[i]), QEB_PF_OK);
    /* Once every handle is gone, creation works again. */
    QEB_PF_HANDLE after = QEB_PF_CreateHandle();
    CHECK(after != NULL);
    CHECK_CODE(QEB_PF_DestroyHandle(after), QEB_PF_OK);
}

/* ---- several threads ---- */

enum { kCreators = 8, kPerCreator = 25 };
/* Releases all threads at once so their calls overlap as much as possible. */
static pthread_barrier_t gStart;
static QEB_PF_HANDLE gCreated[kCreators][kPerCreator];

static void* CreateMany(void* arg)
{
    const long t = (long)arg;
    pthread_barrier_wait(&gStart);
    /* 8 threads × 25 attempts make 200 tries for QEB_PF_MAX_HANDLES slots, so the surplus must
       come back NULL. */
    for (int i = 0; i < kPerCreator; ++i)
        gCreated[t][i] = QEB_PF_CreateHandle();
    return NULL;
}

/* Handles created at once from several threads never share a slot. */
static void TestParallelCreateHandles(void)
{
    pthread_t threads[kCreators];
    pthread_barrier_init(&gStart, NULL, kCreators);
    for (long t = 0; t < kCreators; ++t)
        pthread_create(&threads[t], NULL, CreateMany, (void*)t);
    for (int t = 0; t < kCreators; ++t)
        pthread_join(threads[t], NULL);
    pthread_barrier_destroy(&gStart);

    /* Treats the 2-D array as 200 flat entries and compares each handle with every earlier one. */
    QEB_PF_HANDLE* all = &gCreated[0][0];
    int made = 0, duplicates = 0;
    for (int i = 0; i < kCreators * kPerCreator; ++i) {
        if (!all[i])
            continue;
        ++made;
        for (int j = 0; j < i; ++j)
            duplicates += all[j] == all[i];
    }
    CHECK(made == QEB_PF_MAX_HANDLES);
    CHECK(duplicates == 0);
    for (int i = 0; i < kCreators * kPerCreator; ++i) {
        if (all[i])
            CHECK_CODE(QEB_PF_DestroyHandle(all[i]), QEB_PF_OK);
    }
}

enum { kCallers = 4, kCallsEach = 300 };
static QEB_PF_HANDLE gShared;

static void* CreateAndDestroyProbes(void* arg)
{
    long failures = 0;
    (void)arg;
    pthread_barrier_wait(&gStart);
    for (int i = 0; i < kCallsEach; ++i) {
        void* object = QEB_PF_CreateObj(gShared, "Probe");
        /* Probe sleeps inside its create, widening the window in which another thread could enter. */
        failures += object == NULL;
        QEB_PF_DestroyObj(gShared, "Probe", object);
    }
    /* The failure count travels back through the thread's result pointer. */
    return (void*)failures;
}

/* Calls on one handle from several threads run one after another. */
static void TestParallelCallsOneHandle(void)
{
    pthread_t threads[kCallers];
    gShared = QEB_PF_CreateHandle();
    CHECK(gShared != NULL);
    /* The probe folder's plug-in is expected to register Probe plus the special types used below. */
    CHECK_CODE(QEB_PF_LoadPlugins(gShared, PLUGINS("probe")), QEB_PF_OK);

    pthread_barrier_init(&gStart, NULL, kCallers);
    for (int t = 0; t < kCallers; ++t)
        pthread_create(&threads[t], NULL, CreateAndDestroyProbes, NULL);
    long failures = 0;
    for (int t = 0; t < kCallers; ++t) {
        void* result = NULL;
        pthread_join(threads[t], &result);
        failures += (long)result;
    }
    pthread_barrier_destroy(&gStart);
    CHECK(failures == 0);
    /* 4 × 300 = 1200 destroys, each of which reached the plug-in. */
    CHECK(NoteCount("destroy:probe") == kCallers * kCallsEach);

    FixtureObject* last = Create(gShared, "Probe");
    /* gMaxInside is global in the plug-in and never reset, so this read covers all 1200 earlier
       calls. A value of 1 means no two creates ever ran at the same time. */
    CHECK(last && last->maxInside == 1);
    QEB_PF_DestroyObj(gShared, "Probe", last);

    /* The lock is recursive: a plug-in may call back into the library on the same handle. */
    FixtureObject* reenter = Create(gShared, "Reenter");
    /* Reenter creates and destroys a Probe on the same handle from inside its own create. */
    CHECK(reenter && reenter->reentered);
    QEB_PF_DestroyObj(gShared, "Reenter", reenter);
    CHECK_CODE(QEB_PF_DestroyHandle(gShared), QEB_PF_OK);
}

static void* CreateRendezvous(void* handle)
{
    return QEB_PF_CreateObj(handle, "Rendezvous");
}

static void* CreateProbe(void* handle)
{
    return QEB_PF_CreateObj(handle, "Probe");
}

/* Calls on different handles run at the same time; failing creates leave the handle usable. */
static void TestParallelHandlesAndFailingCreates(void)
{
    QEB_PF_HANDLE h[2];
    pthread_t threads[2];
    void* objects[2] = {NULL, NULL};
    for (int i = 0; i < 2; ++i) {
        h[i] = QEB_PF_CreateHandle();
        CHECK(h[i] != NULL);
        CHECK_CODE(QEB_PF_LoadPlugins(h[i], PLUGINS("probe")), QEB_PF_OK);
    }
    /* Each thread uses its own handle. Rendezvous waits up to 10 s for the other create, so met is
       set only when calls on different handles overlap. */
    for (int i = 0; i < 2; ++i)
        pthread_create(&threads[i], NULL, CreateRendezvous, h[i]);
    for (int i = 0; i < 2; ++i)
        pthread_join(threads[i], &objects[i]);
    for (int i = 0; i < 2; ++i) {
        const FixtureObject* object = (const FixtureObject*)objects[i];
        CHECK(object && object->met);
        QEB_PF_DestroyObj(h[i], "Rendezvous", objects[i]);
    }

    /* A create that answers NULL, and one that throws. */
    CHECK(QEB_PF_CreateObj(h[0], "Null") == NULL);
    /* The plug-in's exception becomes NULL rather than reaching the caller. */
    CHECK(QEB_PF_CreateObj(h[0], "Throw") == NULL);
    /* After the throw, a different thread can still take the handle's lock. */
    void* probe = OnOtherThread(CreateProbe, h[0]);
    CHECK(probe != NULL);
    QEB_PF_DestroyObj(h[0], "Probe", probe);

    for (int i = 0; i < 2; ++i)
        CHECK_CODE(QEB_PF_DestroyHandle(h[i]), QEB_PF_OK);
}

/* An object still alive keeps its library mapped through an unload or the handle's end. */
static void TestLiveObjectsKeepTheirLibrary(void)
{
    QEB_PF_HANDLE h = QEB_PF_CreateHandle();
    CHECK(h != NULL);
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("good")), QEB_PF_OK);
    FixtureObject* alpha = Create(h, "Alpha");
    CHECK(alpha != NULL);
    /* Unloading with alpha alive still runs its de-initialiser and unmaps beta, but keeps alpha's
       library mapped, so the object's code stays callable. */
    CHECK_CODE(QEB_PF_UnloadPlugins(h), QEB_PF_OK);
    CHECK(NoteCount("deinit:alpha") == 1);
    CHECK(!IsLoaded(PLUGINS("good/sub/beta.so")));
    CHECK(IsLoaded(PLUGINS("good/alpha.so")));
    if (alpha) {
        CHECK(alpha->answer() == FIXTURE_ANSWER);
        CHECK(strcmp(alpha->plugin, "alpha") == 0);
    }
    /* Destroying it afterwards still reaches its destroy function, then the library goes. */
    CHECK_CODE(QEB_PF_DestroyObj(h, "Alpha", alpha), QEB_PF_OK);
    /* Once the last object is gone, the library is unmapped. */
    CHECK(NoteCount("destroy:alpha") == 1);
    CHECK(!IsLoaded(PLUGINS("good/alpha.so")));

    /* Left alive when the handle goes: its library stays for the rest of the process. */
    CHECK_CODE(QEB_PF_LoadPlugins(h, PLUGINS("pinned")), QEB_PF_OK);
    /* Freed later with free, since the fixture's Create allocates with calloc and the handle is
       gone by then. */
    FixtureObject* pinned = Create(h, "Pinned");
    CHECK(pinned != NULL);
    CHECK_CODE(QEB_PF_DestroyHandle(h), QEB_PF_OK);
    CHECK(NoteCount("deinit:pinned") == 1);
    /* Destroying the handle ran the de-initialiser but left the library mapped while the object
       lives. */
    CHECK(IsLoaded(PLUGINS("pinned/pinned.so")));
    if (pinned) {
        CHECK(pinned->answer() == FIXTURE_ANSWER);
        free(pinned);
    }
}

/* Runs each case in a fixed order; each one makes and destroys its own handles. */
int main(void)
{
    printf("Plug-in framework, fixtures in %s\n", PF_PLUGIN_ROOT);
    RunCase("invalid handles are refused", TestInvalidHandles);
    RunCase("a folder tree is loaded, used, unloaded and loaded again", TestLoadFolderTree);
    RunCase("folder errors, upper-case extension, damaged library, no entry points", TestFolderErrors);
    RunCase("initialisation that registers nothing or throws", TestInitFailures);
    RunCase("duplicate type names and refused registrations", TestRegistrations);
    RunCase("creation on demand by file name", TestCreationOnDemand);
    RunCase("de-initialiser results", TestDeInitResults);
    RunCase("100 handles, the 101st refused", TestHandleLimit);
    RunCase("handles created from several threads at once", TestParallelCreateHandles);
    RunCase("parallel calls on one handle", TestParallelCallsOneHandle);
    RunCase("different handles in parallel, failing creates", TestParallelHandlesAndFailingCreates);
    RunCase("live objects keep their library mapped", TestLiveObjectsKeepTheirLibrary);

    if (gFailedCases)
        printf("RESULT: FAILED (%d case(s) failed)\n", gFailedCases);
    else
        printf("RESULT: PASSED (all cases)\n");
    /* The exit status is 1 if any case failed, else 0. */
    return gFailedCases ? 1 : 0;
}
