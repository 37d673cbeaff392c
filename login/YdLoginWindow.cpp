/*
 * Builds the main login dialog as a fixed 900 by 604 window without a title bar: the camera list
 * widget fills a 392-pixel left column and the login panel fills the rest, under a close button of
 * its own. Signals from both widgets pass through this window's slots. Choosing a camera shows its
 * record in the panel. A login is re-emitted as SigLogin, then the window hides and the list marks
 * the camera logged in. A logout is re-emitted as SigLogout, then the camera is marked available
 * and the panel reloads its record. The start, stop and query calls forward to the panel and its
 * worker.
 */
#include "YdLoginWindow.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "TVNCustom.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomWidget.h"
#include "YdDeviceOptWidget.h"
#include "YdLoginOptWidget.h"
#include "YdUtilInteface.h"

YdLoginWindow::YdLoginWindow(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    setObjectName(QStringLiteral("YdLoginWindow"));
    // The chain stops at the first step that returns false and then also skips the size and
    // styling below. Each step as shown returns true.
    if (!InitWidgets() || !InitLayout() || !InitConnections())
        return;
    setFixedSize(900, 604);
    cSetTitleVisible(false);
    cSetBorderRadius(0);
    cSetBorderWidth(0);
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_LoginWindow_Bg"));
}

bool YdLoginWindow::InitWidgets()
{
    // Both child widgets are built in their login-dialog mode before InitLayout and
    // InitConnections use these pointers.
    m_deviceOpt = new YdDeviceOptWidget(YdDeviceOptWidget::ModeLoginDialog, this);
    m_loginOpt = new YdLoginOptWidget(YdLoginOptWidget::ModeLoginDialog, this);
    m_closeBtn = new TVNCustomPushButton(this);
    m_closeBtn->setObjectName(QStringLiteral("LoginWindowClose"));
    // A loading window that waited past its bound lets this close through, as a title bar's.
    m_closeBtn->setProperty("closesWindow", true);
    m_closeBtn->setFixedSize(32, 32);
    const QString pressed = QStringLiteral(":Client/VextraClient/icon_popup_close_click.png");
    // The pressed image fills both the second and the third slot of the image list.
    YdDeviceOptWidget::SetImageButton(
        m_closeBtn, {QStringLiteral(":Client/VextraClient/icon_popup_close_normal.png"), pressed, pressed});
    return true;
}

bool YdLoginWindow::InitLayout()
{
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new TVNCustomWidget(central);
    left->setObjectName(QStringLiteral("LoginWindowLeft"));
    // 392 matches the list widget's fixed width below, so the list fills the column exactly.
    left->setFixedWidth(392);
    left->cSetBackgroundImage(QStringLiteral(":/Client/VextraClient/bg_login_left.png"));
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    m_deviceOpt->setFixedWidth(392);
    leftColumn->addWidget(m_deviceOpt);

    auto* right = new TVNCustomWidget(central);
    right->setObjectName(QStringLiteral("LoginWindowRight"));
    QLinearGradient gradient(0, 0, 1, 0);
    // In bounding mode the 0 to 1 span runs across the widget's full width, whatever its size.
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, QColor(QStringLiteral("#363B45")));
    gradient.setColorAt(1, QColor(QStringLiteral("#363A42")));
    right->cSetBackgroundColor(TVNCustom::gradient2String(gradient));
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(0);
    auto* closeRow = new QHBoxLayout();
    // Keeps the 32-pixel close button 12 pixels in from the top and right edges.
    closeRow->setContentsMargins(0, 12, 12, 0);
    closeRow->addStretch();
    closeRow->addWidget(m_closeBtn);
    rightColumn->addLayout(closeRow);
    rightColumn->addSpacing(32);
    // Stretch 1 lets the panel take all the height left under the close row and the 32-pixel gap.
    rightColumn->addWidget(m_loginOpt, 1);

    row->addWidget(left);
    // With stretch 1 the right column takes the width the fixed left column leaves: 900 - 392 =
    // 508 pixels.
    row->addWidget(right, 1);
    cSetCentralWidget(central);
    return true;
}

bool YdLoginWindow::InitConnections()
{
    connect(m_deviceOpt, &YdDeviceOptWidget::SigChangedItem, this, &YdLoginWindow::OnCurrentCameraChanged);
    connect(m_deviceOpt, &YdDeviceOptWidget::SigUpdateCamera, this, &YdLoginWindow::OnUpdateCamera);
    connect(m_deviceOpt, &YdDeviceOptWidget::SigLogin, this, &YdLoginWindow::OnLogin);
    // The panel's signals carry a long, which the lambdas narrow to int for the int slots.
    connect(m_loginOpt, &YdLoginOptWidget::SigLogin, this, [this](long id) { OnLogin(int(id)); });
    connect(m_loginOpt, &YdLoginOptWidget::SigShowLoginWindow, this,
            [this](long id) { OnShowLoginWindow(int(id)); });
    connect(m_loginOpt, &YdLoginOptWidget::SigLogout, this, [this](long id) { OnLogout(int(id)); });
    connect(m_closeBtn, &QPushButton::clicked, this, &YdLoginWindow::OnCloseBtnClicked);
    return true;
}

void YdLoginWindow::ShowCameraInLoginPanel(int nCameraID)
{
    // The record starts at index -1 and reaches the panel only when GetDeviceInfo returns true.
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(-1);
    if (m_deviceOpt != nullptr && m_loginOpt != nullptr && m_deviceOpt->GetDeviceInfo(nCameraID, &record))
        m_loginOpt->SetDeviceInfo(record, true);
}

