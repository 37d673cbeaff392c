#include "ExploreWalker.h"

#include "ExploreFindings.h"
#include "ExploreWorkWatch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopWidget>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <QWindow>
#include <QtX11Extras/QX11Info>
#include <QtTest/QTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <iterator>
#include <pthread.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

#include "ActionData.h"
#include "CSaveImageInfoDlg.h"
#include "CSaveSettingButton.h"
#include "ConfirmSaveSchemeDlg.h"
#include "IYdDeviceControl.h"
#include "OutputMainWidget.h"
#include "QLocalCfg.h"
#include "SchemeEditRules.h"
#include "SchemeEditWidget.h"
#include "SchemeRunWidget.h"
#include "SwitchUserRoleDlg.h"
#include "TVNCustom.h"
#include "TVNCustomCheckBox.h"
#include "TVNCustomComboBoxWithIcon.h"
#include "TVNCustomLineEditWithIcon.h"
#include "TVNCustomLoadingDialog.h"
#include "TVNCustomLoginButton.h"
#include "TVNCustomMainWindow.h"
#include "TVNCustomMessageBox.h"
#include "TVNCustomPushButton.h"
#include "TVNCustomTitleBar.h"
#include "TVNPasswordLineEdit.h"
#include "YdControlManager.h"
#include "YdControlPluginInterface.h"
#include "YdDeviceOptWidget.h"
#include "YdDeviceTree.h"
#include "YdLoginOptWidget.h"
#include "YdLoginWindow.h"
#include "YdMultiClient.h"
#include "YdMultiClientRules.h"
#include "YdMultiFrameLayout.h"
#include "YdMultiOneRender.h"
#include "YdUtilDefine.h"
#include "YdUtilInteface.h"
#include "YfRenderWidget.h"
#include "VextraClient.h"
#include "VextraClientRules.h"
#include "YdCentralWindow.h"
#include "YdAnswerTarget.h"
#include "YdSimCamera.h"
#include "YdSimWorld.h"
#include "YdWorkerStop.h"
#include "YdWriteTicket.h"

namespace {

// Time between two steps, and how long the event loop may stay silent.
constexpr int kStepMs = 150;
constexpr int kSettleMs = 8000;
// QXK_EXPLORE_SLOWDOWN: a sanitizer build runs several times slower.
const qint64 kHangMs = 20000 * qMax(1, qEnvironmentVariableIntValue("QXK_EXPLORE_SLOWDOWN"));
// A window at work that shows no progress for this long is stuck.
const qint64 kStuckMs = 30000 * qMax(1, qEnvironmentVariableIntValue("QXK_EXPLORE_SLOWDOWN"));
// While the client ends, an event loop silent or a window at work without progress for this long
// holds the end up: less than the client's own limit for its whole end (10 s), so that the
// window or the GUI thread's stack is said before the client cuts its end short.
const qint64 kEndHoldMs = 8000 * qMax(1, qEnvironmentVariableIntValue("QXK_EXPLORE_SLOWDOWN"));
// The operations a camera stops answering for a while: those of a login, a scheme switch or
// save, an export, the run page and the monitor.
const char* const kHeldOperations[] = {"Login", "GetSchemeList", "SwitchScheme", "SaveScheme", "GetAsyncProgress",
                                       "ExportDeviceLog", "ExportSchemeFile", "GetFileAccessProgress", "GetDeviceImg",
                                       "GetRuntimeInfo", "GetModuleTree", "GetLastSolutionResult",
                                       // what the windows read and write themselves, waited for
                                       // under the waiting window
                                       "GetModuleNameMap", "GetIntValue", "SetIntValue", "GetEnumValue",
                                       "SetStringValueRaw", "ResetRunCounters"};

qint64 NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A step's own random numbers: the same step of the same seed draws the same numbers whatever
// earlier steps did.
quint64 Mix(quint64 seed, quint64 step)
{
    quint64 z = seed * 0x9E3779B97F4A7C15ull + step + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Pick(std::mt19937_64& rng, int n)
{
    return n <= 1 ? 0 : int(rng() % quint64(n));
}

QString Short(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.simplified();
    return text.size() > 40 ? text.left(37) + QStringLiteral("...") : text;
}

QString Describe(const QWidget* w)
{
    if (w == nullptr)
        return QStringLiteral("(gone)");
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char('#') + w->objectName();
    QString label;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        label = b->text().isEmpty() ? b->toolTip() : b->text();
    else if (auto* c = qobject_cast<const QComboBox*>(w))
        label = c->currentText();
    if (!label.isEmpty())
        text += QStringLiteral(" '%1'").arg(Short(label));
    return text;
}

QString WindowName(const QWidget* top)
{
    if (top == nullptr)
        return QStringLiteral("none");
    QString name = QString::fromLatin1(top->metaObject()->className());
    if (!top->objectName().isEmpty() && top->objectName() != name)
        name += QLatin1Char('#') + top->objectName();
    return name;
}

// Input through the window system's path (QWindow), as a real mouse and keyboard give it: popups,
// modality, grabs and drags behave as they do for a user. A window deleted by an event gets no
// further ones.
int g_timestamp = 0;

void MouseEvent(QWidget* widget, QPoint pos, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons state)
{
    if (widget == nullptr)
        return;
    QWidget* top = widget->window();
    QPointer<QWindow> window = top->windowHandle();
    if (window == nullptr)
        return;
    const QPoint local = widget->mapTo(top, pos);
    qt_handleMouseEvent(window, local, window->mapToGlobal(local), state, button, type, Qt::NoModifier,
                        ++g_timestamp);
}

void Click(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton, bool twice = false)
{
    QPointer<QWidget> w(widget);
    g_timestamp += 1000; // never a double click with the last one
    for (int i = 0; i < (twice ? 2 : 1); ++i) {
        MouseEvent(w, pos, QEvent::MouseButtonPress, button, button);
        MouseEvent(w, pos, QEvent::MouseButtonRelease, button, Qt::NoButton);
    }
}

void Key(QWidget* widget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    if (widget == nullptr)
        return;
    QPointer<QWindow> window = widget->window()->windowHandle();
    if (window == nullptr)
        return;
    qt_handleKeyEvent(window, QEvent::KeyPress, key, mods, text);
    if (window != nullptr)
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, mods, text);
}

// Presses at `from`, moves in a few steps to `to` (both in `widget`'s coordinates, `to` may lie
// outside it) and releases there. A drag and drop that starts on the way runs a loop of its own
// until the release, which a timer then sends.
void Drag(QObject* context, QWidget* widget, QPoint from, QPoint to)
{
    QPointer<QWidget> w(widget);
    auto released = std::make_shared<bool>(false);
    auto finish = [w, to, released] {
        if (*released)
            return;
        *released = true;
        MouseEvent(w, to, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
        MouseEvent(w, to, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    };
    QTimer::singleShot(120, context, finish);
    g_timestamp += 1000;
    MouseEvent(w, from, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4 && !*released; ++i)
        MouseEvent(w, from + (to - from) * i / 4, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    finish();
}

QPoint RandomPoint(std::mt19937_64& rng, const QRect& rect)
{
    if (rect.isEmpty())
        return rect.topLeft();
    return QPoint(rect.left() + Pick(rng, rect.width()), rect.top() + Pick(rng, rect.height()));
}

// Texts a person types or pastes: ordinary, numbers, addresses, passwords, too long, empty and
// with control characters.
QString RandomText(std::mt19937_64& rng, bool number)
{
    static const char* const kWords[] = {"Test", "Bottle_Cap", "abc", "A1", "camera 2", "Count_Parts",
                                         "new project", "x", " lead", "trail ", "<b>bold</b>", "%s%n%d",
                                         "../../../etc/passwd", "'\";--", "a/b\\c", "*?:|"};
    static const char* const kNumbers[] = {"0", "1", "-1", "7", "42", "100", "255", "1000", "65535", "99999999999",
                                           "3.14", "-0.5", "1e9", "0x10", "00012", "+5"};
    static const char* const kAddresses[] = {"127.1.1.150", "127.0.0.1", "127.3.0.20", "256.1.1.1", "0.0.0.0",
                                             "1.2.3", "127.1.1.101", "255.255.255.0", "127.2.0.99"};
    static const char* const kPasswords[] = {"admin123", "tech1234", "main1234", "oper1234", "907381", "Abc12345"};
    static const char* const kControl[] = {"a\tb", "\x01\x02\x03", "x\ny", "\x7f\x1b[31m", "line\r\nbreak", "\x08\x08",
                                           "nul\x01here"};
    const int kind = number ? (Pick(rng, 10) < 7 ? 1 : Pick(rng, 7)) : Pick(rng, 9);
    switch (kind) {
    case 0:
    case 5:
        return QString::fromUtf8(kWords[Pick(rng, int(std::size(kWords)))]);
    case 1:
        return QString::fromLatin1(kNumbers[Pick(rng, int(std::size(kNumbers)))]);
    case 2:
        return QString::fromLatin1(kAddresses[Pick(rng, int(std::size(kAddresses)))]);
    case 3:
        return QString::fromLatin1(kPasswords[Pick(rng, int(std::size(kPasswords)))]);
    case 4: {
        static const int kLengths[] = {16, 33, 64, 256, 1000};
        const QString unit = Pick(rng, 3) == 0 ? QString::fromUtf8("中") : QStringLiteral("W");
        return unit.repeated(kLengths[Pick(rng, int(std::size(kLengths)))]);
    }
    case 6:
        return QString();
    case 7:
        return QString::fromUtf8(Pick(rng, 2) ? "项目一" : "名称\u202Eabc");
    default:
        return QString::fromLatin1(kControl[Pick(rng, int(std::size(kControl)))]);
    }
}

QString Visible(const QString& text)
{
    QString out;
    for (const QChar c : text.left(24))
        out += c.unicode() < 32 || c.unicode() == 127 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return text.size() > 24 ? out + QStringLiteral("...(%1)").arg(text.size()) : out;
}

QtMessageHandler g_previousHandler = nullptr;

// Said from any thread.
void SayFailure(const QString& line)
{
    const QByteArray text = "@fail " + line.toUtf8() + '\n';
    if (::write(STDOUT_FILENO, text.constData(), size_t(text.size())) < 0)
        return;
}

// A write the client made without a ticket (any thread): a failure of the walk.
void SayTicketFault(const QString& line) { SayFailure(line); }

// A write held back for a camera that, by the simulated camera's own account, neither loaded a
// scheme (nor began a switch by its inputs) nor had a login or logout (nor went and came back)
// since the ticket took its counts: a false refusal. "Since" as the window knew it: the camera
// notes the client's counts of it at each such change (ClientCounted), so a change the client had
// not heard of yet when the window opened explains the refusal, and one it had heard of does not,
// however shortly before.
void CheckRefusal(const QString& key, const YdWriteTicket& ticket, const QString& why)
{
    const std::shared_ptr<YdSimCamera> camera = YdSimWorld::Instance().CameraBySerial(key);
    if (!camera)
        return;
    const YdAnswerTarget::Counts taken = ticket.CountsTaken(key);
    const qint64 takenAt = ticket.TakenAt(key);
    const QString fault = ExploreFindings::FalseRefusal(takenAt >= 0 ? qint64(taken.load + taken.login) : -1,
                                                        camera->watchedAtLastChange.load(),
                                                        YdWriteTicket::SteadyMs() - takenAt);
    if (fault.isEmpty())
        return;
    const QObject* window = ticket.Window();
    SayFailure(QStringLiteral("false refusal: a write to %1 from the window %2 was held back (%3), though %4")
                   .arg(key, QLatin1String(window != nullptr ? window->metaObject()->className() : "none"), why, fault));
}

// What the client has counted of a camera's loads and logins: noted by the camera at each change.
qint64 ClientCounted(const QString& serial)
{
    const YdAnswerTarget::Counts counts = YdAnswerTarget::CountsOf(serial);
    return qint64(counts.load + counts.login);
}

void CheckMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::fprintf(stdout, "@fail %s message: %s\n", type == QtFatalMsg ? "fatal" : "critical",
                     text.simplified().toLocal8Bit().constData());
        std::fflush(stdout);
    }
    if (g_previousHandler != nullptr)
        g_previousHandler(type, context, text);
}

bool IsPlainContainer(const QWidget* w)
{
    static const char* const kPlain[] = {"TVNCustomWidget", "TVNCustomLabel", "TVNCustomLineWidget",
                                         "TVNCustomTitleBar"};
    const char* name = w->metaObject()->className();
    if (name[0] == 'Q')
        return true;
    for (const char* plain : kPlain) {
        if (qstrcmp(name, plain) == 0)
            return true;
    }
    return false;
}

// A dialog the client lays inside its window rather than as a window of its own (the output
// step's editors), shown now; the last one opened when there are several.
QWidget* EmbeddedDialog(QWidget* window)
{
    QWidget* found = nullptr;
    for (TVNCustomMainWindow* d : window->findChildren<TVNCustomMainWindow*>()) {
        if (!d->isWindow() && d->isVisible())
            found = d;
    }
    return found;
}

// The window or laid-in dialog a widget belongs to: what the walker treats as its window.
QWidget* Scope(QWidget* w)
{
    for (QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        if (p->isWindow() || qobject_cast<TVNCustomMainWindow*>(p) != nullptr)
            return p;
    }
    return nullptr;
}

// The routes: a name and the windows that end them. Each is a short way of ordinary clicks
// toward windows that lie too deep for chance alone.
struct RouteInfo
{
    const char* name;
    std::vector<const char*> goals;
    // Its windows come only on a screen where the main window has its full size: the run
    // view's bar leaves the image saving out, and the output step squeezes Save Image away,
    // on a smaller one.
    bool wide = false;
};

const std::vector<RouteInfo>& Routes()
{
    static const std::vector<RouteInfo> routes{
        {"custom logic", {"CustomLogicSettingWidget"}},
        {"save image output", {"OutputParamWidget"}, true},
        {"tool results", {"NGSettingDlg", "AddArrayWidget"}},
        {"output value", {"OutputValueEditDlg"}},
        {"branch", {"BranchCtrConditionEditWindow"}},
        {"position correction", {"BranchPosCorrectionWidget"}},
        {"firmware", {"ZRNFirmwareUpdateProgressDialog"}},
        {"factory reset", {"RecoverWidget"}},
        {"project name", {"SchemeNamingWidget", "SchemeSaveAsWidget", "SchemeCopyWidget"}},
        {"project file", {"YdFileAccessProgressWidget"}},
        {"saved images", {"CSaveImagePath", "CSaveImageInfoDlg"}, true},
        {"virtual camera", {"YdAddVirtualDevWidget"}},
        {"camera login", {"YdMultiLoginDlg"}},
        {"camera address", {"YdForceIPWidget"}},
        {"operator edit", {"SwitchUserRoleTipDlg"}},
    };
    return routes;
}

// A route gives up after this many steps, or after this many steps in a row without a way on.
constexpr int kRouteSteps = 18;
// The chance in a hundred that a step begins a route; on a wide screen (few lives have one, and
// some windows show only there) more often.
constexpr int kRouteChance = 5;
constexpr int kWideRouteChance = 12;
constexpr int kRouteMisses = 3;

bool Usable(QWidget* w, const QWidget* top)
{
    return w != nullptr && Scope(w) == top && w->isVisible() && w->isEnabled() && !w->visibleRegion().isEmpty();
}

// The usable widgets of `top` that fit, in the order the window made them.
QList<QWidget*> FindAll(QWidget* top, const std::function<bool(QWidget*)>& fits)
{
    QList<QWidget*> out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (Usable(w, top) && fits(w))
            out << w;
    }
    return out;
}

QWidget* FindNamed(QWidget* top, const char* name)
{
    const QList<QWidget*> found = FindAll(top, [name](QWidget* w) { return w->objectName() == QLatin1String(name); });
    return found.isEmpty() ? nullptr : found.first();
}

// A button whose text is the client's own text (in the language it shows now).
QWidget* FindButton(QWidget* top, const char* context, const char* text)
{
    const QString shown = QCoreApplication::translate(context, text);
    const QList<QWidget*> found = FindAll(top, [&shown](QWidget* w) {
        auto* b = qobject_cast<QAbstractButton*>(w);
        return b != nullptr && (b->text() == shown || b->toolTip() == shown);
    });
    return found.isEmpty() ? nullptr : found.first();
}

bool Inside(const QWidget* w, const char* className)
{
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (p->inherits(className))
            return true;
    }
    return false;
}

