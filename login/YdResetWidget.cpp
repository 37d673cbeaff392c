/*
 * Shows a small dialog, modal to its window, that gives a camera's serial number and contact text
 * and lets the user import a key file to reset that camera's password. SetDeviceInfo stores the
 * camera record that the import later uses. Importing looks up the camera's control object, or
 * creates one for the duration of the call, asks it to reset the password, removes only an object
 * it created, and reports the outcome in a message box. The window has no title bar and is dragged
 * by pressing on it.
 */
#include "YdResetWidget.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "IYdDeviceControl.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "YdControlManager.h"
#include "YdCoreLog.h"
#include "ZRNInterface.h"

namespace {
const char* const kTextColour = "TVN_DB_COLOR_Color_ResetPWD_Content_Text";

// Every label gets 14-pixel text in the global font family and this colour key. The caller picks
// bold and a fixed height.
TVNCustomLabel* MakeLabel(QWidget* parent, bool bold, int height)
{
    TVNCustomLabel* label = new TVNCustomLabel(parent);
    QFont font(TVNCustom::globalFontFamily());
    font.setPixelSize(14);
    // Weight 75 is Qt's bold weight.
    if (bold)
        font.setWeight(75);
    label->setFont(font);
    label->cSetFontSize(14);
    label->cSetFontColor(QLatin1String(kTextColour));
    label->setFixedHeight(height);
    return label;
}
}

YdResetWidget::YdResetWidget(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    InitUi();
}

void YdResetWidget::InitUi()
{
    m_closeBtn = new TVNCustomPushButton(this, 0);
    m_closeBtn->setFixedSize(32, 32);
    const QString pressed = QStringLiteral(":/Client/VextraClient/icon_popup_close_black_click.png");
    m_closeBtn->cSetPictureOnly({QStringLiteral(":/Client/VextraClient/icon_popup_close_black_normal.png"), pressed, pressed});
    connect(m_closeBtn, &QPushButton::clicked, this, &YdResetWidget::OnCloseBtnClicked);

    m_notice = MakeLabel(this, false, 21);
    m_notice->setText(tr("Contact our technical support to get the resetting file."));
    m_serialCaption = MakeLabel(this, false, 19);
    m_serialCaption->setText(tr("Camera Serial No."));
    m_contactCaption = MakeLabel(this, false, 19);
    m_contactCaption->setText(tr("Contact"));
    m_serialValue = MakeLabel(this, true, 19);
    m_contactLine1 = MakeLabel(this, true, 19);
    m_contactLine1->setText(tr("Your camera supplier"));
    m_contactLine2 = MakeLabel(this, true, 19);
    m_contactLine2->setText(tr("Quote the serial number."));

    m_importBtn = new TVNCustomPushButton(tr("Import Resetting File"), this);
    m_importBtn->cSetStyleSelector(QStringLiteral("OT_Btn_Orangle_Main"));
    m_importBtn->setFixedHeight(32);
    // Fixes the button to its text's width plus 10 pixels, so that longer translations still fit.
    m_importBtn->setFixedWidth(m_importBtn->sizeHint().width() + 10);
    connect(m_importBtn, &QPushButton::clicked, this, &YdResetWidget::OnImportResetFileBtnClicked);

    QWidget* central = new QWidget(this);
    QVBoxLayout* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QHBoxLayout* top = new QHBoxLayout;
    top->setContentsMargins(0, 4, 4, 0);
    top->addStretch();
    top->addWidget(m_closeBtn);
    column->addLayout(top);

    QHBoxLayout* notice = new QHBoxLayout;
    notice->setContentsMargins(28, 0, 20, 0);
    notice->addWidget(m_notice);
    column->addLayout(notice);
    column->addSpacing(32);

    QVBoxLayout* captions = new QVBoxLayout;
    captions->setSpacing(0);
    captions->addWidget(m_serialCaption);
    // The same 16-pixel gap is used in the values column, so each caption stays level with its
    // value.
    captions->addSpacing(16);
    captions->addWidget(m_contactCaption);
    captions->addStretch();
    QVBoxLayout* values = new QVBoxLayout;
    values->setSpacing(0);
    values->addWidget(m_serialValue, 0, Qt::AlignLeft);
    values->addSpacing(16);
    values->addWidget(m_contactLine1, 0, Qt::AlignLeft);
    // The second contact line sits 9 pixels under the first and has no caption of its own.
    values->addSpacing(9);
    values->addWidget(m_contactLine2, 0, Qt::AlignLeft);
    QHBoxLayout* info = new QHBoxLayout;
    info->setContentsMargins(28, 0, 20, 0);
    info->setSpacing(0);
    info->addLayout(captions);
    info->addSpacing(12);
    info->addLayout(values);
    info->addStretch();
    column->addLayout(info);
    column->addSpacing(29);
    column->addWidget(m_importBtn, 0, Qt::AlignHCenter);
    column->addStretch();
    // 418 wide, unless a font or language needs more for the texts to show whole.
    central->setFixedSize(qMax(418, column->sizeHint().width()), 268);

    cSetCentralWidget(central);
    cSetTitleVisible(false);
    setSizeGripEnabled(false);
    cSetEnableButtonBar(false);
    cEnableDefualtShadow();
    // Window modality blocks input only to the parent window chain, not to the whole application.
    setWindowModality(Qt::WindowModal);
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_ResetPWD_Bg"));
    cSetBorderRadius(4, 4);
    setObjectName(QStringLiteral("YdResetWidget"));
}

