/*
 * Builds the modal window shown while a firmware upgrade runs. It holds a 0–100 bar fed by
 * OnUpdateProgress, the warning not to cut the camera off, and the base window's own label below
 * them. Its texts follow the language through Retranslate.
 */
#include "ZRNFirmwareUpdateProgressDialog.h"

#include <new>

#include <QEvent>
#include <QProgressBar>
#include <QVBoxLayout>

#include "TVNCustomLabel.h"
#include "TVNCustomTitleBar.h"

ZRNFirmwareUpdateProgressDialog::ZRNFirmwareUpdateProgressDialog(QWidget* parent)
    : TVNCustomProgressWindow(parent)
{
    setObjectName(QStringLiteral("ZRNFirmwareUpdateProgressDialog"));
    cEnableDefualtShadow();
    cSetKeptOverOwner(true);
    // A failed allocation in InitUi becomes std::bad_alloc, so the caller never gets a half-built
    // window.
    if (!InitUi())
        throw std::bad_alloc();
    setFixedSize(418, 120 + 40);
}

bool ZRNFirmwareUpdateProgressDialog::InitUi()
{
    m_bar = new (std::nothrow) QProgressBar(this);
    m_tip = new (std::nothrow) TVNCustomLabel(this);
    auto* central = new (std::nothrow) QWidget(this);
    if (m_bar == nullptr || m_tip == nullptr || central == nullptr)
        return false;
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setFixedHeight(25);
    m_tip->cSetFontSize(12);
    m_tip->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_CameraSetting_FirmwareUpd_UpdatingTip_Text"));
    m_tip->setFixedHeight(32);
    m_tip->setWordWrap(true);

    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(0);
    layout->addSpacing(10);
    layout->addWidget(m_bar);
    layout->addSpacing(15);
    layout->addWidget(m_tip);
    layout->addSpacing(10);
    // The base class's label is moved into the central widget so the layout places it last, below
    // the tip.
    BoundWordsLabel()->setParent(central);
    layout->addWidget(BoundWordsLabel());
    cSetCentralWidget(central);
    cSetButtons(0);
    cSetEnableButtonBar(false);
    cTitleBar()->cSetTitleControls(0);
    Retranslate();
    return true;
}

void ZRNFirmwareUpdateProgressDialog::Retranslate()
{
    cSetTitleText(tr("Firmware Upgrade"));
    m_tip->setText(tr("During the upgrade, do not disconnect from the camera or cut off power for the camera."));
}

void ZRNFirmwareUpdateProgressDialog::OnUpdateProgress(int nProgress)
{
    // Progressed() is called only when the value changes, and before the bar moves. For example,
    // reports of 55 then 55 after 0 call it once.
    if (nProgress != m_bar->value())
        Progressed();
    m_bar->setValue(nProgress);
}

void ZRNFirmwareUpdateProgressDialog::changeEvent(QEvent* event)
{
    TVNCustomProgressWindow::changeEvent(event);
    // The null check skips Retranslate when the tip was never created.
    if (event->type() == QEvent::LanguageChange && m_tip != nullptr)
        Retranslate();
}
