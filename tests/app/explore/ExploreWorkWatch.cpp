/*
 * Finds the top-level windows showing work in progress and tracks how long each has kept the same
 * texts and progress values, reporting one as stuck once that lasts past the limit. WorkWindows
 * picks the candidates afresh on each look. Update is called again and again with growing times
 * and rebuilds the watch table from the windows still shown, so a closed window is dropped and one
 * shown again starts over. Waiting reads only what the last Update stored.
 */
#include "ExploreWorkWatch.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>

#include "TVNCustomLoadingDialog.h"
#include "VextraClient.h"
#include "YdMultiClient.h"

namespace {

QString Name(const QWidget* w)
{
    // Yields the class name, with "#objectName" added when that is set and differs from it, e.g.
    // "QDialog#work".
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty() && w->objectName() != name)
        name += QLatin1Char('#') + w->objectName();
    return name;
}

bool HasSomethingToUse(const QWidget* w)
{
    // Controls whose window() is not w sit in windows of their own, so they do not make w usable.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->window() != w || !c->isVisible() || !c->isEnabled())
            continue;
        if (qobject_cast<QAbstractButton*>(c) != nullptr || qobject_cast<QLineEdit*>(c) != nullptr
            || qobject_cast<QComboBox*>(c) != nullptr || qobject_cast<QAbstractSpinBox*>(c) != nullptr
            || qobject_cast<QAbstractItemView*>(c) != nullptr)
            return true;
    }
    return false;
}

} // namespace

ExploreWorkWatch::ExploreWorkWatch(qint64 stuckMs) : m_stuckMs(stuckMs) {}

QList<QWidget*> ExploreWorkWatch::WorkWindows()
{
    QList<QWidget*> out;
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The main windows show gauges of their own; menus and file dialogs are no work.
        if (!w->isVisible() || qobject_cast<VextraClient*>(w) != nullptr || qobject_cast<YdMultiClient*>(w) != nullptr
            || qobject_cast<QMenu*>(w) != nullptr || qobject_cast<QFileDialog*>(w) != nullptr)
            continue;
        // A window is at work if it is a loading dialog, holds a visible progress bar of its own,
        // or is the active modal with no usable control.
        bool work = qobject_cast<TVNCustomLoadingDialog*>(w) != nullptr;
        for (QProgressBar* bar : w->findChildren<QProgressBar*>())
            work = work || (bar->window() == w && bar->isVisible());
        if (!work && w == modal)
            work = !HasSomethingToUse(w);
        if (work)
            out.append(w);
    }
    return out;
}

QStringList ExploreWorkWatch::Update(int lastStep, qint64 nowMs)
{
    QStringList failures;
    QHash<QWidget*, Watch> seen;
    for (QWidget* w : WorkWindows()) {
        // The signature joins the title, every visible label's text and each bar's value/maximum;
        // any change restarts the clock.
        QString signature = w->windowTitle();
        QString text;
        for (QLabel* label : w->findChildren<QLabel*>()) {
            if (!label->isVisible())
                continue;
            signature += QLatin1Char('|') + label->text();
            if (text.isEmpty())
                text = label->text().simplified();
        }
        for (QProgressBar* bar : w->findChildren<QProgressBar*>())
            signature += QStringLiteral("|%1/%2").arg(bar->value()).arg(bar->maximum());
        Watch watch = m_watches.value(w);
        if (watch.window.isNull()) {
            watch = Watch{w, lastStep, nowMs, signature, false};
        } else if (watch.signature != signature) {
            watch.signature = signature;
            watch.sinceMs = nowMs;
        } else if (!watch.reported && nowMs - watch.sinceMs > m_stuckMs) {
            if (text.isEmpty())
                text = w->windowTitle();
            failures << QStringLiteral("stuck: %1 '%2' stayed %3 s without progress, opened by step %4")
                            .arg(Name(w), text.left(60))
                            .arg(m_stuckMs / 1000)
                            .arg(watch.openedAt);
            watch.reported = true;
        }
        seen.insert(w, watch);
    }
    // Swapping in only the windows seen now forgets closed ones.
    m_watches.swap(seen);
    return failures;
}

bool ExploreWorkWatch::Waiting() const
{
    // A popup outranks a modal; a watched window counts only if nothing asks or it is the asking
    // one.
    QWidget* asking = QApplication::activePopupWidget();
    if (asking == nullptr)
        asking = QApplication::activeModalWidget();
    for (auto it = m_watches.cbegin(); it != m_watches.cend(); ++it) {
        if (!it->window.isNull() && !it->reported && (asking == nullptr || asking == it->window.data()))
            return true;
    }
    return false;
}
