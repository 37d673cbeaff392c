#pragma once
#include "TVNCustomPushButton.h"

class QAction;
class TVNCustomMenu;

// Narrow menu button beside the save-image button: "Path Setting" and, while the current camera
// saves, "Saving Status".
class CSaveSettingButton : public TVNCustomPushButton
{
    Q_OBJECT

public:
    explicit CSaveSettingButton(QWidget* parent = nullptr);
    QAction* PathAction() const { return m_pathAction; }
    QAction* StatusAction() const { return m_statusAction; }
    TVNCustomMenu* Menu() const { return m_menu; }
    // "Saving Status" only while the current camera saves; false without the saving plug-in.
    bool UpdateMenu();

signals:
    void SigUpdateSavePathCtrlState();

public slots:
    void OnSavePathClicked();
    void OnSavingStateClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    TVNCustomMenu* m_menu = nullptr;
    QAction* m_pathAction = nullptr;
    QAction* m_statusAction = nullptr;
};
