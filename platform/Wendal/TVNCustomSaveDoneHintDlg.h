#pragma once

#include "TVNCustomMainWindow.h"

class QLabel;
class TVNCustomPushButton;

// "Saved" hint with a link that opens the folder of the saved path, or the file itself.
class TVNCustomSaveDoneHintDlg : public TVNCustomMainWindow
{
    Q_OBJECT
public:
    TVNCustomSaveDoneHintDlg(QWidget* parent = nullptr, const QString& title = QString(),
                             const QString& text = QString());

    void SetMsgText(const QString& msg, const QString& path, bool openFile);
    void SetLinkButtonVisible(bool visible);
    TVNCustomPushButton* cLinkButton() const { return m_link; }
    // The saved path as shown under the message (hidden when there is none).
    QLabel* cPathLabel() const { return m_where; }
    // Location the link opens: the file, or the folder that holds it.
    QString cLinkTarget() const;

private slots:
    void OnLinkClicked();

private:
    QLabel* m_icon = nullptr;
    QLabel* m_msg = nullptr;
    QLabel* m_where = nullptr;
    TVNCustomPushButton* m_link = nullptr;
    QString m_path;
    bool m_openFile = false;
};
