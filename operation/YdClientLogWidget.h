#pragma once

#include <QWidget>

// Page of the operation-management dialog showing the client's own log. Its content is not built yet.
class YdClientLogWidget : public QWidget
{
    Q_OBJECT

public:
    explicit YdClientLogWidget(QWidget* parent = nullptr);
};
