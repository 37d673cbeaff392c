/*
 * Fills a series and a model combo box from the virtual-camera plug-in's catalogue, then runs the
 * plug-in's start on a QThread so the window keeps responding. OK creates the thread and a shared
 * StartState, and the thread writes its result there. QThread::finished leads to
 * OnStartThreadEnded, which emits SigEndStartVirtualApp with that result. OnEndStartVirtualApp
 * then either accepts with m_started set or shows the failure detail. IsStarting tracks m_start
 * being non-null, and OK, Cancel and closing the window all do nothing while it is set.
 */
#include "YdAddVirtualDevWidget.h"

#include <QtCore/QThread>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "TVNCustomComboBox.h"
#include "TVNCustomLabel.h"
#include "TVNCustomLoading.h"
#include "TVNCustomMessageBox.h"
#include "WKTPluginInterface.h"
#include "YdUtilInteface.h"
#include "YdWorkHold.h"

YdAddVirtualDevWidget::YdAddVirtualDevWidget(QWidget* parent)
    : TVNCustomMainWindow(parent)
{
    cEnableDefualtShadow();
    setWindowModality(Qt::WindowModal);
    // Shares the style of the remote-camera dialog.
    setObjectName(QStringLiteral("YdAddRemoteDevWidget"));
    cSetTitleText(tr("Add Virtual Camera"));
    cSetButtons(3);
    cSetEnableButtonBar(true);
    InitUi();
    // LoadModels runs before the series signal is connected, so selecting a series inside it does
    // not trigger OnDevSeriesChanged; LoadModels fills the model list itself.
    LoadModels();
    connect(m_seriesCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &YdAddVirtualDevWidget::OnDevSeriesChanged);
    connect(this, &YdAddVirtualDevWidget::SigEndStartVirtualApp, this, &YdAddVirtualDevWidget::OnEndStartVirtualApp);
}

YdAddVirtualDevWidget::~YdAddVirtualDevWidget()
{
    // A start still in the plug-in goes on without the dialog: the application takes its thread,
    // the client's end waits for it within its bound, and it deletes itself when it ends.
    if (m_start != nullptr && YdWorkHold::HandOver(m_start, nullptr))
        m_start = nullptr;
}

void YdAddVirtualDevWidget::InitUi()
{
    auto makeLabel = [this]() {
        auto* label = new TVNCustomLabel(this);
        label->cSetFontSize(14);
        label->cSetFontColor(QStringLiteral("TVN_DB_COLOR_Color_AddRemoteDev_IpAddress_Text"));
        label->setFixedSize(80, 32);
        return label;
    };
    m_seriesLabel = makeLabel();
    m_seriesLabel->setText(tr("Series"));
    m_modelLabel = makeLabel();
    m_modelLabel->setText(tr("Model"));
    m_seriesCombo = new TVNCustomComboBox(this, 2, false);
    m_seriesCombo->setObjectName(QStringLiteral("SeriesCombo"));
    m_seriesCombo->setFixedSize(200, 30);
    m_modelCombo = new TVNCustomComboBox(this, 2, false);
    m_modelCombo->setObjectName(QStringLiteral("ModelCombo"));
    m_modelCombo->setFixedSize(200, 30);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(0);
    column->addStretch();
    const QPair<TVNCustomLabel*, TVNCustomComboBox*> rows[] = {{m_seriesLabel, m_seriesCombo}, {m_modelLabel, m_modelCombo}};
    // Two rows, series then model, with 15 pixels between them; the stretches before and after
    // centre the pair vertically.
    for (int i = 0; i < 2; ++i) {
        if (i == 1)
            column->addSpacing(15);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(rows[i].first);
        row->addSpacing(5);
        row->addWidget(rows[i].second);
        row->addStretch();
        column->addLayout(row);
    }
    column->addStretch();
    cSetCentralWidget(central);
}

void YdAddVirtualDevWidget::LoadModels()
{
    WKTPluginInterface* plugin = YdUtilInteface::GetWKTPluginInterface();
    if (plugin == nullptr)
        return;
    const QMap<QString, QStringList>* catalogue = plugin->GetList();
    QString defaultModel;
    plugin->GetDefault(&defaultModel);
    if (catalogue == nullptr)
        return;
    m_seriesCombo->addItems(catalogue->keys());
    if (m_seriesCombo->count() == 0)
        return;
    m_modelCombo->clear();
    // QMap iterates in ascending key order, so when several series list the default model, the
    // first series by name is selected along with its models.
    for (auto it = catalogue->cbegin(); it != catalogue->cend(); ++it) {
        if (!it.value().contains(defaultModel))
            continue;
        m_seriesCombo->setCurrentText(it.key());
        m_modelCombo->addItems(it.value());
        m_modelCombo->setCurrentText(defaultModel);
        return;
    }
    // When no series lists the default model, the first series is chosen. The signal is not
    // connected yet, so its models are loaded by calling the slot directly.
    m_seriesCombo->setCurrentIndex(0);
    OnDevSeriesChanged(0);
}

