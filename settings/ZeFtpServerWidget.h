#pragma once
#include <QWidget>

// FTP server page. Stand-in: no server is ever started, so there is nothing to stop.
class ZeFtpServerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZeFtpServerWidget(QWidget* parent = nullptr);
    static void StopFtpServer();
};