// In the editor: its step button, or Next / Previous (a step may want the ones before it).
QWidget* StepToward(QWidget* top, int step, std::mt19937_64& rng)
{
    for (SchemeEditWidget* editor : top->findChildren<SchemeEditWidget*>()) {
        if (!editor->isVisible() || editor->CurrentStep() == step)
            continue;
        QList<QWidget*> ways;
        if (QWidget* button = FindNamed(top, qPrintable(QStringLiteral("btnStep%1").arg(step))))
            ways << button;
        if (QWidget* button = FindNamed(top, editor->CurrentStep() < step ? "btnEditNext" : "btnEditPrevious"))
            ways << button;
        if (!ways.isEmpty())
            return ways.at(Pick(rng, ways.size()));
    }
    return nullptr;
}

bool IsGoal(const QWidget* w, int route)
{
    for (const char* goal : Routes().at(size_t(route)).goals) {
        if (w->inherits(goal))
            return true;
    }
    return false;
}

// The screen lets the main window have its full size (a life on the virtual display).
bool WideScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && !VextraClientRules::OpensMaximized(screen->availableGeometry().size());
}

// The close button of a window's title bar, when it can be clicked.
QWidget* CloseButton(QWidget* top)
{
    auto* kit = qobject_cast<TVNCustomMainWindow*>(top);
    if (kit == nullptr || kit->cTitleBar() == nullptr || !Usable(kit->cTitleBar()->cCloseButton(), top))
        return nullptr;
    return kit->cTitleBar()->cCloseButton();
}

// A menu entry that is a tool's status, or a submenu that holds one.
bool LeadsToStatus(const QAction* action)
{
    if (QMenu* sub = action->menu()) {
        for (const QAction* inner : sub->actions()) {
            if (inner->isVisible() && inner->isEnabled() && LeadsToStatus(inner))
                return true;
        }
        return false;
    }
    return action->data().canConvert<ACTION_DATA>()
           && qvariant_cast<ACTION_DATA>(action->data()).strKeyPath.contains(QLatin1String("SINGLE_param_status_string"));
}

// A camera whose model keeps images (models of types 2 and 3 have no storage: their output step
// has no Save Image).
bool SavesImages(int index)
{
    const auto camera = YdSimWorld::Instance().CameraByIndex(index);
    if (camera == nullptr)
        return true;
    std::lock_guard<std::mutex> lock(camera->mutex);
    return camera->modelType != 2 && camera->modelType != 3;
}

// The cameras bound to the monitor's cells in its present division.
QStringList MonitorCameras()
{
    QLocalCfg* cfg = QLocalCfg::GetInstance();
    if (cfg == nullptr)
        return {};
    const int division = YdUtilInteface::GetWindowDivision();
    const QPair<int, int> grid = YdMultiFrameLayout::RowsAndColumns(division != 0 ? division : 1);
    return YdMultiClientRules::BoundKeys(YdMultiClientRules::BindingsInGrid(*cfg->GetCameraBindRender(), grid.first, grid.second));
}

// The events that choose files in a file dialog as a user does: the names typed into its name
// field (several quoted), then Open or Save.
std::function<void()> ChooseFiles(QFileDialog* dialog, const QString& folder, const QStringList& names)
{
    QPointer<QFileDialog> guard(dialog);
    return [guard, folder, names] {
        if (guard == nullptr)
            return;
        guard->setDirectory(folder);
        QString typed = names.value(0);
        if (names.size() > 1) {
            QStringList quoted;
            for (const QString& name : names)
                quoted << QLatin1Char('"') + name + QLatin1Char('"');
            typed = quoted.join(QLatin1Char(' '));
        }
        if (auto* field = guard->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            field->setText(typed);
        else
            guard->selectFile(typed);
        static_cast<QDialog*>(guard.data())->accept(); // as its Open or Save button does
    };
}


} // namespace

ExploreWalker::ExploreWalker(quint64 seed, int first, int last, const QString& ending, const QString& filesDir)
    : m_seed(seed), m_step(first), m_last(last), m_ending(ending), m_filesDir(filesDir), m_work(kStuckMs),
      m_endWork(kEndHoldMs)
{
}

ExploreWalker::~ExploreWalker()
{
    m_stopWatch = true;
    if (m_watchdog.joinable())
        m_watchdog.join();
    UndoAll();
}

void ExploreWalker::NoteWindow(const QWidget* window)
{
    if (window == nullptr || m_windowsSaid.contains(WindowName(window)))
        return;
    m_windowsSaid.insert(WindowName(window));
    Say(QStringLiteral("@window ") + WindowName(window));
}

bool ExploreWalker::eventFilter(QObject* watched, QEvent* event)
{
    // A window that shows and goes between two steps (the progress of a short transfer) was
    // seen all the same.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const bool window = w->isWindow() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Desktop
                            && qobject_cast<QDesktopWidget*>(w) == nullptr;
        if (auto* client = qobject_cast<VextraClient*>(w))
            connect(client, &VextraClient::SigClosed, this, [this] { m_mainClosed = true; }, Qt::UniqueConnection);
        if (window || (!w->isWindow() && qobject_cast<TVNCustomMainWindow*>(w) != nullptr)) {
            NoteWindow(w);
            m_closing.Shown(w);
            if (m_route >= 0 && IsGoal(w, m_route))
                m_routeReached = true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ExploreWalker::InstallMessageCheck()
{
    g_previousHandler = qInstallMessageHandler(&CheckMessage);
    YdWriteTicket::SetFaultListener(&SayTicketFault);
    YdWriteTicket::SetRefusalListener(&CheckRefusal);
    YdSimCamera::SetChangeWatch(&ClientCounted);
}

void ExploreWalker::Start()
{
    // The watchdog looks from the first turn of the event loop on: the client's start-up before
    // it is the parent's to time.
    m_heartbeat = 0;
    auto* beat = new QTimer(this);
    connect(beat, &QTimer::timeout, this, [this] { m_heartbeat = NowMs(); });
    beat->start(200);
    const pthread_t gui = pthread_self();
    LoadVisits();
    qApp->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &ExploreWalker::OnEventLoopOver);
    m_watchdog = std::thread([this, gui] {
        while (!m_stopWatch) {
            ::usleep(200 * 1000);
            // Changes of the cameras are undone here: a held call blocks the GUI thread.
            QVector<Undo> due;
            {
                std::lock_guard<std::mutex> lock(m_undoMutex);
                for (int i = m_undo.size() - 1; i >= 0; --i) {
                    if (m_undo.at(i).atMs <= NowMs())
                        due.append(m_undo.takeAt(i));
                }
            }
            for (const Undo& u : due)
                u.undo();
            const qint64 beat = m_heartbeat.load();
            const bool ending = m_endingNow.load();
            const qint64 limit = ending ? kEndHoldMs : kHangMs;
            if (beat == 0 || NowMs() - beat < limit)
                continue;
            char line[160];
            const int n = std::snprintf(line, sizeof line, "@fail hang: the event loop did not answer for %lld s %s step %d\n",
                                        limit / 1000, ending ? "while the client ended, after" : "after",
                                        m_current.load());
            if (::write(STDOUT_FILENO, line, size_t(n)) < 0) {
            }
            // The crash report then shows where the GUI thread stands.
            pthread_kill(gui, SIGABRT);
            return;
        }
    });
    // The client's first window comes up in the event loop.
    ScheduleStep(1000);
}

void ExploreWalker::WatchEnding()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowHandle() == nullptr)
            continue;
        for (QWidget* shown : {w, EmbeddedDialog(w)})
            NoteWindow(shown);
    }
    for (const QString& failure : m_endWork.Update(m_step - 1, NowMs()))
        Say(QStringLiteral("@fail while the client ended: ") + failure);
}

