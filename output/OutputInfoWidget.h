#pragma once

#include <QWidget>

class TVNCustomLabel;

// Status chip of an output module: Unfinished, Finished, NG, OK, or nothing.
class OutputInfoWidget : public QWidget
{
    Q_OBJECT
public:
    enum State { Unfinished = 0, Finished = 1, NG = 2, OK = 3, Blank = 4 };

    explicit OutputInfoWidget(QWidget* parent = nullptr);

    void SetState(int state);
    int State() const { return m_state; }
    QString Text() const;
    QString IconPath() const { return m_iconPath; }

private:
    TVNCustomLabel* m_icon = nullptr;
    TVNCustomLabel* m_text = nullptr;
    int m_state = Blank;
    QString m_iconPath;
};
