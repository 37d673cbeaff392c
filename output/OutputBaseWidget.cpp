/*
 * Frames an output-module editor and lays it over the editing wizard's page area, not as a window
 * of its own, and keeps it sized to that area through an event filter. The constructor finds that
 * host, builds the shared widgets and starts listening. A subclass then passes its own content to
 * SetContentWidget, which stacks header, content, read notice, test status and buttons. Test Run
 * first writes the subclass's settings through ApplySettings, then asks for a run of the current
 * module; while that run lasts, scheme results for this module set the Normal / Abnormal status
 * and the test state that GetModuleState reports. Close, Cancel and OK each clear the current
 * module and ask for the base-image run again.
 */
#include "OutputBaseWidget.h"

#include <QAbstractScrollArea>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "IYdDeviceControl.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineWidget.h"
#include "TVNCustomPushButton.h"
#include "YdControlManager.h"
#include "YdListenManager.h"
#include "YdReadNotice.h"
#include "YdResultTypes.h"
#include "YdUtilInteface.h"
#include "YdWindowTickets.h"

namespace {

// Asks the listeners for a base-image run, passing a bool set to true as the message parameter;
// the stop branch of Test Run sends the same message with no parameter.
void RequestBaseImageRun()
{
    bool again = true;
    YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE, &again);
}

// Only the "logic" and "format" editors show OK and label their other button Cancel; any other
// module name gets Close alone.
bool WritesOnOk(const QString& module)
{
    return module == QLatin1String("logic") || module == QLatin1String("format");
}

} // namespace

OutputBaseWidget::OutputBaseWidget(QWidget* parent, const QString& moduleName)
    : TVNCustomMainWindow(parent), m_camera(-1), m_moduleName(moduleName)
{
    m_camera.Mark(this);
    // Filled for the scheme shown now: what reaches it after a switch (a field left, a Return, an
    // OK) changes nothing in the scheme the camera has loaded since.
    YdWindowTickets::MarkSchemePart(this);
    // Without a parent there is no host: no widgets, filter or listener are set up, so
    // SetContentWidget later refuses and the destructor has nothing to undo.
    if (parent == nullptr)
        return;
    // Starts at the grandparent of the opening widget; a parent with fewer than two ancestors
    // leaves no host.
    QWidget* host = parent->parentWidget();
    host = host != nullptr ? host->parentWidget() : nullptr;
    // a scroll area around the pages is not the host: the editor covers what holds it
    while (host != nullptr
           && (qobject_cast<QAbstractScrollArea*>(host) != nullptr
               || qobject_cast<QAbstractScrollArea*>(host->parentWidget()) != nullptr))
        host = host->parentWidget();
    // Climbing past scroll areas can run out of ancestors; then nothing is built, as with no
    // parent.
    if (host == nullptr)
        return;
    m_hostArea = host;
    // The nearest TVNCustomMainWindow above the host becomes the coordinate frame for FitGeometry;
    // with none, the host itself serves.
    QWidget* ancestor = host;
    while (ancestor != nullptr && qobject_cast<TVNCustomMainWindow*>(ancestor) == nullptr)
        ancestor = ancestor->parentWidget();
    if (ancestor != nullptr) {
        m_mainWindow = ancestor;
        setParent(ancestor); // a child of that window, not a window of its own
    } else {
        m_mainWindow = host;
    }
    // The filter refits the overlay on each resize of the host and forgets the host when it is
    // destroyed.
    host->installEventFilter(this);

    // If the build fails, m_listening stays false, so the destructor does not remove a listener
    // that was never added.
    if (!CreateWidgets())
        return;
    FitGeometry();
    RetranslateUi();
    YdListenManager::Instance()->AddListener(this, 1);
    m_listening = true;
    cSetBorderWidth(0, 4, 0);
}

OutputBaseWidget::~OutputBaseWidget()
{
    // m_hostArea is a QPointer, so a host already destroyed reads as null here and is not touched.
    if (m_hostArea)
        m_hostArea->removeEventFilter(this);
    if (m_listening)
        YdListenManager::Instance()->RemoveListener(this);
}

