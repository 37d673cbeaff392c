#include "ZeFtpServerWidget.h"

ZeFtpServerWidget::ZeFtpServerWidget(QWidget* parent)
    : QWidget(parent)
{
}

void ZeFtpServerWidget::StopFtpServer() {}
