#pragma once

#include <QCoreApplication>
#include <QtTest/QTest>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QResource>
#include <QTranslator>
#include <QStringList>

#include "IYdDeviceControl.h"
#include "LocalLoginInfo.h"
#include "QLocalCfg.h"
#include "QebLog.h"
#include "TVNCustomTest.h"
#include "YdControlManager.h"
#include "YdControlTypes.h"
#include "YdSimWorld.h"
#include "ZRNInterface.h"

// Shared by the login tests: the simulated cameras' records, a clean slate between tests and the
// client's log. Factory passwords of the simulated cameras: Admin "admin123", Technician
// "tech1234", Maintain "main1234" (role disabled), Operator "oper1234"; virtual camera Admin "907381".
namespace LoginTestSupport {

inline QEB_STRUCT_DEVICE_INFO Record(int index)
{
    QEB_STRUCT_DEVICE_INFO record;
    if (!YdSimWorld::Instance().GetDeviceRecord(index, &record)) {
        record.setIndex(index);
        record.setDeviceType(128);
    }
    return record;
}

// Once per test program: the kit's test mode, the client's pictures, English texts. False when
// the simulated cameras are not part of this build.
inline bool PrepareClient()
{
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QResource::registerResource(QCoreApplication::applicationDirPath() + "/rcc/Client.rcc");
    TVNCustomTest::Enable();
    TVNCustomTest::UseFixedFont();
    ZRNInterface::setLanguage(QStringLiteral("ENG"));
    return YdControlManager::Instance()->GetPlugin() != nullptr;
}

// Pictures for a person to look at: the folder of QXK_SCREENSHOT_DIR (empty: none wanted) and the
// language of QXK_SCREENSHOT_LANG ("CH" installs the client's Chinese translation into zh).
inline QString ScreenshotDir()
{
    return qEnvironmentVariable("QXK_SCREENSHOT_DIR");
}
inline QString ScreenshotLanguage(QTranslator* zh)
{
    QResource::registerResource(QCoreApplication::applicationDirPath() + "/rcc/Client.rcc");
    if (qEnvironmentVariable("QXK_SCREENSHOT_LANG") != QLatin1String("CH"))
        return QStringLiteral("en");
    if (zh->load(QCoreApplication::applicationDirPath() + "/translation/Client_zh_CN.qm"))
        QCoreApplication::installTranslator(zh);
    return QStringLiteral("zh");
}

// Before each test: the kit's queues, the simulated world and an empty login store.
inline void FreshState()
{
    TVNCustomTest::Reset();
    YdSimWorld::Instance().Reset();
    QFile::remove(LocalLoginInfo::FilePath());
    LocalLoginInfo::DestroyInstance();
    LocalLoginInfo::GetInstance()->LoadLoginInfo();
    // The client settings remember cameras added by address: none from an earlier test.
    QLocalCfg::DestroyInstance();
    QFile::remove(QLocalCfg::CfgFilePath());
}

inline void LogoutAll()
{
    YdControlManager* manager = YdControlManager::Instance();
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* device = manager->GetDevice(index))
            device->Logout();
        manager->RemoveDevice(index);
    }
}

// The plug-in of the virtual camera lies in <bin>/wkt/linux64.
inline void PointToVirtualCameraPlugin()
{
    qputenv("WKTAppPlugin", (QCoreApplication::applicationDirPath() + QStringLiteral("/wkt")).toUtf8());
}

// Messages of every level the client logged since the given time.
inline QStringList LogLines(const QDateTime& since)
{
    if (QEB_LOG_Flush(10000) != 0)
        QTest::qFail("the log store did not take the lines logged", __FILE__, __LINE__);
    const QByteArray begin = since.addSecs(-1).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
    const QByteArray end = QDateTime::currentDateTime().addSecs(1).toString("yyyy-MM-dd HH:mm:ss").toUtf8();
    QEB_LOG_QUERY query{begin.constData(), end.constData(), "QX-Kavrin", 0, 0, -1};
    QEB_LOG_RESULT result{};
    QStringList lines;
    if (QEB_LOG_DataBaseFind(&query, &result) != 0 || !result.szJson)
        return lines;
    const QJsonArray rows = QJsonDocument::fromJson(result.szJson).object().value("Results").toArray();
    for (const QJsonValue& row : rows)
        lines << row.toObject().value("MSG").toString();
    return lines;
}

} // namespace LoginTestSupport