bool OutputBaseWidget::CreateWidgets()
{
    m_titleLabel = new TVNCustomLabel(this);
    m_titleLabel->cSetFontSize(18);
    m_titleLabel->cSetFontColor(QStringLiteral("#FFFFFF"));
    m_titleLabel->setFixedHeight(48);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_line = new TVNCustomLineWidget(this);
    m_line->cSetLineType(1);
    m_line->setFixedHeight(1);
    m_line->cSetBackgroundColor(QStringLiteral("#5D6474"));
    m_line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_closeButton = new TVNCustomPushButton(this);
    m_closeButton->setFixedSize(32, 32);
    const QString pressed = QStringLiteral(":Client/VextraClient/icon_popup_close_click.png");
    m_closeButton->cSetPictureOnly({QStringLiteral(":Client/VextraClient/icon_popup_close_normal.png"), pressed, pressed});

    auto makeButton = [this](const QString& selector) {
        auto* b = new TVNCustomPushButton(this);
        b->setFixedSize(102, 40);
        b->cSetStyleSelector(selector);
        return b;
    };
    m_okButton = makeButton(QStringLiteral("OT_Btn_Orangle_Main"));
    m_cancelButton = makeButton(QStringLiteral("OT_Btn_Black_Sub"));
    m_testButton = makeButton(QStringLiteral("OT_Btn_Black_Sub"));
    m_testButton->cSetIconAlign(Qt::AlignLeft | Qt::AlignVCenter);
    m_testButton->setIconSize(QSize(24, 24));
    ShowTestButton();
    // Visible only for modules that write on OK, as WritesOnOk decides.
    m_okButton->setVisible(WritesOnOk(m_moduleName));
    m_statusLabel = new TVNCustomLabel(this);

    // The connects are chained with &&, so the first that fails skips the rest and fails the whole
    // build.
    return connect(m_closeButton, SIGNAL(clicked()), this, SLOT(onCloseClicked()))
           && connect(m_cancelButton, SIGNAL(clicked()), this, SLOT(onCloseClicked()))
           && connect(m_okButton, SIGNAL(clicked()), this, SLOT(onOKClicked()))
           && connect(m_testButton, SIGNAL(clicked()), this, SLOT(onTestRunClicked()))
           && connect(this, SIGNAL(SigTestStatus(bool)), this, SLOT(onSigTestStatus(bool)));
}

