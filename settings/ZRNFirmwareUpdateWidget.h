#pragma once

#include "TVNCustomMainWindow.h"

class QHBoxLayout;
class QVBoxLayout;
class TVNCustomFolderSelectWidget;
class TVNCustomLabel;
class ZRNFirmwareUpdateProgressDialog;
class ZRNFirmwareUpdateThread;

// Firmware upgrade dialog: the user picks a package and starts; the worker sends it to the
// current camera while a progress window follows it. Every attempt ends the camera login, once
// the user has closed the box with its outcome.
class ZRNFirmwareUpdateWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit ZRNFirmwareUpdateWidget(QWidget* parent = nullptr);
    ~ZRNFirmwareUpdateWidget() override;

    TVNCustomFolderSelectWidget* FileField() const { return m_file; }
    ZRNFirmwareUpdateThread* Worker() const { return m_worker; }
    ZRNFirmwareUpdateProgressDialog* ProgressDialog() const { return m_progress; }

signals:
    void sigLogout();

public slots:
    void OnFileSelectBtn();
    void OnEndThread();
    void OnShowMsg(QString strContent, QString strDetail, bool bFailed);
    void OnBtnUpdate();
    void cOnOKClicked() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitUi();
    bool InitLayout();
    bool InitConnections();
    void Retranslate();

    TVNCustomLabel* m_fileLabel = nullptr;
    TVNCustomFolderSelectWidget* m_file = nullptr;
    TVNCustomLabel* m_tip = nullptr;
    QHBoxLayout* m_fileRow = nullptr;
    QVBoxLayout* m_main = nullptr;
    ZRNFirmwareUpdateThread* m_worker = nullptr;
    ZRNFirmwareUpdateProgressDialog* m_progress = nullptr;
    // The outcome box is open; the logout that ends the attempt waits for it.
    bool m_outcomeOpen = false;
    bool m_logoutPending = false;
};
