#include "YdLoginWindow.h"

#include <QEvent>
#include <QMetaObject>
#include <QVBoxLayout>

#include "IYdDeviceControl.h"
#include "TVNCustomLabel.h"
#include "YdControlManager.h"

YdLoginWindow::YdLoginWindow(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("YdLoginWindow"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    m_hint = new TVNCustomLabel(body);
    m_hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_hint);
    cSetCentralWidget(body);
    resize(480, 320);
    Retranslate();
}

void YdLoginWindow::RefreshDeviceList() {}

void YdLoginWindow::StartLogout(const QList<int>& cameraIds, const QString& loadingText)
{
    Q_UNUSED(loadingText);
    YdControlManager* manager = YdControlManager::Instance();
    for (int id : cameraIds) {
        if (manager != nullptr) {
            if (IYdDeviceControl* camera = manager->GetDevice(id))
                camera->Logout();
        }
        QMetaObject::invokeMethod(this, [this, id] { emit SigLogout(id); }, Qt::QueuedConnection);
    }
}

void YdLoginWindow::Retranslate()
{
    cSetTitleText(tr("Login"));
    if (m_hint != nullptr)
        m_hint->setText(tr("No camera list yet."));
}

void YdLoginWindow::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

QString YdLoginWindow::GetCameraName(int cameraIndex) const
{
    YdControlManager* manager = YdControlManager::Instance();
    IYdDeviceControl* camera = manager != nullptr ? manager->GetDevice(cameraIndex) : nullptr;
    return camera != nullptr ? camera->GetDisplayName() : QString::number(cameraIndex);
}
