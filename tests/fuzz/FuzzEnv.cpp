#include "FuzzEnv.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include "QebLog.h"

#include <cstdlib>

namespace {
QString g_root;
int g_argc = 1;
char g_arg0[] = "fuzz";
char* g_argv[] = {g_arg0, nullptr};

void DeleteApplication()
{
    delete QCoreApplication::instance();
}
}

void FuzzEnv::Init(bool gui)
{
    char pattern[] = "/tmp/qxk-fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr)
        std::abort();
    g_root = QString::fromLocal8Bit(dir);
    setenv("QXK_DATA_DIR", dir, 1);
    setenv("QXK_TEST", "1", 1);
    // A reset of the simulated cameras deletes what they keep: never the caller's.
    unsetenv("YDSIM_DATA");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (gui)
        new QApplication(g_argc, g_argv);
    else
        new QCoreApplication(g_argc, g_argv);
    // libFuzzer ends the process with exit(). The application object is deleted then (its post
    // routines stop the log store's writer), before the statics created before this point: the
    // log store's database connections among them, hence the line logged first.
    QEB_LOG_Format(QEB_LOG_LEVEL_INFO, "OTZRN", "fuzzing in %s", dir);
    QEB_LOG_Flush(10000);
    std::atexit(DeleteApplication);
}

QString FuzzEnv::DataRoot()
{
    return g_root;
}
