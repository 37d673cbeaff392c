// A plug-in for the framework tests; compile definitions choose what it registers and how its
// entry points behave:
//   FX_LABEL "x"          name in its notes and objects        FX_TYPE "T", FX_TYPE2 "U"  types
//   FX_NO_ENTRY           no entry points                      FX_INIT_FAILS  registers nothing
//   FX_THROW_INIT         QEB_Plugin_Init throws               FX_THROW_DEINIT QEB_Plugin_DeInit throws
//   FX_DEINIT_RESULT n    what QEB_Plugin_DeInit returns       FX_BAD_REGISTRATIONS  refused records
//   FX_SPECIALS           types Probe (parallel), Rendezvous, Reenter, Null, Throw
// Every entry point reports "<event>:<label>" to FixtureNote of the test program when it has one.
#include "FixtureObject.h"
#include "QEB_PluginFramework.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <time.h>

#ifndef FX_DEINIT_RESULT
#define FX_DEINIT_RESULT 0
#endif

namespace {

int gResults[FIXTURE_MAX_RESULTS];
int gResultCount;
std::atomic<int> gInside{0};
std::atomic<int> gMaxInside{0};
std::atomic<int> gArrived{0};

void Note(const char* event)
{
    using NoteFunc = void (*)(const char*);
    auto note = reinterpret_cast<NoteFunc>(dlsym(RTLD_DEFAULT, "FixtureNote"));
    if (note) {
        const std::string text = std::string(event) + ":" + FX_LABEL;
        note(text.c_str());
    }
}

int Answer()
{
    return FIXTURE_ANSWER;
}

[[maybe_unused]] double Now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

[[maybe_unused]] bool Is(const char* name, const char* wanted)
{
    return std::strcmp(name, wanted) == 0;
}

void* Create(QEB_PF_CreateParams* params)
{
    const char* name = params->typeName;
#ifdef FX_SPECIALS
    if (Is(name, "Null"))
        return nullptr;
    if (Is(name, "Throw"))
        throw std::runtime_error("create failed");
#endif
    auto* object = static_cast<FixtureObject*>(std::calloc(1, sizeof(FixtureObject)));
    if (!object)
        return nullptr;
    object->plugin = FX_LABEL;
    std::strncpy(object->createdAs, name, sizeof(object->createdAs) - 1);
    object->answer = &Answer;
    object->hostVersion[0] = params->host->versionMajor;
    object->hostVersion[1] = params->host->versionMinor;
    object->hostVersion[2] = params->host->versionPatch;
    std::memcpy(object->registerResults, gResults, sizeof(gResults));
    object->registerCount = gResultCount;
#ifdef FX_SPECIALS
    if (Is(name, "Probe")) {
        // Stays inside long enough for an unserialised second caller to overlap.
        const int inside = ++gInside;
        int seen = gMaxInside.load();
        while (inside > seen && !gMaxInside.compare_exchange_weak(seen, inside)) {
        }
        // a short sleep, not a yield loop: yields on a busy machine can each cost a whole time slice
        const timespec pause = {0, 50 * 1000};
        nanosleep(&pause, nullptr);
        --gInside;
        object->maxInside = gMaxInside.load();
    } else if (Is(name, "Rendezvous")) {
        // Two creates on two handles: each waits until the other one has entered.
        ++gArrived;
        const double until = Now() + 10.0;
        const timespec pause = {0, 100 * 1000};
        while (gArrived.load() < 2 && Now() < until)
            nanosleep(&pause, nullptr);
        object->met = gArrived.load() >= 2;
    } else if (Is(name, "Reenter")) {
        // The host info's address is the handle: call back into the library on it.
        void* inner = QEB_PF_CreateObj(params->host, "Probe");
        object->reentered = inner != nullptr;
        QEB_PF_DestroyObj(params->host, "Probe", inner);
    }
#endif
    return object;
}

int32_t Destroy(void* object)
{
    Note("destroy");
    std::free(object);
    return 0;
}

void Register(QEB_PF_HostInfo* host, const char* name, int major, int minor, int patch,
              QEB_PF_CreateFunc create, QEB_PF_DestroyFunc destroy)
{
    // The record lives on the stack: the host has to keep its own copy.
    QEB_PF_TypeInfo info = {major, minor, patch, create, destroy};
    const int result = host->registerType(name, &info, host);
    if (gResultCount < FIXTURE_MAX_RESULTS)
        gResults[gResultCount++] = result;
}

[[maybe_unused]] void Register(QEB_PF_HostInfo* host, const char* name)
{
    Register(host, name, QEB_PF_VERSION_MAJOR, QEB_PF_VERSION_MINOR, QEB_PF_VERSION_PATCH, &Create, &Destroy);
}

} // namespace

#ifdef FX_NO_ENTRY
QEB_PF_PLUGIN_EXPORT int FixtureNotAPlugin(void)
{
    return 1;
}
#else
QEB_PF_PLUGIN_EXPORT int32_t QEB_Plugin_Init(QEB_PF_HostInfo* host)
{
    Note("init");
#ifdef FX_THROW_INIT
    if (host)
        throw std::runtime_error("init failed");
#endif
#ifdef FX_INIT_FAILS
    return -1;
#endif
    gResultCount = 0;
    Register(host, FX_TYPE);
#ifdef FX_TYPE2
    Register(host, FX_TYPE2);
#endif
#ifdef FX_BAD_REGISTRATIONS
    const int versions[][3] = {{1, 0, 1}, {2, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    for (const auto& v : versions)
        Register(host, "Versioned", v[0], v[1], v[2], &Create, &Destroy);
    Register(host, nullptr, 1, 0, 0, &Create, &Destroy);
    Register(host, "NoCreate", 1, 0, 0, nullptr, &Destroy);
    Register(host, "NoDestroy", 1, 0, 0, &Create, nullptr);
    {
        const int result = host->registerType("NoInfo", nullptr, host);
        gResults[gResultCount++] = result;
    }
    {
        QEB_PF_TypeInfo info = {1, 0, 0, &Create, &Destroy};
        const int result = host->registerType("NoHost", &info, nullptr);
        gResults[gResultCount++] = result;
    }
#endif
#ifdef FX_SPECIALS
    for (const char* name : {"Rendezvous", "Reenter", "Null", "Throw"})
        Register(host, name);
#endif
    return 0;
}

QEB_PF_PLUGIN_EXPORT int32_t QEB_Plugin_DeInit(void)
{
    Note("deinit");
#ifdef FX_THROW_DEINIT
    throw std::runtime_error("deinit failed");
#endif
    return FX_DEINIT_RESULT;
}
#endif
