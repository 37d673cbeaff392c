#pragma once

#include <QResource>
#include <QStackedWidget>
#include <memory>
#include <QStringList>
#include <QVBoxLayout>

#include "FormatOutputTypes.h"
#include "IYdListen.h"
#include "SimulatedCameraCase.h"
#include "TVNCustomMainWindow.h"
#include "YdListenManager.h"

// The window an output editor lies over: a kit main window holding the wizard, whose step stack
// holds the page that opens the editor.
struct OutputHost
{
    TVNCustomMainWindow window;
    QWidget* wizard = nullptr;
    QStackedWidget* stack = nullptr;

    OutputHost()
    {
        wizard = new QWidget;
        window.cSetCentralWidget(wizard);
        stack = new QStackedWidget(wizard);
        auto* layout = new QVBoxLayout(wizard);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(stack);
        window.resize(1100, 760);
    }
    // A step page inside the stack (or the given one), shown.
    QWidget* Page(QWidget* page = nullptr)
    {
        if (page == nullptr)
            page = new QWidget;
        stack->addWidget(page);
        stack->setCurrentWidget(page);
        window.show();
        return page;
    }
};

// Bus messages broadcast while it lives: "29" without parameter, "29:true" with a bool.
class BusRecorder : public IYdListen
{
public:
    BusRecorder() { YdListenManager::Instance()->AddListener(this, 1); }
    ~BusRecorder() override { YdListenManager::Instance()->RemoveListener(this); }
    void notify(int messageId, void* param) override
    {
        QString text = QString::number(messageId);
        if (messageId == YD_MSG_REQ_RUN_BASE_IMAGE && param != nullptr)
            text += *static_cast<bool*>(param) ? QStringLiteral(":true") : QStringLiteral(":false");
        messages << text;
    }
    QStringList messages;
};

// Every field of a format output, one line per row and element, for comparing whole tables.
inline QStringList Dump(const FormatOutputData& data)
{
    auto row = [](const QString& head, const FormatDataItem& i) {
        return QStringLiteral("%1 kind=%2 path=%3 cn=%4 en=%5 sep=%6 ok=%7 ng=%8")
            .arg(head).arg(i.kind).arg(i.path, i.displayText, i.displayTextEng, i.separator, i.okText, i.ngText);
    };
    QStringList out;
    for (auto it = data.dataItems.constBegin(); it != data.dataItems.constEnd(); ++it)
        out << row(QStringLiteral("data %1").arg(it.key()), it.value());
    for (auto it = data.arrayItems.constBegin(); it != data.arrayItems.constEnd(); ++it) {
        out << QStringLiteral("array %1 sep=%2").arg(it.key()).arg(it->separator);
        for (auto e = it->elements.constBegin(); e != it->elements.constEnd(); ++e)
            out << row(QStringLiteral("  element %1").arg(e.key()), e.value());
    }
    return out;
}

// Start of a test case: the simulated cameras in test mode and the client's pictures. False (the
// case should skip) without the device-control plug-in.
inline bool PrepareOutputCase()
{
    if (!PrepareSimulatedCameras())
        return false;
    QResource::registerResource(QCoreApplication::applicationDirPath() + QStringLiteral("/rcc/Client.rcc"));
    return true;
}

// End of a test: the host window and what it deferred go, every camera logs out.
inline void FinishOutputTest(std::unique_ptr<OutputHost>& host)
{
    host.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SchemeSimFixture::LogoutAll();
}
