// Ends the process in the orders that once crashed it or lost lines: threads that queried the
// store still ending or blocked while the process exits, a store that cannot be opened, and an
// application object followed by another one. The test expects a clean exit, and reads back
// what was stored.
#include "QebLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Locked by the main thread for good: a thread that waits for it is still alive at exit.
std::mutex g_never;

bool query()
{
    QEB_LOG_QUERY q{"1970-01-01 00:00:00", "2100-01-01 00:00:00", "Probe", 0, 10, 0};
    QEB_LOG_RESULT r{0, 0, nullptr};
    return QEB_LOG_DataBaseFind(&q, &r) == 0 && r.nTotalCount >= 1;
}

// Threads that query and end just as the process does, and one that stays blocked. Plain
// threads: the thread checker cannot follow the hand-over to the pool's.
bool queryFromThreads()
{
    QEB_LOG_Format(3, "Probe", "queried from threads");
    if (QEB_LOG_Flush(5000) != QEB_LOG_OK || !query())
        return false;
    g_never.lock();
    std::thread([] {
        query();
        std::lock_guard<std::mutex> l(g_never);
    }).detach();
    for (int i = 0; i < 8; ++i)
        std::thread(query).detach();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    const QByteArray file = QDir(dir).filePath("exit.db").toUtf8();

    if (mode == "threads") {
        QEB_LOG_SetDatabaseFile(file.constData());
        return queryFromThreads() ? 0 : 3;
    }
    if (mode == "threads-app") {
        QEB_LOG_SetDatabaseFile(file.constData());
        QCoreApplication app(argc, argv);
        return queryFromThreads() ? 0 : 3;
    }
    if (mode == "unopenable") {
        // A folder in place of the store's folder is a plain file: every attempt to open fails,
        // also the last one at exit.
        QFile blocker(QDir(dir).filePath("blocker"));
        if (!blocker.open(QIODevice::WriteOnly))
            return 3;
        blocker.close();
        QEB_LOG_SetDatabaseFile(QDir(dir).filePath("blocker/exit.db").toUtf8().constData());
        QEB_LOG_Format(3, "Probe", "never stored");
        if (QEB_LOG_Flush(5000) != static_cast<int>(QEB_LOG_E_STORE))
            return 4;
        QEB_LOG_Format(3, "Probe", "left for the exit");
        return 0;
    }
    if (mode == "two-apps") {
        QEB_LOG_SetDatabaseFile(file.constData());
        // The same thread queries under both: its connection went with the first application
        // object, the second query must not fail on it.
        int failed = 4;
        for (const char* line : {"first application object", "second application object"}) {
            QCoreApplication app(argc, argv);
            QEB_LOG_Format(3, "Probe", "%s", line);
            if (!query())
                return failed;
            ++failed;
        }
        return 0;
    }
    return 2;
}
