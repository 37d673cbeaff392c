// Logs before any application object exists, then (with "app") creates and destroys one, and
// exits normally; the test runs it and expects a clean exit with the lines stored.
#include "QebLog.h"

#include <QCoreApplication>
#include <QDir>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const QByteArray file = QDir(QString::fromLocal8Bit(argv[1])).filePath("early.db").toUtf8();
    QEB_LOG_SetDatabaseFile(file.constData());
    QEB_LOG_Format(3, "Probe", "before any application object");
    if (QEB_LOG_Flush(5000) != QEB_LOG_OK)
        return 3;
    if (argc > 2 && std::strcmp(argv[2], "app") == 0) {
        QCoreApplication app(argc, argv);
        QEB_LOG_Format(3, "Probe", "with the application object");
    }
    QEB_LOG_Format(3, "Probe", "on the way out");
    return 0;
}
