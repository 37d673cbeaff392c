#pragma once

#include <QtCore/QPoint>

#include "TVNCustomMainWindow.h"
#include "YdControlTypes.h"

class TVNCustomLabel;
class TVNCustomPushButton;

// Resets a camera's password with the resetting file technical support issued for its serial
// number. Frameless; dragged by any free spot.
class YdResetWidget : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit YdResetWidget(QWidget* parent = nullptr);

    // The camera whose password is reset (the one the login panel shows).
    void SetDeviceInfo(const QEB_STRUCT_DEVICE_INFO& info);

    TVNCustomLabel* SerialLabel() const { return m_serialValue; }
    TVNCustomPushButton* ImportButton() const { return m_importBtn; }
    TVNCustomPushButton* CloseButton() const { return m_closeBtn; }

public slots:
    void OnImportResetFileBtnClicked();
    void OnCloseBtnClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void InitUi();

    TVNCustomPushButton* m_closeBtn = nullptr;
    TVNCustomLabel* m_notice = nullptr;
    TVNCustomLabel* m_serialCaption = nullptr;
    TVNCustomLabel* m_serialValue = nullptr;
    TVNCustomLabel* m_contactCaption = nullptr;
    TVNCustomLabel* m_contactLine1 = nullptr;
    TVNCustomLabel* m_contactLine2 = nullptr;
    TVNCustomPushButton* m_importBtn = nullptr;
    QEB_STRUCT_DEVICE_INFO m_deviceInfo;
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_pressWindowPos;
};
