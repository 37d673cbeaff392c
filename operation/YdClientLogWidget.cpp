#include "YdClientLogWidget.h"

YdClientLogWidget::YdClientLogWidget(QWidget* parent)
    : QWidget(parent)
{
}