void YdLoginWindow::OnCurrentCameraChanged(int nCameraID)
{
    ShowCameraInLoginPanel(nCameraID);
}

void YdLoginWindow::OnUpdateCamera(int lCamID)
{
    // An update for any camera but the one selected in the list leaves the panel as it is.
    if (m_deviceOpt == nullptr || m_loginOpt == nullptr || m_deviceOpt->GetCurrentCameraID() != lCamID)
        return;
    QEB_STRUCT_DEVICE_INFO record;
    record.setIndex(-1);
    if (m_deviceOpt->GetDeviceInfo(lCamID, &record))
        m_loginOpt->SetDeviceInfo(record, false);
}

void YdLoginWindow::OnLogin(int nCameraID)
{
    // The signal goes out before the window hides, so a receiver on a direct connection runs while
    // the window is still shown.
    emit SigLogin(nCameraID);
    hide();
    if (m_deviceOpt != nullptr)
        m_deviceOpt->SetCameraItemState(nCameraID, QEB_DEV_STATE_LOGGED_IN);
}

void YdLoginWindow::OnLogout(int nCameraID)
{
    emit SigLogout(nCameraID);
    if (m_deviceOpt != nullptr)
        m_deviceOpt->SetCameraItemState(nCameraID, QEB_DEV_STATE_AVAILABLE);
    ShowCameraInLoginPanel(nCameraID);
}

void YdLoginWindow::OnShowLoginWindow(int lCamID)
{
    // Shown about that camera's failed login: the list chooses it as the panel names it, whatever
    // was clicked while the window was last open.
    if (m_deviceOpt != nullptr && m_deviceOpt->GetCurrentCameraID() != lCamID)
        m_deviceOpt->SelectCamera(lCamID);
    show();
}

void YdLoginWindow::OnCloseBtnClicked()
{
    close();
}

void YdLoginWindow::StartLogin(const QMap<int, CAMERA_LOGIN_PARAMS>& requests, const QString& loadingText)
{
    if (m_loginOpt != nullptr)
        m_loginOpt->StartLogin(requests, loadingText);
}

bool YdLoginWindow::IsLoginThreadRunning() const
{
    return m_loginOpt != nullptr && m_loginOpt->IsLoginThreadRunning();
}

void YdLoginWindow::StartLogout(const QList<int>& cameraIds, const QString& loadingText)
{
    if (m_loginOpt != nullptr)
        m_loginOpt->StartLogout(cameraIds, loadingText);
}

QString YdLoginWindow::GetCameraName(int nCameraID) const
{
    return m_deviceOpt != nullptr ? m_deviceOpt->GetCameraName(nCameraID) : QString();
}

void YdLoginWindow::Retranslate()
{
    if (m_deviceOpt != nullptr)
        m_deviceOpt->Retranslate();
    if (m_loginOpt != nullptr)
        m_loginOpt->Retranslate();
}

void YdLoginWindow::RefreshDeviceList()
{
    if (m_deviceOpt == nullptr)
        return;
    m_deviceOpt->RefreshDeviceList();
    // The selection is restored from YdUtilInteface after the refresh.
    m_deviceOpt->SelectCamera(YdUtilInteface::GetCurrentCameraIndex());
}

QEB_STRUCT_DEVICE_INFO YdLoginWindow::GetDeviceInfo() const
{
    return m_loginOpt != nullptr ? m_loginOpt->GetDeviceInfo() : QEB_STRUCT_DEVICE_INFO();
}

void YdLoginWindow::cOnOKClicked() {}

void YdLoginWindow::keyPressEvent(QKeyEvent* event)
{
    // Enter triggers the panel's login button, and the base class still gets the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_loginOpt != nullptr)
        m_loginOpt->OnLoginBtnClicked();
    TVNCustomMainWindow::keyPressEvent(event);
}

void YdLoginWindow::mousePressEvent(QMouseEvent* event)
{
    TVNCustomMainWindow::mousePressEvent(event);
    // Any button press that reaches this handler starts a drag.
    m_dragging = true;
    m_pressGlobal = event->globalPos();
    m_pressWindowPos = pos();
}

void YdLoginWindow::mouseMoveEvent(QMouseEvent* event)
{
    TVNCustomMainWindow::mouseMoveEvent(event);
    // The new position is the window's position at the press plus the cursor's travel since then.
    // For example, with the window at (100,100) and a press at (500,300), a cursor at (520,310)
    // moves the window to (120,110).
    if (m_dragging)
        move(m_pressWindowPos + (event->globalPos() - m_pressGlobal));
}

void YdLoginWindow::mouseReleaseEvent(QMouseEvent* event)
{
    TVNCustomMainWindow::mouseReleaseEvent(event);
    m_dragging = false;
}

void YdLoginWindow::showEvent(QShowEvent* event)
{
    // Shown again while a login runs (the main window restored): the panel stays that login's,
    // with what the user typed for it.
    if (m_loginOpt != nullptr && !m_loginOpt->IsLoginThreadRunning())
        m_loginOpt->UpdateLoginPanel();
    if (m_deviceOpt != nullptr)
        m_deviceOpt->RefreshDeviceList();
    TVNCustomMainWindow::showEvent(event);
}

void YdLoginWindow::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // A language change retranslates both child widgets.
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}