void ExploreWalker::Say(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void ExploreWalker::ScheduleStep(int delayMs)
{
    QTimer::singleShot(delayMs, this, &ExploreWalker::Step);
}

bool ExploreWalker::Busy()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && qobject_cast<TVNCustomLoadingDialog*>(w) != nullptr)
            return true;
        // The start-up logins of the monitor's cameras run in the background.
        for (YdDeviceOptWidget* list : w->findChildren<YdDeviceOptWidget*>()) {
            if (!list->PendingAutoLogins().isEmpty())
                return true;
        }
    }
    return YdWorkerStop::Running() > 0;
}

bool ExploreWalker::WindowsMoving()
{
    // What a step draws from depends on the windows and the controls they show: a list whose
    // cards are laid out a moment later, a window the display maps and sizes later than the
    // client asked. The step waits until they stand as they stood at the previous look.
    const auto place = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QStringList look;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowHandle() == nullptr)
            continue;
        QStringList parts{WindowName(w) + QLatin1Char(' ') + place(w->geometry())
                          + (w->windowHandle()->isExposed() ? QStringLiteral(" shown") : QStringLiteral(" not shown"))};
        for (QWidget* child : w->findChildren<QWidget*>()) {
            if (child->isWindow() || !child->isVisible() || child->visibleRegion().isEmpty())
                continue;
            parts << QLatin1String(child->metaObject()->className()) + QLatin1Char('#') + child->objectName() + QLatin1Char(' ')
                         + place(QRect(child->mapTo(w, QPoint(0, 0)), child->size()))
                         + (child->isEnabled() ? QString() : QStringLiteral(" off"));
        }
        look << parts.join(QLatin1Char(';'));
    }
    look.sort();
    const QString now = look.join(QLatin1Char('|'));
    const bool moving = now != m_windowsLook;
    m_windowsLook = now;
    // On a display, everything asked of it so far answered: its answers are handled before the
    // next look, which compares with this one (no events are handled here, inside the step).
    if (xcb_connection_t* connection = QX11Info::isPlatformX11() ? QX11Info::connection() : nullptr)
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return moving;
}

bool ExploreWalker::NoticingOffline()
{
    // The disconnection reaches the client on the camera's event thread, some time after the
    // step: the steps after it meet the camera logged out on every walk, not only on a quick one.
    if (m_goneOffline.isEmpty())
        return false;
    YdControlManager* manager = YdControlManager::Instance();
    const QList<int> indices = manager != nullptr ? manager->GetDeviceIndexList() : QList<int>();
    for (int index : indices) {
        const std::shared_ptr<YdSimCamera> camera = YdSimWorld::Instance().CameraByIndex(index);
        if (!camera)
            continue;
        std::lock_guard<std::mutex> lock(camera->mutex);
        if (camera->serial == m_goneOffline)
            return true;
    }
    m_goneOffline.clear();
    return false;
}

QString ExploreWalker::EndAsked() const
{
    if (TVNCustom::isEnding())
        return QStringLiteral("its orderly end is under way");
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* client = qobject_cast<VextraClient*>(w);
        if (client != nullptr && (client->IsClosing() || client->HasStopped()))
            return QStringLiteral("its main window closes");
    }
    if (m_mainClosed)
        return QStringLiteral("its main window was closed");
    return QString();
}

void ExploreWalker::OnEventLoopOver()
{
    if (m_ended)
        return;
    const QString asked = EndAsked();
    if (!asked.isEmpty()) {
        Say(QStringLiteral("@asked-end ") + asked);
        return;
    }
    // Nothing the walk did asked for it: the parent counts the end as a failure.
    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowHandle() != nullptr)
            shown << WindowName(w);
    }
    shown.sort();
    Say(QStringLiteral("the event loop ended by itself after step %1; windows shown: %2")
            .arg(m_step - 1)
            .arg(shown.isEmpty() ? QStringLiteral("none") : shown.join(QStringLiteral(", "))));
}

bool ExploreWalker::WaitingOnLogin()
{
    // After a login the run page fills its tool list from the camera: the next step sees it.
    if (!m_afterLogin)
        return false;
    // The login's own worker first: the camera's answer comes back through it.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        for (YdLoginOptWidget* panel : w->findChildren<YdLoginOptWidget*>()) {
            if (panel->IsLoginThreadRunning())
                return true;
        }
    }
    YdControlManager* manager = YdControlManager::Instance();
    if (manager == nullptr || manager->GetDeviceIndexList().isEmpty())
        return false;
    // An Operator's login shows the monitor instead of the run page: the login dialog and the
    // main window gone, the monitor's hand-over over and its run-state worker done.
    const int current = YdUtilInteface::GetCurrentCameraIndex();
    if (current != -1 && YdUtilInteface::GetLoginRole(current) == USER_ROLE_OPERATOR) {
        bool monitorUp = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (qobject_cast<VextraClient*>(w) != nullptr || qobject_cast<YdLoginWindow*>(w) != nullptr)
                return true;
            if (auto* monitor = qobject_cast<YdMultiClient*>(w))
                monitorUp = !monitor->IsClosing() && !monitor->RunStateFuture().isRunning();
        }
        return !monitorUp;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* client = qobject_cast<VextraClient*>(w);
        if (client != nullptr && client->isVisible() && client->CentralWindow() != nullptr
            && client->CentralWindow()->RunPage() != nullptr && client->CentralWindow()->RunPage()->isVisible()) {
            if (client->CentralWindow()->RunPage()->ToolItems() == nullptr)
                return true;
            // A camera that runs sends its frames: the first one shown sets the image view's bar.
            YfRenderWidget* view = client->CentralWindow()->RenderWidget();
            return YdUtilInteface::GetRunMode() == RUN_MODE_CONTINUOUS && view != nullptr
                   && view->CurrentImage().isNull();
        }
    }
    return false;
}

void ExploreWalker::Later(qint64 ms, std::function<void()> undo)
{
    std::lock_guard<std::mutex> lock(m_undoMutex);
    m_undo.append(Undo{NowMs() + ms, std::move(undo)});
}

void ExploreWalker::UndoAll()
{
    QVector<Undo> all;
    {
        std::lock_guard<std::mutex> lock(m_undoMutex);
        all.swap(m_undo);
    }
    for (const Undo& u : all)
        u.undo();
}

QString ExploreWalker::ChangeCameras(std::mt19937_64& rng)
{
    YdSimWorld& world = YdSimWorld::Instance();
    auto serialOf = [](const std::shared_ptr<YdSimCamera>& camera) {
        std::lock_guard<std::mutex> lock(camera->mutex);
        return camera->removed ? QString() : camera->serial;
    };
    // Mostly a camera the client is logged in to.
    QStringList serials;
    if (YdControlManager* manager = YdControlManager::Instance()) {
        for (int index : manager->GetDeviceIndexList()) {
            if (auto camera = world.CameraByIndex(index))
                serials << serialOf(camera);
        }
    }
    serials.removeAll(QString());
    if (serials.isEmpty() || Pick(rng, 4) == 0) {
        serials.clear();
        for (const auto& camera : world.Cameras())
            serials << serialOf(camera);
        serials.removeAll(QString());
    }
    std::sort(serials.begin(), serials.end());
    const qint64 seconds = 1 + Pick(rng, 8);
    const int kind = Pick(rng, 3);
    if (kind == 0 || serials.isEmpty()) {
        const QString op = QString::fromLatin1(kHeldOperations[Pick(rng, int(std::size(kHeldOperations)))]);
        world.HoldCalls(op, true);
        Later(seconds * 1000, [op] { YdSimWorld::Instance().HoldCalls(op, false); });
        return QStringLiteral("the cameras stop answering %1 for %2 s").arg(op).arg(seconds);
    }
    const QString serial = serials.at(Pick(rng, serials.size()));
    if (kind == 1) {
        world.Disconnect(serial);
        m_goneOffline = serial;
        Later(seconds * 1000, [serial] { YdSimWorld::Instance().Reconnect(serial); });
        return QStringLiteral("%1 goes offline for %2 s").arg(serial).arg(seconds);
    }
    world.StallAsync(serial, true);
    Later(seconds * 1000, [serial] { YdSimWorld::Instance().StallAsync(serial, false); });
    return QStringLiteral("%1 holds its asynchronous operations for %2 s").arg(serial).arg(seconds);
}

QWidget* ExploreWalker::TopWindow(std::mt19937_64& rng) const
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    QWidget* window = TopLevel(rng);
    // A dialog laid in the window is on top of it, as the user sees it.
    QWidget* inside = window != nullptr ? EmbeddedDialog(window) : nullptr;
    return inside != nullptr ? inside : window;
}

QWidget* ExploreWalker::TopLevel(std::mt19937_64& rng) const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QList<QWidget*> tops;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || qobject_cast<QDesktopWidget*>(w) != nullptr || w->windowType() == Qt::ToolTip
            || w->windowType() == Qt::Desktop || w->windowHandle() == nullptr)
            continue;
        tops.append(w);
    }
    if (tops.isEmpty())
        return nullptr;
    // The list's own order follows pointers; the choice must not.
    auto key = [](QWidget* w) {
        return WindowName(w) + QLatin1Char('|') + w->windowTitle();
    };
    std::stable_sort(tops.begin(), tops.end(), [&](QWidget* a, QWidget* b) { return key(a) < key(b); });
    // Windows used less so far come up more often.
    int total = 0;
    QVector<int> weights;
    for (QWidget* w : tops) {
        weights.append(4 * 12 / (1 + qMin(3, m_visits.value(QStringLiteral("window ") + WindowName(w)))));
        total += weights.last();
    }
    int at = Pick(rng, total);
    for (int i = 0; i < tops.size(); ++i) {
        at -= weights.at(i);
        if (at < 0)
            return tops.at(i);
    }
    return tops.last();
}

QString ExploreWalker::VisitKey(const Control& control)
{
    const QWidget* w = control.widget;
    if (w == nullptr)
        return QString();
    QString key = WindowName(w->window()) + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        key += QLatin1Char('#') + w->objectName();
    if (control.action != nullptr)
        key += QLatin1Char(' ') + Short(control.action->text());
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        key += QLatin1Char(' ') + Short(b->text().isEmpty() ? b->toolTip() : b->text());
    return key;
}

