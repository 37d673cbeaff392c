#pragma once

#include <QtWidgets/QWidget>

// Page shown while a list has no row: a picture and "Content is null" below it.
class CNullContentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CNullContentWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
