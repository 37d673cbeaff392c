/*
 * Helpers for scheme tests that log simulated cameras in and out through the client's control
 * manager, reset the simulated world and its clock, read a camera's scheme list and wait on
 * camera-side operations. FreshCamera chains a widget-kit reset, ResetWorld and a login of camera
 * 1. RunPageBesideView wires the run page's frames and the view's zoom and picture signals
 * together.
 */
#include "SchemeSimFixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QThread>

#include "IYdDeviceControl.h"
#include "PLXRenderWidget.h"
#include "SchemeRunWidget.h"
#include "TVNCustomTest.h"
#include "YdControlManager.h"
#include "YdSimClock.h"
#include "YdSimWorld.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"

namespace SchemeSimFixture {

bool HasPlugin()
{
    return YdControlManager::Instance()->GetPlugin() != nullptr;
}

void LogoutAll()
{
    YdControlManager* manager = YdControlManager::Instance();
    // Each index is logged out when a device exists for it and is removed in either case.
    for (int index : manager->GetDeviceIndexList()) {
        if (IYdDeviceControl* device = manager->GetDevice(index))
            device->Logout();
        manager->RemoveDevice(index);
    }
}

void ResetWorld()
{
    LogoutAll();
    YdSimWorld::Instance().Reset();
    YdSimClock::SetTimeScale(0.05);
    YdUtilInteface::SetMultiCameraMode(0);
    // -1 leaves no camera current until the next successful login.
    YdUtilInteface::SetCurrentCameraIndex(-1);
}

IYdDeviceControl* Login(int index, int role)
{
    // Indexed by role. Slot 0 is never used, because roles outside 1..4 return before it is read.
    static const char* const passwords[] = {"", "admin123", "tech1234", "main1234", "oper1234"};
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(index);
    IYdDeviceControl* device = YdControlManager::Instance()->CreateDevice(&record);
    if (device == nullptr || role < 1 || role > 4)
        return nullptr;
    char user[16] = {};
    const QByteArray name = YdUtilInteface::GetRoleName(role).toUtf8();
    // At most 15 bytes are copied, so the 16-byte buffer always ends in a zero.
    memcpy(user, name.constData(), size_t(qMin(name.size(), 15)));
    bool ok = false;
    // The Admin role logs in with the plain password and the false flag. Every other role sends
    // the encrypted string, cut to 32 characters, with the true flag.
    if (role == USER_ROLE_ADMIN) {
        char plain[17] = {};
        qstrncpy(plain, passwords[role], sizeof plain);
        ok = device->Login(user, plain, false);
    } else {
        char cipher[33] = {};
        const QByteArray hex = YdUtilInteface::EncryptString(QString::fromLatin1(passwords[role])).toLatin1();
        memcpy(cipher, hex.constData(), size_t(qMin(hex.size(), 32)));
        ok = device->Login(user, cipher, true);
    }
    if (!ok)
        return nullptr;
    // The current camera changes only after a successful login.
    YdUtilInteface::SetCurrentCameraIndex(index);
    return device;
}

IYdDeviceControl* FreshCamera()
{
    TVNCustomTest::Reset();
    ResetWorld();
    return Login(1);
}

QString Serial(int index)
{
    auto camera = YdSimWorld::Instance().CameraByIndex(index);
    return camera ? camera->serial : QString();
}

QStringList CameraSchemes(int index)
{
    QStringList names;
    IYdDeviceControl* device = YdControlManager::Instance()->GetDevice(index);
    char* text = nullptr;
    quint32 length = 0;
    if (device == nullptr || !device->GetSchemeList(&text, &length))
        return names;
    // Reads the "Name" of each object in the reply's "data" array. A malformed reply yields an
    // empty list.
    const QJsonArray data = QJsonDocument::fromJson(QByteArray(text, int(length))).object().value("data").toArray();
    for (const QJsonValue& v : data)
        names.append(v.toObject().value("Name").toString());
    return names;
}

QByteArray Name59(const QString& name)
{
    QByteArray bytes(59, '\0');
    const QByteArray utf8 = name.toUtf8();
    // At most 58 bytes are copied, so the last of the 59 bytes stays zero. A longer name is cut,
    // possibly in the middle of a multi-byte UTF-8 character.
    memcpy(bytes.data(), utf8.constData(), size_t(qMin(utf8.size(), 58)));
    return bytes;
}

bool WaitOperation(IYdDeviceControl* device, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        int type = 0, failed = 0;
        qint64 progress = 0;
        // A failed progress call or a nonzero failure flag ends the wait at once with false.
        if (!device->GetAsyncProgress(&type, &failed, &progress) || failed != 0)
            return false;
        if (progress >= 100)
            return true;
        QThread::msleep(2);
    }
    return false;
}

QWidget* RunPageBesideView(SchemeRunWidget** page)
{
    auto* host = new QWidget;
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    *page = new SchemeRunWidget(host);
    auto* view = new YfRenderWidget(0, host);
    layout->addWidget(*page);
    // Stretch factor 1 gives the view all the spare width, and the page keeps its own width.
    layout->addWidget(view, 1);
    QObject::connect(*page, &SchemeRunWidget::SigImageUpdated, view, &YfRenderWidget::UpdateImage);
    // as the main window: frames are made at the size the view draws them
    QObject::connect(view->GetRenderWidget(), &PLXRenderWidget::SigZoomChanged, *page,
                     &SchemeRunWidget::OnDrawnScaleChanged);
    QObject::connect(view->GetRenderWidget(), &PLXRenderWidget::SigPictureShown, *page,
                     &SchemeRunWidget::OnPictureShown);
    // Sized to the primary screen but not shown; the caller shows it.
    host->resize(QGuiApplication::primaryScreen()->size());
    return host;
}

} // namespace SchemeSimFixture
