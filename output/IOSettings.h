#pragma once
#include <QPointer>

#include "TVNCustomMainWindow.h"

// IO settings dialog. Stand-in: the IO-setting plug-in's page under the real constructor.
class IOSettings : public TVNCustomMainWindow
{
    Q_OBJECT

public:
    explicit IOSettings(QWidget* ioPluginWidget, QWidget* parent = nullptr);
    ~IOSettings() override;
    void SetCurrentPage(int page) { m_page = page; }
    int CurrentPage() const { return m_page; }

private:
    QPointer<QWidget> m_ioWidget;
    int m_page = 0;
};