void ExploreWalker::LoadVisits()
{
    QFile file(qEnvironmentVariable("QXK_EXPLORE_VISITS"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int tab = line.indexOf('\t');
        if (tab > 0)
            m_visits.insert(QString::fromUtf8(line.mid(tab + 1)), line.left(tab).toInt());
    }
}

int ExploreWalker::Weight(const Control& control) const
{
    // Standard controls weigh more than drawn surfaces (cards, pictures, gauges); the buttons
    // that close or minimise the main window less, so that a life lasts.
    // Controls used less so far weigh more: a button that shows only after a choice (an Edit
    // button beside a combo box) is new when it comes, and the window behind it is reached.
    int novelty = 4 / (1 + qMin(3, m_visits.value(VisitKey(control))));
    // What the last step brought up in the same window (an Edit button after a choice) is
    // likely the way on.
    const auto seenLast = [&control](const QPointer<QWidget>& last) { return last.data() == control.widget.data(); };
    if (!m_lastControls.isEmpty() && std::none_of(m_lastControls.cbegin(), m_lastControls.cend(), seenLast))
        novelty *= 4;
    if (control.kind == Kind::Surface)
        return 10 * novelty;
    QWidget* w = control.widget;
    QWidget* top = w != nullptr ? w->window() : nullptr;
    auto* kit = qobject_cast<TVNCustomMainWindow*>(top);
    if (qobject_cast<VextraClient*>(top) != nullptr && kit->cTitleBar() != nullptr
        && (w == kit->cTitleBar()->cCloseButton() || w == kit->cTitleBar()->cMinButton()))
        return 2;
    return 30 * novelty;
}

QVector<ExploreWalker::Control> ExploreWalker::Controls(QWidget* top) const
{
    QVector<Control> out;
    if (auto* menu = qobject_cast<QMenu*>(top)) {
        for (QAction* action : menu->actions()) {
            if (action->isVisible() && action->isEnabled() && !action->isSeparator()
                && !menu->actionGeometry(action).isEmpty())
                out.append({menu, Kind::MenuItem, action});
        }
        return out;
    }
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (Scope(w) != top || !w->isVisible() || !w->isEnabled() || w->visibleRegion().isEmpty())
            continue;
        QWidget* parent = w->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(parent) != nullptr || qobject_cast<QComboBox*>(parent) != nullptr)
            continue; // the line edit inside
        Kind kind;
        if (qobject_cast<QAbstractButton*>(w) != nullptr)
            kind = Kind::Button;
        else if (qobject_cast<QComboBox*>(w) != nullptr)
            kind = Kind::Combo;
        else if (qobject_cast<QAbstractSpinBox*>(w) != nullptr)
            kind = Kind::Spin;
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            kind = line->isReadOnly() ? Kind::Surface : Kind::Text;
        else if (auto* text = qobject_cast<QTextEdit*>(w))
            kind = text->isReadOnly() ? Kind::Surface : Kind::Text;
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            kind = plain->isReadOnly() ? Kind::Surface : Kind::Text;
        else if (qobject_cast<QHeaderView*>(w) != nullptr)
            kind = Kind::Surface;
        else if (qobject_cast<QAbstractItemView*>(w) != nullptr)
            kind = Kind::Items;
        else if (qobject_cast<QScrollBar*>(w) != nullptr)
            continue;
        else if (qobject_cast<QAbstractSlider*>(w) != nullptr)
            kind = Kind::Slider;
        else if (qobject_cast<QTabBar*>(w) != nullptr)
            kind = Kind::Tabs;
        else if (!IsPlainContainer(w))
            kind = Kind::Surface;
        else
            continue;
        out.append({w, kind, nullptr});
    }
    return out;
}

void ExploreWalker::Step()
{
    if (m_ended)
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowHandle() == nullptr)
            continue;
        for (QWidget* shown : {w, EmbeddedDialog(w)})
            NoteWindow(shown);
    }
    for (const QString& failure : m_work.Update(m_step - 1, NowMs()))
        Say(QStringLiteral("@fail ") + failure);
    // A window that went deleted a worker still running (its GUI thread waited for the worker).
    if (YdWorkerStop::UnhandedWaits() > m_unhandedWaits) {
        m_unhandedWaits = YdWorkerStop::UnhandedWaits();
        Say(QStringLiteral("@fail a worker was deleted while it ran: its owner went without handing it over"));
    }
    // A window at work is waited for as a user waits for it (a box over it that asks something
    // is answered); only now and then the step's own draw acts at once, or ends the life during
    // the work. One that stays without progress is said stuck once and then used as any other.
    if (m_work.Waiting()) {
        std::mt19937_64 draw(Mix(m_seed ^ 0x5BD1E995ull, quint64(m_step)));
        if (Pick(draw, 100) >= (m_step >= m_last ? 30 : 8)) {
            ScheduleStep(100);
            return;
        }
    }
    if (m_step >= m_last) {
        // A box just answered (Yes to "Exit now?") has its say first: the end it began is the
        // life's own.
        if (m_settledMs < kSettleMs && !m_closing.Closing().isEmpty()) {
            m_settledMs += 50;
            ScheduleStep(50);
            return;
        }
        m_settledMs = 0;
        m_ended = true;
        m_current = m_step;
        // The cameras come back for the ending: the ending's own time is the client's.
        UndoAll();
        // The last step began the client's end: the life waits for that end, as a user would;
        // a stop sent into it would be a second one, which cuts it short.
        const QString asked = EndAsked();
        if (!asked.isEmpty())
            Say(QStringLiteral("@end self (%1)").arg(asked));
        else
            Say(QStringLiteral("@end %1").arg(m_ending));
        // The windows stay watched until the process is gone, and the event loop with a limit
        // of the ending's.
        m_heartbeat = NowMs();
        m_endingNow = true;
        auto* watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, &ExploreWalker::WatchEnding);
        watch->start(100);
        if (m_ending == QLatin1String("exit") && asked.isEmpty())
            QTimer::singleShot(300, this, &ExploreWalker::ExitMove);
        return;
    }
    // The client's own work comes to rest first (a worker thread, the monitor's logins, what a
    // login loads, a dialog whose loop is still closing), so that the same seed finds the same
    // windows on a replay.
    const bool busy = Busy();
    const bool login = WaitingOnLogin();
    const bool closing = !m_closing.Closing().isEmpty();
    const bool moving = WindowsMoving();
    const bool offline = NoticingOffline();
    if (m_settledMs < kSettleMs && (busy || login || closing || moving || offline)) {
        m_settledMs += 50;
        ScheduleStep(50);
        return;
    }
    // A replay may part here: said, so that it can be told.
    if (busy || login || closing || moving || offline) {
        QStringList what;
        if (busy)
            what << QStringLiteral("at work");
        if (login)
            what << QStringLiteral("the login's windows");
        if (closing)
            what << QStringLiteral("a dialog closing");
        if (moving)
            what << QStringLiteral("the windows still changing");
        if (offline)
            what << QStringLiteral("%1 offline and still logged in").arg(m_goneOffline);
        Say(QStringLiteral("the client did not settle in %1 s (%2); the walk goes on")
                .arg(kSettleMs / 1000)
                .arg(what.join(QStringLiteral(", "))));
    }
    m_settledMs = 0;
    m_afterLogin = false;
    m_goneOffline.clear();
    const int step = m_step++;
    m_current = step;
    std::mt19937_64 rng(Mix(m_seed, quint64(step)));
    QWidget* top = TopWindow(rng);
    QPointer<QWidget> topGuard(top);
    if (top != nullptr) {
        ++m_visits[QStringLiteral("window ") + WindowName(top)];
        Say(QStringLiteral("@visit window ") + WindowName(top));
    }
    QString what;
    std::function<void()> perform;
    const int roll = Pick(rng, 100);
    if (Pick(rng, 100) < 3) {
        Say(QStringLiteral("@step %1 (cameras) %2").arg(step).arg(ChangeCameras(rng)));
        ScheduleStep(kStepMs);
        return;
    }
    // A route under way goes on (or ends at its windows); now and then one begins. Its own
    // numbers: the random walk's draws stay as they were.
    std::mt19937_64 routeRng(Mix(m_seed ^ 0x2545F4914F6CDD1Dull, quint64(step)));
    if (m_route >= 0) {
        bool reached = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            QWidget* inside = w->isVisible() ? EmbeddedDialog(w) : nullptr;
            reached = reached || (w->isVisible() && IsGoal(w, m_route)) || (inside != nullptr && IsGoal(inside, m_route));
        }
        reached = reached || m_routeReached;
        if (reached || ++m_routeSteps > kRouteSteps || m_routeMisses >= kRouteMisses) {
            Say(QStringLiteral("@route %1 %2").arg(reached ? QStringLiteral("reached") : QStringLiteral("given up"),
                                                  QString::fromLatin1(Routes().at(size_t(m_route)).name)));
            m_route = -1;
        }
    } else if (top != nullptr && Pick(routeRng, 100) < (WideScreen() ? kWideRouteChance : kRouteChance)) {
        StartRoute(routeRng);
    }
    if (m_route >= 0 && top != nullptr && qobject_cast<QFileDialog*>(top) == nullptr) {
        what = RouteMove(top, routeRng);
        m_routeMisses = what.isEmpty() ? m_routeMisses + 1 : 0;
        if (!what.isEmpty())
            m_lastControls.clear();
    }
    if (!what.isEmpty()) {
        // the route's step, in m_perform
    } else if (top == nullptr) {
        what = QStringLiteral("wait (no window)");
    } else if (auto* files = qobject_cast<QFileDialog*>(top)) {
        // A route that came here for a file chooses it (by its own numbers).
        if (m_route >= 0)
            what = RouteFileAnswer(files, routeRng);
        if (what.isEmpty())
            what = AnswerFileDialog(files, rng);
    } else if (roll < 3) {
        what = QStringLiteral("key Escape");
        perform = [topGuard] { Key(topGuard, Qt::Key_Escape); };
    } else if (roll < 5) {
        what = QStringLiteral("key Return");
        perform = [topGuard] { Key(topGuard, Qt::Key_Return); };
    } else {
        // Most of the client needs a camera: without one the login comes first.
        YdControlManager* manager = YdControlManager::Instance();
        const bool none = manager == nullptr || manager->GetDeviceIndexList().isEmpty();
        if (roll < (none ? 70 : 25))
            what = LogIn(top, rng);
        m_afterLogin = !what.isEmpty();
        if (what.isEmpty()) {
            const QVector<Control> controls = Controls(top);
            QVector<int> weights;
            int total = 0;
            for (const Control& c : controls) {
                weights.append(Weight(c));
                total += weights.last();
            }
            m_lastControls.clear();
            for (const Control& c : controls)
                m_lastControls.append(c.widget);
            // Where two walks of a seed part, the controls each step drew from tell why.
            static const bool sayControls = qEnvironmentVariableIsSet("QXK_EXPLORE_CONTROLS");
            if (sayControls) {
                QStringList names;
                for (int i = 0; i < controls.size(); ++i)
                    names << Describe(controls.at(i).widget) + QStringLiteral("=%1").arg(weights.at(i));
                Say(QStringLiteral("controls %1 (weight %2): %3")
                        .arg(controls.size())
                        .arg(total)
                        .arg(names.join(QStringLiteral("; "))));
            }
            if (total == 0 && top == QApplication::activePopupWidget()) {
                // An empty popup (a combo box without entries) is left as a user leaves it.
                what = QStringLiteral("key Escape (nothing to use)");
                perform = [topGuard] { Key(topGuard, Qt::Key_Escape); };
            } else if (total == 0) {
                what = QStringLiteral("wait (nothing to use)");
            } else {
                int at = Pick(rng, total);
                const Control* chosen = nullptr;
                for (int i = 0; i < controls.size() && chosen == nullptr; ++i) {
                    at -= weights.at(i);
                    if (at < 0)
                        chosen = &controls.at(i);
                }
                what = Act(*chosen, top, rng);
                const QString key = VisitKey(*chosen);
                ++m_visits[key];
                Say(QStringLiteral("@visit ") + key);
            }
        }
    }
    // Act() and its kind leave the events in m_perform.
    if (!perform && m_perform)
        perform.swap(m_perform);
    m_perform = nullptr;
    Say(QStringLiteral("@step %1 [%2] %3").arg(step).arg(WindowName(top), what));
    // Scheduled first: a modal loop the action opens keeps the walk going. Now and then the
    // next step comes at once, while the client still works on this one, or after a pause.
    static const int kDelays[] = {20, kStepMs, kStepMs, kStepMs, 500, 1500};
    ScheduleStep(kDelays[Pick(rng, int(std::size(kDelays)))]);
    if (perform)
        perform();
}

