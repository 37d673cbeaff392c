#pragma once
#include "TVNCustomMainWindow.h"

// IO settings dialog. Stand-in: an empty dialog under the real constructor.
class IOSettings : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit IOSettings(QWidget* ioPluginWidget, QWidget* parent = nullptr);
    void SetCurrentPage(int page) { m_page = page; }
    int CurrentPage() const { return m_page; }

private:
    QWidget* m_ioWidget;
    int m_page = 0;
};
