#pragma once

#include "TVNCustomProgressWindow.h"

class QProgressBar;
class TVNCustomLabel;

// Modal progress window of a firmware upgrade; closed by its owner when the upgrade ends, not
// before (it holds the user as the kit's loading window does).
class ZRNFirmwareUpdateProgressDialog : public TVNCustomProgressWindow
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