QString ExploreWalker::Act(const Control& control, QWidget* top, std::mt19937_64& rng)
{
    QWidget* w = control.widget;
    QPointer<QWidget> guard(w);
    const QString name = Describe(w);
    const QPoint center = w->visibleRegion().boundingRect().center();
    const int roll = Pick(rng, 100);
    switch (control.kind) {
    case Kind::MenuItem: {
        const QPoint at = static_cast<QMenu*>(w)->actionGeometry(control.action).center();
        m_perform = [guard, at] { Click(guard, at); };
        return QStringLiteral("menu entry '%1'").arg(Short(control.action->text()));
    }
    case Kind::Button:
        if (roll < 6) {
            m_perform = [guard, center] { Click(guard, center, Qt::LeftButton, true); };
            return QStringLiteral("double-click ") + name;
        }
        m_perform = [guard, center] { Click(guard, center); };
        return QStringLiteral("click ") + name;
    case Kind::Combo: {
        auto* combo = static_cast<QComboBox*>(w);
        if (combo->isEditable() && roll < 30)
            return TypeInto(w, false, rng);
        if (roll < 65 || combo->count() == 0) {
            m_perform = [guard, center] { Click(guard, center); };
            return QStringLiteral("open ") + name;
        }
        const int index = Pick(rng, combo->count());
        const int steps = index - combo->currentIndex();
        m_perform = [guard, steps] {
            if (guard == nullptr)
                return;
            guard->setFocus(Qt::TabFocusReason);
            for (int i = 0; i < qAbs(steps) && guard != nullptr; ++i)
                Key(guard, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        };
        return QStringLiteral("choose '%1' in %2").arg(Short(combo->itemText(index)), name);
    }
    case Kind::Text:
        return TypeInto(w, false, rng);
    case Kind::Spin:
        if (roll < 35) {
            const int key = Pick(rng, 2) ? Qt::Key_Up : Qt::Key_PageDown;
            const int times = 1 + Pick(rng, 4);
            m_perform = [guard, center, key, times] {
                Click(guard, center);
                for (int i = 0; i < times && guard != nullptr; ++i)
                    Key(guard, key);
            };
            return QStringLiteral("step %1 %2 times").arg(name).arg(times);
        }
        return TypeInto(w, true, rng);
    case Kind::Items:
        return ActOnItems(w, top, rng);
    case Kind::Slider: {
        const QRect area = w->visibleRegion().boundingRect();
        const QPoint from = RandomPoint(rng, area);
        const QPoint to = RandomPoint(rng, area);
        m_perform = [this, guard, from, to] { Drag(this, guard, from, to); };
        return QStringLiteral("drag %1").arg(name);
    }
    case Kind::Tabs: {
        auto* bar = static_cast<QTabBar*>(w);
        const int index = Pick(rng, bar->count());
        const QPoint at = bar->tabRect(index).center();
        m_perform = [guard, at] { Click(guard, at); };
        return QStringLiteral("tab '%1' of %2").arg(Short(bar->tabText(index)), name);
    }
    case Kind::Surface:
        return ActOnSurface(w, top, rng);
    }
    return QString();
}

QString ExploreWalker::ActOnItems(QWidget* w, QWidget* top, std::mt19937_64& rng)
{
    auto* view = static_cast<QAbstractItemView*>(w);
    QWidget* port = view->viewport();
    const QRect area = port->visibleRegion().boundingRect();
    // The items on screen, in reading order.
    QList<QModelIndex> items;
    const int dx = qMax(8, area.width() / 12);
    for (int y = area.top() + 2; y < area.bottom(); y += 6) {
        for (int x = area.left() + 4; x < area.right(); x += dx) {
            const QModelIndex index = view->indexAt(QPoint(x, y));
            if (index.isValid() && !items.contains(index))
                items.append(index);
        }
    }
    QString where = QStringLiteral("empty area");
    QPoint at = RandomPoint(rng, area);
    if (!items.isEmpty()) {
        const QModelIndex index = items.at(Pick(rng, items.size()));
        at = (view->visualRect(index) & area).center();
        where = QStringLiteral("item (%1,%2) '%3'").arg(index.row()).arg(index.column()).arg(Short(index.data().toString()));
    }
    QPointer<QWidget> guard(port);
    const QString name = Describe(view);
    const int roll = Pick(rng, 100);
    if (roll < 45) {
        m_perform = [guard, at] { Click(guard, at); };
        return QStringLiteral("click %1 of %2").arg(where, name);
    }
    if (roll < 65) {
        m_perform = [guard, at] { Click(guard, at, Qt::LeftButton, true); };
        return QStringLiteral("double-click %1 of %2").arg(where, name);
    }
    if (roll < 78) {
        m_perform = [guard, at] { Click(guard, at, Qt::RightButton); };
        return QStringLiteral("right-click %1 of %2").arg(where, name);
    }
    if (roll < 90) {
        const QPoint to = port->mapFrom(top, RandomPoint(rng, top->rect()));
        m_perform = [this, guard, at, to] { Drag(this, guard, at, to); };
        return QStringLiteral("drag %1 of %2 to (%3,%4)").arg(where, name).arg(to.x()).arg(to.y());
    }
    static const int kKeys[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Delete, Qt::Key_Return, Qt::Key_F2, Qt::Key_Space};
    const int key = kKeys[Pick(rng, int(std::size(kKeys)))];
    m_perform = [guard, at, key] {
        Click(guard, at);
        Key(guard, key);
    };
    return QStringLiteral("click %1 of %2, key %3").arg(where, name).arg(QKeySequence(key).toString());
}

QString ExploreWalker::ActOnSurface(QWidget* w, QWidget* top, std::mt19937_64& rng)
{
    const QRect area = w->visibleRegion().boundingRect();
    const QPoint at = RandomPoint(rng, area);
    QPointer<QWidget> guard(w);
    const QString name = QStringLiteral("%1 at (%2,%3)").arg(Describe(w)).arg(at.x()).arg(at.y());
    const int roll = Pick(rng, 100);
    if (roll < 30) {
        m_perform = [guard, at] { Click(guard, at); };
        return QStringLiteral("click ") + name;
    }
    if (roll < 50) {
        const QPoint to = RandomPoint(rng, area);
        m_perform = [this, guard, at, to] { Drag(this, guard, at, to); };
        return QStringLiteral("drag %1 to (%2,%3)").arg(name).arg(to.x()).arg(to.y());
    }
    if (roll < 60) {
        const QPoint to = w->mapFrom(top, RandomPoint(rng, top->rect()));
        m_perform = [this, guard, at, to] { Drag(this, guard, at, to); };
        return QStringLiteral("drag %1 out to (%2,%3)").arg(name).arg(to.x()).arg(to.y());
    }
    if (roll < 70) {
        m_perform = [guard, at] { Click(guard, at, Qt::LeftButton, true); };
        return QStringLiteral("double-click ") + name;
    }
    if (roll < 80) {
        m_perform = [guard, at] { Click(guard, at, Qt::RightButton); };
        return QStringLiteral("right-click ") + name;
    }
    if (roll < 92) {
        const int delta = Pick(rng, 2) ? 120 : -120;
        m_perform = [guard, at, delta] {
            if (guard == nullptr)
                return;
            QWheelEvent wheel(QPointF(at), QPointF(guard->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(guard, &wheel);
        };
        return QStringLiteral("wheel %1 on %2").arg(delta).arg(name);
    }
    m_perform = [guard, at] { MouseEvent(guard, at, QEvent::MouseMove, Qt::NoButton, Qt::NoButton); };
    return QStringLiteral("hover ") + name;
}

QString ExploreWalker::TypeInto(QWidget* field, bool number, std::mt19937_64& rng)
{
    auto* line = qobject_cast<QLineEdit*>(field);
    const bool secret = line != nullptr && line->echoMode() != QLineEdit::Normal;
    static const char* const kPasswords[] = {"admin123", "tech1234", "main1234", "oper1234", "907381"};
    const QString text = secret && Pick(rng, 10) < 7 ? QString::fromLatin1(kPasswords[Pick(rng, int(std::size(kPasswords)))])
                                                     : RandomText(rng, number);
    bool printable = text.size() <= 64;
    for (const QChar c : text)
        printable = printable && c.isPrint();
    // Long texts and control characters come in by the clipboard, as a person gets them there.
    const bool paste = !printable || Pick(rng, 10) < 3;
    const int after = Pick(rng, 100);
    const int endKey = after < 35 ? Qt::Key_Return : after < 50 ? Qt::Key_Tab : 0;
    QPointer<QWidget> guard(field);
    const QPoint center = field->visibleRegion().boundingRect().center();
    m_perform = [guard, center, text, paste, endKey] {
        Click(guard, center);
        Key(guard, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            Key(guard, Qt::Key_Backspace);
        } else if (paste) {
            QGuiApplication::clipboard()->setText(text);
            Key(guard, Qt::Key_V, Qt::ControlModifier);
        } else {
            for (const QChar c : text) {
                if (guard == nullptr)
                    return;
                const ushort u = c.toUpper().unicode();
                Key(guard, u < 128 ? int(u) : 0, Qt::NoModifier, QString(c));
            }
        }
        if (endKey != 0)
            Key(guard, endKey);
    };
    QString how = text.isEmpty() ? QStringLiteral("clear") : paste ? QStringLiteral("paste") : QStringLiteral("type");
    if (!text.isEmpty())
        how += QStringLiteral(" '%1'").arg(Visible(text));
    how += QStringLiteral(" into ") + Describe(field);
    if (endKey != 0)
        how += endKey == Qt::Key_Return ? QStringLiteral(", Return") : QStringLiteral(", Tab");
    return how;
}

QString ExploreWalker::AnswerFileDialog(QFileDialog* dialog, std::mt19937_64& rng)
{
    QPointer<QFileDialog> guard(dialog);
    const int roll = Pick(rng, 100);
    if (roll < 15) {
        m_perform = [guard] {
            if (guard != nullptr)
                guard->reject();
        };
        return QStringLiteral("cancel the file dialog");
    }
    // Only the explorer's own folder: nothing is read or written elsewhere.
    QDir dir(m_filesDir);
    QStringList chosen;
    QString what;
    if (dialog->acceptMode() == QFileDialog::AcceptSave) {
        static const char* const kNames[] = {"export", "export.json", "picture.png", "settings.bin", "项目", "a b c"};
        QString name = Pick(rng, 8) == 0 ? QString(200, QLatin1Char('L')) : QString::fromUtf8(kNames[Pick(rng, 6)]);
        chosen << name;
        what = QStringLiteral("save as '%1'").arg(Short(name));
    } else if (dialog->fileMode() == QFileDialog::Directory || dialog->testOption(QFileDialog::ShowDirsOnly)) {
        const QString sub = QStringLiteral("folder-%1").arg(Pick(rng, 4));
        dir.mkpath(sub);
        chosen << sub;
        what = QStringLiteral("choose folder '%1'").arg(sub);
    } else {
        QStringList names = dir.entryList(QDir::Files, QDir::Name);
        if (Pick(rng, 10) < 7) {
            QStringList patterns;
            for (const QString& filter : dialog->nameFilters()) {
                const int open = filter.indexOf(QLatin1Char('('));
                const int close = filter.lastIndexOf(QLatin1Char(')'));
                const QString inner = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
                patterns << inner.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            }
            const QStringList matching = dir.entryList(patterns, QDir::Files, QDir::Name);
            if (!matching.isEmpty())
                names = matching;
        }
        if (names.isEmpty()) {
            m_perform = [guard] {
                if (guard != nullptr)
                    guard->reject();
            };
            return QStringLiteral("cancel the file dialog (no file)");
        }
        const int count = dialog->fileMode() == QFileDialog::ExistingFiles ? 1 + Pick(rng, 3) : 1;
        for (int i = 0; i < count; ++i) {
            const QString name = names.at(Pick(rng, names.size()));
            if (!chosen.contains(name))
                chosen << name;
        }
        what = QStringLiteral("open '%1'").arg(chosen.join(QStringLiteral("', '")));
    }
    m_perform = ChooseFiles(dialog, m_filesDir, chosen);
    return what + QStringLiteral(" in the file dialog");
}

QString ExploreWalker::RouteFileAnswer(QFileDialog* dialog, std::mt19937_64& rng)
{
    const QString route = QString::fromLatin1(Routes().at(size_t(m_route)).name);
    const bool save = dialog->acceptMode() == QFileDialog::AcceptSave;
    QStringList names;
    if (route == QLatin1String("firmware") && !save) {
        // The walk's upgrade packages, good and bad.
        names = QDir(m_filesDir).entryList({QStringLiteral("firmware*")}, QDir::Files, QDir::Name);
    } else if (route == QLatin1String("project file")) {
        names = save ? QStringList{QStringLiteral("exported.otsln"), QStringLiteral("exported")}
                     : QDir(m_filesDir).entryList({QStringLiteral("*.otsln")}, QDir::Files, QDir::Name);
    }
    if (names.isEmpty())
        return QString();
    const QString name = names.at(Pick(rng, names.size()));
    m_perform = ChooseFiles(dialog, m_filesDir, {name});
    return QStringLiteral("route %1: %2 '%3' in the file dialog").arg(route, save ? QStringLiteral("save as") : QStringLiteral("open"), name);
}


QString ExploreWalker::Perform(QWidget* w, const QString& how, std::function<void()> events)
{
    Q_UNUSED(w);
    m_perform = std::move(events);
    return QStringLiteral("route %1: %2").arg(QString::fromLatin1(Routes().at(size_t(m_route)).name), how);
}

QString ExploreWalker::ClickMove(QWidget* w)
{
    QPointer<QWidget> guard(w);
    const QPoint center = w->visibleRegion().boundingRect().center();
    ++m_visits[VisitKey({w, Kind::Button, nullptr})];
    // Said when another widget lies over it: the click lands there, as a user's would.
    QString covered;
    QWidget* under = w->window()->childAt(w->mapTo(w->window(), center));
    if (under != nullptr && under != w && !w->isAncestorOf(under))
        covered = QStringLiteral(" (under %1 of %2)").arg(Describe(under), Describe(under->parentWidget()));
    return Perform(w, QStringLiteral("click ") + Describe(w) + covered, [guard, center] { Click(guard, center); });
}

void ExploreWalker::StartRoute(std::mt19937_64& rng)
{
    // The routes whose windows the walk has seen least so far come first.
    QHash<QString, int> seen;
    for (auto it = m_visits.cbegin(); it != m_visits.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("window ")))
            seen[it.key().mid(7).section(QLatin1Char('#'), 0, 0)] += it.value();
    }
    // The routes that need a wide screen are taken only when the life has one (few lives do),
    // and then first while a window of theirs was not seen yet.
    const bool wide = WideScreen();
    QVector<int> weights;
    bool wideFirst = false;
    for (const RouteInfo& route : Routes()) {
        int least = 1 << 20;
        for (const char* goal : route.goals)
            least = qMin(least, seen.value(QString::fromLatin1(goal)));
        weights << (route.wide && !wide ? 0 : 16 / (1 + qMin(3, least)));
        wideFirst = wideFirst || (route.wide && wide && least == 0);
    }
    int total = 0;
    for (size_t i = 0; i < Routes().size(); ++i) {
        if (wideFirst && !Routes().at(i).wide)
            weights[int(i)] = 0;
        total += weights.at(int(i));
    }
    int at = Pick(rng, total);
    m_route = 0;
    while (at >= weights.at(m_route)) {
        at -= weights.at(m_route);
        ++m_route;
    }
    m_routeSteps = 0;
    m_routeMisses = 0;
    m_routeReached = false;
    Say(QStringLiteral("@route %1").arg(QString::fromLatin1(Routes().at(size_t(m_route)).name)));
}

QString ExploreWalker::RouteMove(QWidget* top, std::mt19937_64& rng)
{
    const QString name = QString::fromLatin1(Routes().at(size_t(m_route)).name);
    auto route = [&name](const char* n) { return name == QLatin1String(n); };
    auto pickOf = [&rng](const QList<QWidget*>& list) { return list.isEmpty() ? nullptr : list.at(Pick(rng, list.size())); };
    // The routes of the output step's editors, of the tools step, and of the camera list.
    const bool output = route("custom logic") || route("save image output") || route("tool results") || route("output value");
    const bool tools = route("branch") || route("position correction");
    const bool cameraList = route("virtual camera") || route("camera login") || route("camera address");
    YdControlManager* manager = YdControlManager::Instance();

    // A popup: the entry the route wants, or away with it.
    if (auto* menu = qobject_cast<QMenu*>(top)) {
        QList<QAction*> wanted;
        auto usable = [menu](QAction* action) {
            return action->isVisible() && action->isEnabled() && !action->isSeparator() && !menu->actionGeometry(action).isEmpty();
        };
        auto entry = [&](const char* context, const char* text) {
            const QString shown = QCoreApplication::translate(context, text);
            for (QAction* action : menu->actions()) {
                if (usable(action) && action->text().startsWith(shown))
                    wanted << action;
            }
        };
        if (route("tool results")) {
            entry("OutputEditTool", "Array");
        } else if (route("virtual camera")) {
            entry("YdDeviceOptWidget", "Add Virtual Camera");
        } else if (route("camera login")) {
            entry("YdDeviceOptWidget", "Log In");
        } else if (route("camera address")) {
            entry("YdDeviceOptWidget", "Edit IP Address");
        } else if (route("operator edit")) {
            entry("VextraClient", "Switch Role");
        } else if (route("saved images")) {
            entry("CSaveSettingButton", "Path Setting");
            entry("CSaveSettingButton", "Saving Status");
        } else if (route("output value")) {
            // Add's Data, then a tool, then its status: the row whose values are edited.
            for (QAction* action : menu->actions()) {
                if (usable(action) && LeadsToStatus(action))
                    wanted << action;
            }
        }
        if (output || tools)
            entry("VextraClient", "Switch Role");
        if (!wanted.isEmpty()) {
            QAction* action = wanted.at(Pick(rng, wanted.size()));
            QPointer<QWidget> guard(menu);
            const QPoint at = menu->actionGeometry(action).center();
            return Perform(menu, QStringLiteral("menu entry '%1'").arg(Short(action->text())), [guard, at] { Click(guard, at); });
        }
        QPointer<QWidget> guard(menu);
        return Perform(menu, QStringLiteral("key Escape"), [guard] { Key(guard, Qt::Key_Escape); });
    }

    // The camera list (of the login window or the monitor's camera management).
    if (cameraList) {
        if (route("virtual camera")) {
            // The login window's Add offers the virtual camera; the monitor's adds a remote one.
            if (top->inherits("YdLoginWindow")) {
                if (QWidget* add = FindNamed(top, "AddCameraButton"))
                    return ClickMove(add);
            } else if (QWidget* cameras = top->inherits("VextraClient") ? FindButton(top, "VextraClient", "Camera Management") : nullptr) {
                return ClickMove(cameras);
            } else if (QWidget* close = top->inherits("YdMultiClient") ? CloseButton(top) : nullptr) {
                return ClickMove(close);
            }
        } else if (auto* tree = route("camera login") && !top->inherits("YdMultiCameraManger")
                                    ? nullptr
                                    : qobject_cast<YdDeviceTree*>(FindNamed(top, "DeviceTree"))) {
            // A camera by its menu (the monitor's own login is in its camera management); its
            // address is edited while it is not logged in.
            QList<QTreeWidgetItem*> cameras;
            for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
                const int index = (*it)->data(0, YdDeviceTree::RoleIndex).toInt();
                if ((*it)->data(0, YdDeviceTree::RoleItemType).toInt() == YdDeviceTree::TypeCamera
                    && !tree->visualItemRect(*it).isEmpty()
                    && (!route("camera address") || manager == nullptr || manager->GetDevice(index) == nullptr))
                    cameras << *it;
            }
            if (!cameras.isEmpty()) {
                QTreeWidgetItem* camera = cameras.at(Pick(rng, cameras.size()));
                QPointer<QWidget> guard(tree->viewport());
                const QPoint at = tree->visualItemRect(camera).center();
                return Perform(tree, QStringLiteral("right-click '%1' of the camera list").arg(Short(camera->text(0))),
                               [guard, at] { Click(guard, at, Qt::RightButton); });
            }
        }
        if (top->inherits("YdMultiClient")) {
            if (QWidget* manage = FindNamed(top, "CameraManagement"))
                return ClickMove(manage);
        }
        if (top->inherits("VextraClient")) {
            // The address from the login window's list, or from the monitor's.
            QList<QWidget*> ways;
            if (QWidget* monitor = FindNamed(top, "MulitCamera"))
                ways << monitor;
            if (QWidget* cameras = route("camera address") ? FindButton(top, "VextraClient", "Camera Management") : nullptr)
                ways << cameras;
            if (QWidget* way = pickOf(ways))
                return ClickMove(way);
        }
    }

    // An operator's Edit in the monitor asks first to switch the role: the main window's camera
    // becomes an operator's (by Switch Role, or a login as one) and its cell is edited.
    if (route("operator edit")) {
        auto isOperator = [manager](int index) {
            return manager != nullptr && index >= 0 && manager->GetDevice(index) != nullptr
                   && YdUtilInteface::GetLoginRole(index) == USER_ROLE_OPERATOR;
        };
        if (top->inherits("YdMultiClient")) {
            const QList<QWidget*> edits = FindAll(top, [&isOperator](QWidget* w) {
                if (w->objectName() != QLatin1String("CellEdit"))
                    return false;
                for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
                    if (auto* cell = qobject_cast<YdMultiOneRender*>(p))
                        return isOperator(cell->GetCameraID());
                }
                return false;
            });
            if (QWidget* edit = pickOf(edits))
                return ClickMove(edit);
            if (QWidget* close = CloseButton(top))
                return ClickMove(close);
        }
        if (auto* dialog = qobject_cast<SwitchUserRoleDlg*>(top)) {
            const QString move = SwitchRole(dialog, USER_ROLE_OPERATOR, QStringLiteral("oper1234"));
            if (!move.isEmpty())
                return move;
        }
        if (top->inherits("VextraClient")) {
            // The monitor shows the cameras bound to its cells (the first opening binds the main
            // window's camera): one of those, switched to the operator or logged in as one.
            const int current = YdUtilInteface::GetCurrentCameraIndex();
            IYdDeviceControl* device = manager != nullptr ? manager->GetDevice(current) : nullptr;
            const QStringList shown = MonitorCameras();
            const bool inMonitor = device != nullptr && (shown.isEmpty() || shown.contains(device->GetDeviceKey()));
            QWidget* way = nullptr;
            if (inMonitor && isOperator(current))
                way = FindNamed(top, "MulitCamera");
            else if (inMonitor)
                way = FindNamed(top, "UserRole");
            else
                way = FindButton(top, "VextraClient", "Camera Management");
            if (way != nullptr)
                return ClickMove(way);
        }
    }

    // The run view's image saving: where the pictures go, and how far the writing is.
    if (route("saved images") && top->inherits("VextraClient")) {
        // Save Image starts the saving; pressed again it stops it and shows what was written.
        // The setting's menu has the folder, and the progress while the camera saves.
        QList<QWidget*> ways = FindAll(top, [](QWidget* w) { return qobject_cast<CSaveSettingButton*>(w) != nullptr; });
        if (QWidget* save = FindButton(top, "QPrevTitleBar", "Save Image")) {
            YdControlPluginInterface* plugin = CSaveImageInfoDlg::SavingPlugin();
            const bool saving = plugin != nullptr && plugin->IsSavingImage(YdUtilInteface::GetCurrentCameraIndex());
            ways << save;
            if (!saving)
                ways << save;
        }
        if (QWidget* way = pickOf(ways))
            return ClickMove(way);
    }

    // Asked to save the edited project first: on without saving (the copy, the export or the
    // exit of the project as the camera keeps it).
    if (auto* confirm = qobject_cast<ConfirmSaveSchemeDlg*>(top)) {
        if (confirm->cCustomButtons().size() > 1 && Usable(confirm->cCustomButtons().at(1), top))
            return ClickMove(confirm->cCustomButtons().at(1));
    }

    // A project file in or out of the camera, from the project list.
    if (route("project file")) {
        if (top->inherits("SchemeManagerWidget")) {
            QList<QWidget*> ways = FindAll(top, [](QWidget* w) { return w->objectName() == QLatin1String("export") && Inside(w, "SchemeExhibitWidget"); });
            if (QWidget* import = FindNamed(top, "ImportScheme"))
                ways << import << import;
            if (QWidget* way = pickOf(ways))
                return ClickMove(way);
        }
        if (QWidget* project = FindButton(top, "VextraClient", "Project"))
            return ClickMove(project);
    }

    // The output step and its editors.
    if (route("tool results") && top->inherits("OutputEditTool")) {
        QList<QWidget*> ways = FindAll(top, [](QWidget* w) { return qobject_cast<QAbstractButton*>(w) != nullptr && Inside(w, "BtnWidget"); });
        for (const char* text : {"Settings", "+ Add "}) {
            if (QWidget* b = FindButton(top, "OutputEditTool", text))
                ways << b;
        }
        if (QWidget* way = pickOf(ways))
            return ClickMove(way);
    }
    if (route("output value") && top->inherits("OutputEditTool")) {
        // A status row's Edit; without one, a status row is added first.
        const QString edit = QCoreApplication::translate("BtnWidget", "Edit");
        const QList<QWidget*> edits = FindAll(top, [&edit](QWidget* w) {
            return qobject_cast<QAbstractButton*>(w) != nullptr && Inside(w, "BtnWidget") && w->toolTip() == edit;
        });
        if (QWidget* way = pickOf(edits))
            return ClickMove(way);
        if (QWidget* add = FindButton(top, "OutputEditTool", "+ Add "))
            return ClickMove(add);
    }
    if (output) {
        for (OutputMainWidget* page : top->findChildren<OutputMainWidget*>()) {
            if (!page->isVisible())
                continue;
            // Each editor's Edit shows once its output is chosen (switched on, or the custom logic).
            QList<QWidget*> edits;
            QList<QWidget*> choices;
            QComboBox* logic = page->LogicCombo();
            const int custom = logic != nullptr ? logic->findData(3) : -1;
            auto offer = [&](QWidget* editButton, TVNCustomCheckBox* check) {
                if (Usable(editButton, top))
                    edits << editButton;
                if (Usable(check, top) && !check->isChecked())
                    choices << check;
            };
            if (route("save image output")) {
                offer(page->SaveImageEdit(), page->SaveImageCheck());
            } else if (route("custom logic")) {
                offer(page->LogicEdit(), nullptr);
                if (Usable(logic, top) && custom >= 0 && logic->currentIndex() != custom)
                    choices << logic;
            } else {
                offer(page->ToolResultsEdit(), page->ToolResultsCheck());
            }
            if (!edits.isEmpty() && (choices.isEmpty() || Pick(rng, 3) > 0))
                return ClickMove(pickOf(edits));
            QWidget* choice = pickOf(choices);
            if (choice == logic && choice != nullptr) {
                QPointer<QComboBox> guard(logic);
                const int steps = custom - logic->currentIndex();
                return Perform(logic, QStringLiteral("choose '%1' in %2").arg(Short(logic->itemText(custom)), Describe(logic)),
                               [guard, steps] {
                                   if (guard == nullptr)
                                       return;
                                   guard->setFocus(Qt::TabFocusReason);
                                   for (int i = 0; i < qAbs(steps) && guard != nullptr; ++i)
                                       Key(guard, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
                               });
            }
            if (choice != nullptr)
                return ClickMove(choice);
        }
        if (QWidget* step = StepToward(top, SchemeEditRules::StepOutput, rng))
            return ClickMove(step);
    }

    // A branch card of the tools step (a Branch tool is added when there is none), and its
    // position correction.
    if (tools) {
        if (top->inherits("BranchCtrConditionEditWindow")) {
            if (QWidget* fixture = FindNamed(top, "btnBranchFixtureEdit"))
                return ClickMove(fixture);
            auto* check = qobject_cast<QCheckBox*>(FindNamed(top, "checkBranchFixture"));
            if (check != nullptr && !check->isChecked())
                return ClickMove(check);
        }
        if (top->inherits("YdToolPicker")) {
            auto* list = qobject_cast<QListWidget*>(FindNamed(top, "lstToolTypes"));
            QListWidgetItem* branch = nullptr;
            for (int i = 0; list != nullptr && i < list->count(); ++i) {
                if (list->item(i)->data(Qt::UserRole).toString() == QLatin1String("ifmodule"))
                    branch = list->item(i);
            }
            auto* kit = static_cast<TVNCustomMainWindow*>(top);
            if (branch != nullptr && list->currentItem() != branch) {
                QPointer<QListWidget> guard(list);
                const int row = list->row(branch);
                return Perform(list, QStringLiteral("click '%1' of the tool types").arg(Short(branch->text())), [guard, row] {
                    if (guard == nullptr || guard->item(row) == nullptr)
                        return;
                    guard->scrollToItem(guard->item(row));
                    Click(guard->viewport(), guard->visualItemRect(guard->item(row)).center());
                });
            }
            if (branch != nullptr && Usable(kit->cOKButton(), top))
                return ClickMove(kit->cOKButton());
            // No Branch to add here (the camera's tools step offers none): the route ends.
            if (branch == nullptr && Usable(kit->cCancelButton(), top)) {
                m_routeSteps = kRouteSteps;
                return ClickMove(kit->cCancelButton());
            }
        }
        if (QWidget* edit = pickOf(FindAll(top, [](QWidget* w) { return w->objectName() == QLatin1String("btnBranchEdit"); })))
            return ClickMove(edit);
        if (QWidget* step = StepToward(top, SchemeEditRules::StepTools, rng))
            return ClickMove(step);
        if (QWidget* add = FindNamed(top, "btnToolAdd"))
            return ClickMove(add);
    }

    // Camera settings: the firmware upgrade with one of the walk's files, the factory reset.
    if (route("firmware") && top->inherits("ZRNFirmwareUpdateWidget")) {
        auto* file = qobject_cast<QLineEdit*>(FindNamed(top, "edtFirmwareFile"));
        auto* kit = static_cast<TVNCustomMainWindow*>(top);
        QWidget* search = nullptr;
        if (file != nullptr) {
            for (QToolButton* b : file->findChildren<QToolButton*>()) {
                if (Usable(b, top))
                    search = b;
            }
        }
        if (file != nullptr && !file->text().isEmpty() && Usable(kit->cOKButton(), top) && Pick(rng, 4) > 0)
            return ClickMove(kit->cOKButton());
        if (search != nullptr)
            return ClickMove(search);
    }
    if (route("firmware") || route("factory reset")) {
        if (top->inherits("CameraSettings")) {
            if (QWidget* button = FindNamed(top, route("firmware") ? "btnFirmwareUpgrade" : "btnFactoryReset"))
                return ClickMove(button);
            if (auto* nav = qobject_cast<QListWidget*>(FindNamed(top, "lstNavigation"))) {
                if (nav->count() > 0) {
                    QListWidgetItem* more = nav->item(nav->count() - 1);
                    QPointer<QWidget> guard(nav->viewport());
                    const QPoint at = nav->visualItemRect(more).center();
                    return Perform(nav, QStringLiteral("click '%1' of the navigation").arg(Short(more->text())),
                                   [guard, at] { Click(guard, at); });
                }
            }
        }
        if (QWidget* settings = FindNamed(top, "CameraSetting"))
            return ClickMove(settings);
    }

    // A project's name: a new one, a copy, or the edited one saved as another.
    if (route("project name")) {
        if (top->inherits("SchemeManagerWidget")) {
            QList<QWidget*> ways = FindAll(top, [](QWidget* w) { return w->objectName() == QLatin1String("copy") && Inside(w, "SchemeExhibitWidget"); });
            if (QWidget* create = FindNamed(top, "CreateScheme"))
                ways << create << create;
            if (QWidget* way = pickOf(ways))
                return ClickMove(way);
        }
        // A new project (Create opens it in the editor) is named when it is first saved.
        QList<QWidget*> ways;
        for (const char* button : {"SaveSchemeAs", "SaveScheme"}) {
            if (QWidget* save = FindNamed(top, button))
                ways << save;
        }
        if (QWidget* project = FindButton(top, "VextraClient", "Project"))
            ways << project << project;
        if (QWidget* way = pickOf(ways))
            return ClickMove(way);
    }

    // On the way in: the run page's Edit (the output and the tools steps are in the editor), as
    // the Administrator (another role may not edit them: switched outside the editor).
    if (output || tools) {
        const bool administrator = YdUtilInteface::GetLoginRole(-1) == USER_ROLE_ADMIN;
        if (auto* dialog = qobject_cast<SwitchUserRoleDlg*>(top)) {
            const QString move = administrator ? QString() : SwitchRole(dialog, USER_ROLE_ADMIN, QStringLiteral("admin123"));
            if (!move.isEmpty())
                return move;
        }
        if (!administrator && manager != nullptr && manager->GetDevice(-1) != nullptr && top->inherits("VextraClient")) {
            if (QWidget* exit = FindNamed(top, "ExitEdit"))
                return ClickMove(exit);
            if (QWidget* role = FindNamed(top, "UserRole"))
                return ClickMove(role);
        }
        if (QWidget* edit = FindNamed(top, "EditScheme"))
            return ClickMove(edit);
    }
    // The title bar's tools and the run view's image saving show outside the editor only.
    if (!output && !tools && !route("project name")) {
        if (QWidget* exit = FindNamed(top, "ExitEdit"))
            return ClickMove(exit);
    }
    // The monitor lies off the way of the routes that do not pass it: closed, it gives the main
    // window back.
    if (top->inherits("YdMultiClient") && !cameraList && !route("operator edit")) {
        if (QWidget* close = CloseButton(top))
            return ClickMove(close);
    }
    // Not logged in yet: as the Administrator, who may do everything (an operator for the
    // operator's Edit; a camera that saves images for their output).
    std::function<bool(YdDeviceTree*, QTreeWidgetItem*)> fits;
    if (route("save image output")) {
        fits = [](YdDeviceTree*, QTreeWidgetItem* item) { return SavesImages(item->data(0, YdDeviceTree::RoleIndex).toInt()); };
    } else if (route("operator edit")) {
        const QStringList shown = MonitorCameras();
        fits = [shown](YdDeviceTree* tree, QTreeWidgetItem* item) { return shown.isEmpty() || shown.contains(tree->getCameraSerial(item)); };
    }
    const QString login = LogIn(top, rng, route("operator edit") ? int(USER_ROLE_OPERATOR) : int(USER_ROLE_ADMIN), fits);
    if (!login.isEmpty())
        return QStringLiteral("route %1: %2").arg(name, login);
    // A window off the way (a message, another dialog) is closed as a user closes it.
    auto* kit = qobject_cast<TVNCustomMainWindow*>(top);
    if (kit != nullptr && top->isModal() && !IsGoal(top, m_route)) {
        QWidget* close = nullptr;
        if (Usable(kit->cCancelButton(), top))
            close = kit->cCancelButton();
        else if (kit->cTitleBar() != nullptr && Usable(kit->cTitleBar()->cCloseButton(), top))
            close = kit->cTitleBar()->cCloseButton();
        else if (Usable(kit->cOKButton(), top))
            close = kit->cOKButton();
        if (close != nullptr)
            return ClickMove(close);
    }
    return QString();
}

