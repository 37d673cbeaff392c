/*
 * Builds a modal dialog with one labelled line edit for a camera's IP address, prefilled from the
 * client settings. The constructor creates no widgets, so Init must run before the dialog is
 * shown, and RetranslateUi dereferences the label it creates. OK reaches the base class only when
 * ZRNInterface::CheckIpAble accepts the text; otherwise an error box appears and the dialog stays
 * open. The destructor writes a changed address back to the settings whether the dialog was
 * accepted or cancelled.
 */
#include "YdAddRemoteDevWidget.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>

#include "QLocalCfg.h"
#include "TVNCustom.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLineEdit.h"
#include "TVNCustomMessageBox.h"
#include "ZRNInterface.h"

YdAddRemoteDevWidget::YdAddRemoteDevWidget(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cEnableDefualtShadow();
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("YdAddRemoteDevWidget"));
}

YdAddRemoteDevWidget::~YdAddRemoteDevWidget()
{
    // Written at once: the settings are otherwise saved only when the client ends in order.
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    // The comparison means the settings file is written only when the typed text differs from the
    // stored address.
    if (cfg != nullptr && m_edit != nullptr && cfg->GetAddCameraIP() != m_edit->text()) {
        cfg->SetAddCameraIP(m_edit->text());
        cfg->SaveAddCamera();
    }
}

bool YdAddRemoteDevWidget::Init()
{
    m_label = new TVNCustomLabel(this);
    m_label->cSetFontSize(14);
    m_label->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_AddRemoteDev_IpAddress_Text"));
    m_label->cSetFontFamily(TVNCustom::globalFontFamily());
    m_label->setFixedHeight(32);

    m_edit = new TVNCustomLineEdit(this, 2);
    m_edit->setObjectName(QStringLiteral("RemoteAddressEdit"));
    m_edit->setFixedSize(234, 32);
    if (QLocalCfg* cfg = QLocalCfg::GetInstance())
        m_edit->setText(cfg->GetAddCameraIP());

    auto* central = new QWidget(this);
    central->setFixedSize(418, 180);
    m_row = new QHBoxLayout(central);
    m_row->setContentsMargins(40, 0, 40, 0);
    m_row->setSpacing(0);
    m_row->addWidget(m_label);
    m_row->addSpacing(32);
    m_row->addWidget(m_edit);
    m_row->addStretch();
    cSetCentralWidget(central);

    cSetButtons(3);
    cSetEnableButtonBar(true);
    RetranslateUi();
    return true;
}

void YdAddRemoteDevWidget::DestroyWidgets()
{
    // After this the pointers are null, so GetIPAddress returns an empty string, OK does nothing
    // and the destructor leaves the settings alone.
    delete m_edit;
    m_edit = nullptr;
    delete m_label;
    m_label = nullptr;
}

QString YdAddRemoteDevWidget::GetIPAddress() const
{
    return m_edit != nullptr ? m_edit->text() : QString();
}

void YdAddRemoteDevWidget::cOnOKClicked()
{
    if (m_edit == nullptr)
        return;
    if (ZRNInterface::CheckIpAble(m_edit->text())) {
        TVNCustomMainWindow::cOnOKClicked();
        return;
    }
    TVNCustomMessageBox::error(this, tr("Make sure the IP address is valid."), tr("Prompt"), 1);
}

void YdAddRemoteDevWidget::changeEvent(QEvent* event)
{
    TVNCustomMainWindow::changeEvent(event);
    // The label check keeps a language change that arrives before Init, or after DestroyWidgets,
    // from reaching RetranslateUi with no label.
    if (event->type() == QEvent::LanguageChange && m_label != nullptr)
        RetranslateUi();
}

void YdAddRemoteDevWidget::RetranslateUi()
{
    m_label->setText(tr("IP Address"));
    cSetTitleText(tr("Add Camera Remotely"));
}
