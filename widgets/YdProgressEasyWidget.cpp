/*
 * Keeps one instance, made on first use, that between ShowProgress and HideProgress polls a camera
 * every 500 ms through a YdProgressPoll and writes each answer into a modal
 * YdFileAccessProgressWidget over the caller's window. ShowProgress stores the camera by index and
 * starts the timer. Each tick looks the camera up again and asks for its progress. OnProgressRead
 * fills the dialog only while the timer runs, so HideProgress, which stops the timer and zeroes
 * the dialog, makes answers that arrive later count for nothing.
 */
#include "YdProgressEasyWidget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include "IYdDeviceControl.h"
#include "YdControlManager.h"
#include "YdFileAccessProgressWidget.h"
#include "YdProgressPoll.h"

QSharedPointer<YdProgressEasyWidget> YdProgressEasyWidget::s_instance;

YdProgressEasyWidget::YdProgressEasyWidget()
    : QObject(nullptr)
    , m_poll(new YdProgressPoll(this))
{
    // The instance outlives the application object; its timer must not.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, &m_timer, &QTimer::stop);
    connect(m_poll, &YdProgressPoll::SigProgress, this, &YdProgressEasyWidget::OnProgressRead);
}

YdProgressEasyWidget::~YdProgressEasyWidget() = default;

YdProgressEasyWidget* YdProgressEasyWidget::Instance()
{
    if (!s_instance)
        s_instance = QSharedPointer<YdProgressEasyWidget>(new YdProgressEasyWidget);
    return s_instance.data();
}

void YdProgressEasyWidget::ShowProgress(QObject* parent, IYdDeviceControl* device)
{
    YdProgressEasyWidget* self = Instance();
    // Set so that a first answer which already reads complete is dropped: a previous transfer's
    // 100 of 100 is not shown as the new transfer's progress.
    self->m_firstReading = true;
    self->m_hasDevice = device != nullptr;
    self->m_deviceIndex = device ? device->GetDeviceIndex() : -1;

    // The dialog is reused while the parent stays the same and the dialog still exists; a
    // different parent gets a new dialog.
    if (parent != self->m_parent.data() || !self->m_dialog) {
        self->m_parent = parent;
        self->m_dialog = new YdFileAccessProgressWidget(true, qobject_cast<QWidget*>(parent));
        self->m_dialog->setModal(true);
    }
    if (parent)
        parent->installEventFilter(self);

    // UniqueConnection means that calling ShowProgress again does not add a second OnPoll call per
    // tick.
    connect(&self->m_timer, &QTimer::timeout, self, &YdProgressEasyWidget::OnPoll, Qt::UniqueConnection);
    self->m_timer.start(500);
    self->m_dialog->show();
}

void YdProgressEasyWidget::HideProgress()
{
    YdProgressEasyWidget* self = Instance();
    disconnect(&self->m_timer, &QTimer::timeout, self, &YdProgressEasyWidget::OnPoll);
    self->m_hasDevice = false;
    self->m_deviceIndex = -1;
    self->m_timer.stop();
    self->m_firstReading = false;
    if (self->m_dialog) {
        // Zeroed so that the next show starts from empty sizes rather than the last transfer's.
        self->m_dialog->SetTotalSize(0);
        self->m_dialog->SetCurrentSize(0);
        if (self->m_dialog->isVisible())
            self->m_dialog->close();
    }
}

void YdProgressEasyWidget::OnPoll()
{
    if (!m_hasDevice || !m_dialog)
        return;
    YdControlManager* manager = YdControlManager::Instance();
    // A camera removed meanwhile gives null and the tick does nothing, which leaves the last
    // reading shown.
    IYdDeviceControl* device = manager ? manager->GetDevice(m_deviceIndex) : nullptr;
    if (!device)
        return;
    // Asked off the GUI thread: the answer comes to OnProgressRead; a held ask skips ticks.
    m_poll->Ask(device);
}

void YdProgressEasyWidget::OnProgressRead(qint64 total, qint64 current)
{
    // An answer that comes after the helper was hidden is dropped.
    if (!m_hasDevice || !m_dialog || !m_timer.isActive())
        return;
    if (m_firstReading && current == total) {
        // Left over from the previous transfer.
        m_firstReading = false;
        return;
    }
    m_dialog->SetTotalSize(total);
    m_dialog->SetCurrentSize(current);
    m_dialog->update();
}

bool YdProgressEasyWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parent.data() && event->type() == QEvent::Destroy)
        m_dialog = nullptr;   // the dialog dies with its parent
    return QObject::eventFilter(watched, event);
}
