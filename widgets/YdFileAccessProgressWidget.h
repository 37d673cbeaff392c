#pragma once

#include "TVNCustomProgressWindow.h"

class TVNCustomLabel;
class YdFileAccessProgressBar;

// Small framed dialog that shows the progress of a file transfer between PC and camera, shown as
// the transfer starts and closed at its end (it holds the user as the kit's loading window does).
class YdFileAccessProgressWidget : public TVNCustomProgressWindow
{
    Q_OBJECT
public:
    explicit YdFileAccessProgressWidget(bool importing, QWidget* parent = nullptr);

    void SetAccessType(bool importing);
    void SetTotalSize(qint64 total);
    void SetCurrentSize(qint64 done);

    bool IsImporting() const { return m_importing; }
    YdFileAccessProgressBar* ProgressBar() const { return m_bar; }
    QString PercentText() const;
    QString AmountText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void RetranslateTitle();
    QString AmountFormat() const;

    bool m_importing = false;
    YdFileAccessProgressBar* m_bar = nullptr;
    TVNCustomLabel* m_lblPercent = nullptr;
    TVNCustomLabel* m_lblAmount = nullptr;
};
