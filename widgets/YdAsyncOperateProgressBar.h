#pragma once

#include <QtWidgets/QProgressBar>

// Painted bar of the asynchronous-operation progress dialog.
class YdAsyncOperateProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit YdAsyncOperateProgressBar(QWidget* parent = nullptr);

    qint64 Maximum() const { return m_maximum; }
    qint64 Value() const { return m_value; }
    void SetMaximum(qint64 maximum) { m_maximum = maximum; }
    void SetValue(qint64 value) { m_value = value; }

    // Width of the filled part for a widget of the given width.
    static int FilledWidth(qint64 value, qint64 maximum, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qint64 m_maximum = 0;
    qint64 m_value = 0;
};
