#pragma once

#include <QWidget>

// Page of the operation-management dialog showing the camera's log. Its content is not built yet.
class YdDeviceLogWidget : public QWidget
{
    Q_OBJECT

public:
    explicit YdDeviceLogWidget(QWidget* parent = nullptr);
};
