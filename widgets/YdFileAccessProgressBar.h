#pragma once

#include <QtWidgets/QProgressBar>

// Bar of the file-transfer progress dialog. It draws from its own 64-bit amounts, because file
// sizes do not fit QProgressBar's int range.
class YdFileAccessProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit YdFileAccessProgressBar(QWidget* parent = nullptr);

    qint64 Total() const { return m_total; }
    qint64 Current() const { return m_current; }
    void SetTotal(qint64 total) { m_total = total; }
    void SetCurrent(qint64 current) { m_current = current; }

    // Width of the filled part for a widget of the given width.
    static int FilledWidth(qint64 current, qint64 total, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    qint64 m_total = 0;
    qint64 m_current = 0;
};
