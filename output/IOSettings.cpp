#include "IOSettings.h"

#include <QVBoxLayout>

IOSettings::IOSettings(QWidget* ioPluginWidget, QWidget* parent)
    : TVNCustomMainWindow(parent)
    , m_ioWidget(ioPluginWidget)
{
    cSetTitleText(tr("IO Settings"));
    cSetButtons(2);
    resize(640, 420);
    // The IO-setting plug-in's page is lent for the dialog's life only.
    if (m_ioWidget != nullptr) {
        auto* body = new QWidget(this);
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(m_ioWidget);
        m_ioWidget->show();
        cSetCentralWidget(body);
    }
}

IOSettings::~IOSettings()
{
    if (m_ioWidget != nullptr) {
        m_ioWidget->hide();
        m_ioWidget->setParent(nullptr);
    }
}
