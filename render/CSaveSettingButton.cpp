/*
 * A menu button offering the path dialog and the saving-status dialog. Each press first asks the
 * saving plug-in whether the current camera saves, to show or hide the status entry. Without the
 * plug-in the press is ignored and the menu does not open.
 */
#include "CSaveSettingButton.h"

#include "CSaveImageInfoDlg.h"
#include "CSaveImagePath.h"
#include "TVNCustomMenu.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdListenManager.h"
#include "YdUtilInteface.h"

#include <QEvent>
#include <QMouseEvent>

CSaveSettingButton::CSaveSettingButton(QWidget* parent)
    : TVNCustomPushButton(parent)
{
    setFixedSize(8, 34);
    cSetBackgroundImage(QStringLiteral(":/Client/Button/saveImgSetting.png"), 0);
    cSetBackgroundImage(QStringLiteral(":/Client/Button/saveImgSetting_sel.png"), 1);
    m_menu = new TVNCustomMenu(this);
    m_pathAction = m_menu->addAction(QString());
    m_statusAction = m_menu->addAction(QString());
    m_pathAction->setData(QStringLiteral("path"));
    m_statusAction->setData(QStringLiteral("status"));
    setMenu(m_menu);
    connect(m_pathAction, &QAction::triggered, this, &CSaveSettingButton::OnSavePathClicked);
    connect(m_statusAction, &QAction::triggered, this, &CSaveSettingButton::OnSavingStateClicked);
    // The actions were created with empty text; Retranslate fills it here and again at every
    // LanguageChange.
    Retranslate();
}

void CSaveSettingButton::Retranslate()
{
    m_pathAction->setText(tr("Path Setting"));
    m_statusAction->setText(tr("Saving Status"));
}

bool CSaveSettingButton::UpdateMenu()
{
    YdControlPluginInterface* plugin = CSaveImageInfoDlg::SavingPlugin();
    if (plugin == nullptr)
        return false;
    m_statusAction->setVisible(plugin->IsSavingImage(YdUtilInteface::GetCurrentCameraIndex()));
    return true;
}

void CSaveSettingButton::mousePressEvent(QMouseEvent* event)
{
    // The menu is refreshed before the base class handles the press, so it opens with the status
    // entry already shown or hidden.
    if (!UpdateMenu()) {
        event->ignore();
        return;
    }
    TVNCustomPushButton::mousePressEvent(event);
}

void CSaveSettingButton::OnSavePathClicked()
{
    CSaveImagePath dialog(window());
    // While the modal dialog runs, SigUpdateSavePathCtrlState re-checks its field; the connection
    // is dropped once exec returns, before the local dialog goes.
    QMetaObject::Connection c =
        connect(this, &CSaveSettingButton::SigUpdateSavePathCtrlState, &dialog, &CSaveImagePath::UpdateCtrlState);
    dialog.exec();
    disconnect(c);
}

void CSaveSettingButton::OnSavingStateClicked()
{
    {
        // The dialog lives in its own scope, so it is destroyed before the broadcast below.
        CSaveImageInfoDlg dialog(YdUtilInteface::GetCurrentCameraIndex(), window());
        dialog.exec();
    }
    // Sent after the status window closes, since its cancel button may have stopped the saving.
    YdListenManager::Instance()->Broadcast(YD_MSG_IMAGE_SAVING_CHANGED);
}

void CSaveSettingButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    // The base class still gets every change event, the language change included.
    TVNCustomPushButton::changeEvent(event);
}
