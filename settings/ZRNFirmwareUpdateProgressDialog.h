#pragma once

#include "TVNCustomMainWindow.h"

class QProgressBar;
class TVNCustomLabel;

// Modal progress window of a firmware upgrade; closed by its owner when the upgrade ends.
class ZRNFirmwareUpdateProgressDialog : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit ZRNFirmwareUpdateProgressDialog(QWidget* parent = nullptr);

    QProgressBar* ProgressBar() const { return m_bar; }

public slots:
    void OnUpdateProgress(int nProgress);

protected:
    void changeEvent(QEvent* event) override;

private:
    bool InitUi();
    void Retranslate();

    QProgressBar* m_bar = nullptr;
    TVNCustomLabel* m_tip = nullptr;
};