void YdAddVirtualDevWidget::OnDevSeriesChanged(int)
{
    // Clearing first means a series missing from the catalogue, or no plug-in, leaves the model
    // list empty, and GetModel then returns an empty string.
    m_modelCombo->clear();
    WKTPluginInterface* plugin = YdUtilInteface::GetWKTPluginInterface();
    const QMap<QString, QStringList>* catalogue = plugin != nullptr ? plugin->GetList() : nullptr;
    if (catalogue != nullptr && catalogue->contains(m_seriesCombo->currentText()))
        m_modelCombo->addItems(catalogue->value(m_seriesCombo->currentText()));
}

QString YdAddVirtualDevWidget::GetModel() const
{
    return m_modelCombo->currentText();
}

QString YdAddVirtualDevWidget::ResultDetail(int result)
{
    switch (result) {
    case WKTPluginInterface::START_UNKNOWN_MODEL: return tr("Not support this type of device.");
    case WKTPluginInterface::START_ALREADY_RUNNING: return tr("Only support one virtual camera.");
    case WKTPluginInterface::START_NO_WORLD: return tr("Not find the virtual camera plugin.");
    case WKTPluginInterface::START_FAILED: return tr("Unknown error, please try again.");
    default: return QString();
    }
}

void YdAddVirtualDevWidget::cOnOKClicked()
{
    // One start at a time: a second OK would replace m_start and m_startState while the first
    // thread still runs.
    if (IsStarting())
        return;
    const QString model = GetModel();
    // The result crosses in an atomic of a state the thread shares: the thread may outlive the
    // dialog, and race checkers see the hand-over.
    auto state = std::make_shared<StartState>();
    m_startState = state;
    // The lambda captures the shared state and the model by value, so the thread reads nothing
    // from the dialog; a missing plug-in yields START_NO_WORLD.
    m_start = QThread::create([state, model]() {
        WKTPluginInterface* plugin = YdUtilInteface::GetWKTPluginInterface();
        state->result = plugin != nullptr ? plugin->StartVirtualDevice(model) : int(WKTPluginInterface::START_NO_WORLD);
    });
    m_start->setParent(this);
    m_start->setObjectName(QStringLiteral("VirtualCameraStart"));
    // The user's work: an ending client waits for it before the plug-in goes.
    YdWorkHold::MarkWork(m_start);
    // The loading window goes with the start, also where the dialog went before its end; before
    // the result is handled, so that a box about it is not held back behind it.
    TVNCustomLoading::WithThread(m_start, tr("Start Virtual camera App"));
    // finished is emitted on the ending thread while this dialog lives on the GUI thread, so the
    // automatic connection is queued and the slot runs in the dialog's event loop.
    connect(m_start, &QThread::finished, this, &YdAddVirtualDevWidget::OnStartThreadEnded);
    m_start->start();
}

void YdAddVirtualDevWidget::OnStartThreadEnded()
{
    if (m_start == nullptr)
        return;
    // deleteLater rather than delete, because this slot runs from the thread's own finished
    // signal; the QThread object is released once control is back in the event loop.
    m_start->deleteLater();
    m_start = nullptr;
    // The state outlives the thread, so its result is read after the thread has ended; a missing
    // state reports START_FAILED.
    emit SigEndStartVirtualApp(m_startState != nullptr ? m_startState->result.load() : int(WKTPluginInterface::START_FAILED));
}

void YdAddVirtualDevWidget::OnEndStartVirtualApp(int nErrorCode)
{
    // Only START_OK closes the dialog. Any other code leaves it open with its selection, and
    // m_start is already null, so OK can be pressed again.
    if (nErrorCode == WKTPluginInterface::START_OK) {
        m_started = true;
        accept();
        return;
    }
    TVNCustomMessageBox::error(this, tr("Failed to start virtual camera app : %1").arg(ResultDetail(nErrorCode)),
                               tr("Prompt"), 1);
}

void YdAddVirtualDevWidget::cOnCancelCliked()
{
    if (IsStarting())
        return;
    TVNCustomMainWindow::cOnCancelCliked();
}

void YdAddVirtualDevWidget::closeEvent(QCloseEvent* event)
{
    if (IsStarting()) {
        event->ignore();
        return;
    }
    TVNCustomMainWindow::closeEvent(event);
}
