#pragma once

#include <QWidget>

// Page of the operation-management dialog showing the images imported to the camera. Its content is not built yet;
// the selection mode (1 single, 2 multiple) is kept for it.
class YdDeviceTestImgWidget : public QWidget
{
    Q_OBJECT

public:
    YdDeviceTestImgWidget(QWidget* parent, int selectionMode);
    int SelectionMode() const { return m_selectionMode; }

private:
    int m_selectionMode;
};
