#pragma once

#include <QWidget>

// Page of the operation-management dialog showing the images the camera saved while running. Its content is not built yet;
// the selection mode (1 single, 2 multiple) is kept for it.
class YdDeviceImgWidget : public QWidget
{
    Q_OBJECT

public:
    YdDeviceImgWidget(QWidget* parent, int selectionMode);
    int SelectionMode() const { return m_selectionMode; }

private:
    int m_selectionMode;
};