void YdResetWidget::SetDeviceInfo(const QEB_STRUCT_DEVICE_INFO& info)
{
    m_deviceInfo = info;
    if (m_serialValue)
        m_serialValue->setText(tr("%1").arg(m_deviceInfo.serial()));
}

void YdResetWidget::OnImportResetFileBtnClicked()
{
    static const char* const kFunction = "YdResetWidget::OnImportResetFileBtnClicked";
    const QString path = ZRNInterface::getOpenFileName(this, tr("Select Resetting File"), QString(), tr("Key (*.key)"));
    // An empty path ends the import without a message or a log entry.
    if (path.isEmpty())
        return;
    YdControlManager* manager = YdControlManager::Instance();
    const int index = m_deviceInfo.index();
    // Only the camera shown: a negative index would stand for the current camera.
    if (manager == nullptr || index < 0) {
        YD_CORE_LOG(5, kFunction, "GetDeviceInfo Failed DevID %d", index);
        return;
    }
    // An object that other windows already use stays; only one made here is removed again.
    IYdDeviceControl* device = manager->GetDevice(index);
    // Remembered so that only an object created here is removed again after the reset.
    const bool created = device == nullptr;
    if (created)
        device = manager->CreateDevice(&m_deviceInfo, false);
    if (device == nullptr) {
        YD_CORE_LOG(5, kFunction, "CreateDevice Failed DevID %d", index);
        return;
    }
    // The temporary local-8-bit copy of the path lives until the call returns, so the pointer
    // stays valid during the reset.
    const bool reset = device->ResetPasswordByKeyFile(path.toLocal8Bit().constData());
    // The camera's error code is logged in hex, for example 0x1f.
    if (!reset)
        YD_CORE_LOG(5, kFunction, "ResetPasswordByKeyFile Failed DevID %d, nRet = %#x", index,
                    uint(device->GetLastErrorCode()));
    // The created object is removed before the modal message box, so it is not kept while the box
    // waits.
    if (created)
        manager->RemoveDeviceObject(device);
    if (reset)
        TVNCustomMessageBox::information(this, tr("The password is reset."), tr("Prompt"), 1);
    else
        TVNCustomMessageBox::error(this, tr("Resetting password failed."), tr("Prompt"), 1);
}

void YdResetWidget::OnCloseBtnClicked()
{
    close();
}

void YdResetWidget::mousePressEvent(QMouseEvent* event)
{
    TVNCustomMainWindow::mousePressEvent(event);
    m_dragging = true;
    m_pressGlobal = event->globalPos();
    m_pressWindowPos = pos();
}

void YdResetWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The drag follows the same arithmetic as the login window: the window's position at the press
    // plus the cursor's travel since then.
    if (m_dragging)
        move(m_pressWindowPos + (event->globalPos() - m_pressGlobal));
    TVNCustomMainWindow::mouseMoveEvent(event);
}

void YdResetWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    TVNCustomMainWindow::mouseReleaseEvent(event);
}