QString ExploreWalker::SwitchRole(SwitchUserRoleDlg* dialog, int role, const QString& code)
{
    QComboBox* roles = dialog->RoleCombo();
    QLineEdit* password = dialog->PasswordEdit();
    int index = -1;
    for (int i = 0; roles != nullptr && i < roles->count(); ++i) {
        if (roles->itemText(i) == YdLoginOptWidget::GetRoleText(role))
            index = i;
    }
    if (index < 0 || !Usable(roles, dialog) || !Usable(password, dialog) || !Usable(dialog->cOKButton(), dialog))
        return QString();
    QPointer<SwitchUserRoleDlg> guard(dialog);
    const int steps = index - roles->currentIndex();
    return Perform(dialog, QStringLiteral("choose '%1', type '%2', click OK").arg(roles->itemText(index), code), [guard, steps, code] {
        if (guard == nullptr)
            return;
        QComboBox* combo = guard->RoleCombo();
        combo->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < qAbs(steps) && guard != nullptr; ++i)
            Key(combo, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        if (guard == nullptr)
            return;
        QLineEdit* field = guard->PasswordEdit();
        Click(field, field->rect().center());
        Key(field, Qt::Key_A, Qt::ControlModifier);
        Key(field, Qt::Key_Backspace);
        for (const QChar c : code) {
            if (guard == nullptr)
                return;
            Key(field, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
        }
        if (guard == nullptr)
            return;
        QWidget* ok = guard->cOKButton();
        Click(ok, ok->rect().center());
    });
}

QString ExploreWalker::LogIn(QWidget* top, std::mt19937_64& rng, int role,
                             const std::function<bool(YdDeviceTree*, QTreeWidgetItem*)>& fits)
{
    YdLoginOptWidget* panel = nullptr;
    for (YdLoginOptWidget* p : top->findChildren<YdLoginOptWidget*>()) {
        if (p->isVisible() && p->isEnabled() && p->LoginButton() != nullptr && p->LoginButton()->isVisible())
            panel = p;
    }
    YdDeviceTree* tree = nullptr;
    for (YdDeviceTree* t : top->findChildren<YdDeviceTree*>()) {
        if (t->isVisible() && t->isEnabled())
            tree = t;
    }
    if (panel == nullptr || tree == nullptr)
        return QString();
    QList<QTreeWidgetItem*> cameras;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree->topLevelItem(i);
        for (int j = 0; j < group->childCount(); ++j) {
            QTreeWidgetItem* item = group->child(j);
            if (item->data(0, YdDeviceTree::RoleItemType).toInt() == YdDeviceTree::TypeCamera
                && (!fits || fits(tree, item)))
                cameras << item;
        }
    }
    if (cameras.isEmpty())
        return QString();
    QTreeWidgetItem* camera = cameras.at(Pick(rng, cameras.size()));
    // Mostly the Administrator; now and then another role or a wrong password (a route names
    // its role, and its password is right).
    static const int kRoles[] = {1, 1, 1, 1, 2, 2, 4, 4, 3};
    const bool chosen = role > 0;
    if (!chosen)
        role = kRoles[Pick(rng, int(std::size(kRoles)))];
    static const char* const kPasswords[] = {"", "admin123", "tech1234", "main1234", "oper1234"};
    const int roll = chosen ? 0 : Pick(rng, 100);
    const bool isVirtual = camera->text(0).contains(QLatin1String("Virtual"), Qt::CaseInsensitive);
    QString password = QString::fromLatin1(kPasswords[role]);
    if (isVirtual && role == 1)
        password = QStringLiteral("907381");
    if (roll >= 90)
        password = roll < 95 ? QStringLiteral("wrong-password") : QString::fromLatin1(kPasswords[1 + Pick(rng, 4)]);
    QComboBox* roles = panel->RoleCombo();
    int roleIndex = -1;
    for (int i = 0; roles != nullptr && i < roles->count(); ++i) {
        if (roles->itemText(i) == YdLoginOptWidget::GetRoleText(role))
            roleIndex = i;
    }
    QPointer<YdDeviceTree> treeGuard(tree);
    QPointer<YdLoginOptWidget> panelGuard(panel);
    const QString cameraText = camera->text(0);
    m_perform = [treeGuard, panelGuard, camera, roleIndex, password] {
        if (treeGuard == nullptr)
            return;
        // The item may have gone with a refresh of the list since the step was planned.
        bool present = false;
        for (QTreeWidgetItemIterator it(treeGuard); *it != nullptr && !present; ++it)
            present = *it == camera;
        if (!present)
            return;
        treeGuard->scrollToItem(camera);
        Click(treeGuard->viewport(), treeGuard->visualItemRect(camera).center());
        if (panelGuard == nullptr)
            return;
        if (QComboBox* combo = panelGuard->RoleCombo()) {
            if (roleIndex >= 0 && combo->isEnabled())
                combo->setCurrentIndex(roleIndex);
        }
        if (panelGuard == nullptr)
            return;
        QLineEdit* field = panelGuard->PasswordEdit();
        if (field == nullptr || !field->isVisible())
            return;
        Click(field, field->rect().center());
        Key(field, Qt::Key_A, Qt::ControlModifier);
        Key(field, Qt::Key_Backspace);
        for (const QChar c : password) {
            if (field == nullptr)
                return;
            Key(field, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
        }
        if (panelGuard == nullptr || panelGuard->LoginButton() == nullptr)
            return;
        QWidget* button = panelGuard->LoginButton();
        Click(button, button->rect().center());
    };
    // A route's login as well as the walk's own: the next step waits for what it brings up.
    m_afterLogin = true;
    return QStringLiteral("log in to '%1' as %2 with '%3'")
        .arg(Short(cameraText), YdLoginOptWidget::GetRoleText(role), password);
}

void ExploreWalker::ExitMove()
{
    if (++m_exitMoves > 200) {
        Say(QStringLiteral("@exit gave up: the windows did not close"));
        return;
    }
    QTimer::singleShot(300, this, &ExploreWalker::ExitMove);
    if (QWidget* popup = QApplication::activePopupWidget()) {
        Say(QStringLiteral("@exit escape %1").arg(WindowName(popup)));
        Key(popup, Qt::Key_Escape);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        auto* box = qobject_cast<TVNCustomMessageBox*>(modal);
        auto* text = modal->findChild<QLabel*>(QStringLiteral("cMessageText"));
        if (box != nullptr && text != nullptr
            && text->text() == QCoreApplication::translate("VextraClient", "Exit now?") && box->cOKButton() != nullptr) {
            Say(QStringLiteral("@exit answer Yes to 'Exit now?'"));
            Click(box->cOKButton(), box->cOKButton()->rect().center());
            return;
        }
        auto* kit = qobject_cast<TVNCustomMainWindow*>(modal);
        QWidget* close = nullptr;
        // Images still being written keep the windows open: a user who leaves stops that.
        if (qobject_cast<CSaveImageInfoDlg*>(modal) != nullptr && !kit->cCustomButtons().isEmpty()
            && kit->cCustomButtons().first()->isEnabled()) {
            Say(QStringLiteral("@exit cancel the saving of images"));
            QWidget* stop = kit->cCustomButtons().first();
            Click(stop, stop->rect().center());
            return;
        }
        if (kit != nullptr && kit->cCancelButton() != nullptr && kit->cCancelButton()->isVisible()
            && kit->cCancelButton()->isEnabled())
            close = kit->cCancelButton();
        else if (kit != nullptr && kit->cTitleBar() != nullptr && kit->cTitleBar()->cCloseButton() != nullptr
                 && kit->cTitleBar()->cCloseButton()->isVisible())
            close = kit->cTitleBar()->cCloseButton();
        Say(QStringLiteral("@exit close %1").arg(WindowName(modal)));
        if (close != nullptr)
            Click(close, close->rect().center());
        else
            Key(modal, Qt::Key_Escape);
        return;
    }
    // The monitor first: closing it brings the main window back.
    QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (qobject_cast<YdMultiClient*>(w) != nullptr) {
            main = w;
            break;
        }
        if (qobject_cast<VextraClient*>(w) != nullptr)
            main = w;
    }
    auto* kit = qobject_cast<TVNCustomMainWindow*>(main);
    if (kit == nullptr || kit->cTitleBar() == nullptr || kit->cTitleBar()->cCloseButton() == nullptr) {
        Say(QStringLiteral("@exit waiting: no window to close"));
        return;
    }
    QWidget* close = kit->cTitleBar()->cCloseButton();
    Say(QStringLiteral("@exit close-main %1").arg(WindowName(main)));
    Click(close, close->rect().center());
}