bool OutputBaseWidget::SetContentWidget(QWidget* content)
{
    // The title label exists only after CreateWidgets, so this returns false when the constructor
    // stopped early, for example with no parent.
    if (content == nullptr || m_titleLabel == nullptr)
        return false;
    m_content = content;

    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    header->setContentsMargins(40, 0, 8, 0);
    header->addWidget(m_titleLabel);
    header->addWidget(m_closeButton);

    // The test status has a line of its own above the buttons: beside Test Run, Cancel and OK it
    // does not fit the wizard's width.
    auto* status = new QHBoxLayout;
    status->setSpacing(0);
    status->setContentsMargins(24, 0, 24, 0);
    status->addWidget(m_statusLabel);
    status->addStretch();

    // What the editor could not read has a line of its own as well: the wizard is narrow.
    auto* unread = new QHBoxLayout;
    unread->setSpacing(0);
    unread->setContentsMargins(24, 0, 24, 0);
    // The read notice gets a row of its own and is kept so subclasses can guard their parts
    // through ReadNotice().
    m_notice = YdReadNotice::InLayout(this, unread);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->addStretch();
    buttons->addWidget(m_testButton);
    buttons->addSpacing(12);
    buttons->addWidget(m_cancelButton);
    buttons->addSpacing(12);
    buttons->addWidget(m_okButton);

    // Two nested panels: the outer one's 16-pixel margins form the #25272E border around the
    // #393D47 panel that holds everything.
    auto* outer = new QWidget(this);
    outer->setStyleSheet(QStringLiteral(".QWidget{background-color:#25272E;}"));
    outer->setContentsMargins(16, 16, 16, 16);
    auto* panel = new QWidget(outer);
    panel->setStyleSheet(QStringLiteral(".QWidget{background-color:#393D47;}"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addLayout(header);
    panelLayout->addWidget(m_line);
    panelLayout->addSpacing(10);
    panelLayout->addWidget(content);
    panelLayout->addSpacing(15);
    panelLayout->addLayout(unread);
    panelLayout->addLayout(status);
    panelLayout->addSpacing(8);
    panelLayout->addLayout(buttons);
    panelLayout->addSpacing(16);
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->addWidget(panel);
    cSetCentralWidget(outer);
    return true;
}

void OutputBaseWidget::SetTitle(const QString& title)
{
    if (m_titleLabel != nullptr)
        m_titleLabel->setText(title);
}

QString OutputBaseWidget::Title() const
{
    return m_titleLabel != nullptr ? m_titleLabel->text() : QString();
}

void OutputBaseWidget::FitGeometry()
{
    // Skips while there is no host (none found, or destroyed) or no main window.
    if (!m_hostArea || m_mainWindow == nullptr)
        return;
    // Maps the host's top-left through global coordinates into the main window's frame and takes
    // the host's size; a host at (200,80) in the main window, 800×600 in size, gives geometry
    // (200,80,800,600).
    const QPoint topLeft = m_mainWindow->mapFromGlobal(m_hostArea->mapToGlobal(QPoint(0, 0)));
    setGeometry(QRect(topLeft, m_hostArea->size()));
}

void OutputBaseWidget::ShowTestButton()
{
    // Idle shows the run icons, running shows the stop icons; "%1" takes nothing for icon states 0
    // and 1 and "_sel" for state 2.
    const QString stem = m_testIdle ? QStringLiteral(":/Client/ParameterWidget/btn_test_run%1.png")
                                    : QStringLiteral(":/Client/ParameterWidget/btn_stop_run%1.png");
    m_testButton->cSetIcon(stem.arg(QString()), 0);
    m_testButton->cSetIcon(stem.arg(QString()), 1);
    m_testButton->cSetIcon(stem.arg(QStringLiteral("_sel")), 2);
    m_testButton->setText(m_testIdle ? tr("Test Run") : tr("Stop Run"));
    FitTestButton();
}

void OutputBaseWidget::FitTestButton()
{
    // 102 wide unless the icon and a longer (translated) text need more
    const int needed = m_testButton->fontMetrics().horizontalAdvance(m_testButton->text()) + 24 + 56;
    // A text 40 pixels wide needs 40 + 24 + 56 = 120, so the button grows to 120; a 20-pixel text
    // gives 100 and the 102 minimum holds.
    m_testButton->setFixedSize(qMax(102, needed), 40);
}

void OutputBaseWidget::RetranslateUi()
{
    // Returns when the constructor stopped before CreateWidgets, where no buttons exist.
    if (m_okButton == nullptr)
        return;
    m_okButton->setText(tr("OK"));
    m_cancelButton->setText(WritesOnOk(m_moduleName) ? tr("Cancel") : tr("Close"));
    m_testButton->setText(m_testIdle ? tr("Test Run") : tr("Stop Run"));
    FitTestButton();
    // The status is redrawn only once a result has been shown; an empty label stays empty instead
    // of turning into Abnormal from the false default.
    if (!m_statusLabel->text().isEmpty())
        onSigTestStatus(m_lastTestStatus);
}

void OutputBaseWidget::onSigTestStatus(bool bOK)
{
    // Kept so a language change can redraw the same verdict.
    m_lastTestStatus = bOK;
    if (m_statusLabel != nullptr) {
        m_statusLabel->setText(bOK ? tr("Normal") : tr("Abnormal"));
        m_statusLabel->cSetFontColor(bOK ? QStringLiteral("#00ff00") : QStringLiteral("#ff0000"), 0);
    }
    // TestOK (3) or TestNG (2) replaces TestNone; nothing shown resets it, so GetModuleState
    // reports it from then on instead of asking the device.
    m_testState = bOK ? TestOK : TestNG;
}

void OutputBaseWidget::notify(int messageId, void* param)
{
    // Only a run this editor started speaks about its settings: the base-image runs of the
    // editing page also carry the module, and would mark it abnormal before any test.
    if (messageId == YD_MSG_SCHEME_RESULT && param != nullptr && !m_testIdle) {
        // Each module result carrying this editor's name emits a status: a nonzero nModuleResult
        // counts as passed, zero as failed.
        const auto* result = static_cast<const SOLUTION_RESULT*>(param);
        for (const MODULE_RESULT& m : result->vecModuleResults)
            if (m.strModuleName == m_moduleName)
                emit SigTestStatus(m.nModuleResult != 0);
    } else if (messageId == YD_MSG_RUN_PAGE_ENTERING) {
        // Entering the run page closes the editor whatever its test state.
        close();
    }
}

// The base frame has nothing to write, so Test Run goes ahead at once; editors with settings
// override this.
bool OutputBaseWidget::ApplySettings()
{
    return true;
}

int OutputBaseWidget::GetModuleState()
{
    IYdDeviceControl* device = m_camera.Device();
    if (device == nullptr)
        return 0;
    // A verdict from a test run here wins; otherwise the module counts as finished (1) only when
    // the query succeeds and reports finished.
    if (m_testState > TestNone)
        return m_testState;
    bool finished = false;
    return device->IsModuleFinished(m_moduleName, &finished) && finished ? 1 : 0;
}

void OutputBaseWidget::onCloseClicked()
{
    // Cancel and the cross leave without writing, with the same module reset and base-image
    // request as OK.
    YdUtilInteface::SetCurrentModuleID(-1);
    RequestBaseImageRun();
    close();
}

void OutputBaseWidget::onOKClicked()
{
    // ForWrite may give no device; then the scheme is not marked modified, but the editor still
    // closes.
    if (IYdDeviceControl* device = m_camera.ForWrite(this))
        device->SetSchemeModified(true);
    YdUtilInteface::SetCurrentModuleID(-1);
    RequestBaseImageRun();
    close();
}

// The same cleanup as Cancel, but it ends through accept(), so the caller sees the editor
// accepted.
void OutputBaseWidget::FinishAccepted()
{
    YdUtilInteface::SetCurrentModuleID(-1);
    RequestBaseImageRun();
    accept();
}

void OutputBaseWidget::onTestRunClicked()
{
    if (m_testIdle) {
        IYdDeviceControl* device = m_camera.ForWrite(this);
        // the test run is the run page's, of the current camera: none for the editor of another
        if (device == nullptr || !m_camera.IsCurrent())
            return;
        // The run is of the device's current module, so that module becomes the current module ID
        // before the settings are written and the run is requested.
        YdUtilInteface::SetCurrentModuleID(device->GetCurrentModule());
        // A failed write leaves the editor idle: no run is requested and the button keeps showing
        // Test Run.
        if (!ApplySettings())
            return;
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_CURRENT_MODULE);
        m_testIdle = false;
    } else {
        YdUtilInteface::SetCurrentModuleID(-1);
        YdListenManager::Instance()->Broadcast(YD_MSG_REQ_RUN_BASE_IMAGE);
        m_testIdle = true;
    }
    ShowTestButton();
    // The content is disabled while a test runs, so nothing is edited between the write and the
    // run's result; Stop enables it again.
    if (m_content)
        m_content->setEnabled(m_testIdle);
}

bool OutputBaseWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_hostArea) {
        // A Destroy event drops the host, so later resizes and FitGeometry find none.
        if (event->type() == QEvent::Resize)
            FitGeometry();
        else if (event->type() == QEvent::Destroy)
            m_hostArea = nullptr;
    }
    // Events are never consumed here; the host still receives them all.
    return TVNCustomMainWindow::eventFilter(watched, event);
}

void OutputBaseWidget::changeEvent(QEvent* event)
{
    // The base class handles the change first; then the frame's own texts are set again.
    TVNCustomMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
}
