#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <utility>

#include "Hand.h"

// A program of the test's own in front of the client (xev, in a corner of the display unless
// placed otherwise), which the user types into: it prints every key it gets. Lives on the steps'
// thread.
class OtherProgram
{
public:
    explicit OtherProgram(Hand& hand, QString geometry = QStringLiteral("240x160+0+0"))
        : m_hand(hand), m_geometry(std::move(geometry))
    {
    }
    ~OtherProgram()
    {
        m_xev.kill();
        m_xev.waitForFinished(5000);
    }

    // Started and brought to the front, as a user does with a click on it: it has the keyboard.
    bool Start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_hand.Display());
        m_xev.setProcessEnvironment(env);
        // Its structure's events too: it says when its window is on the screen.
        m_xev.start(QStringLiteral("xev"), {QStringLiteral("-geometry"), m_geometry, QStringLiteral("-event"),
                                             QStringLiteral("keyboard"), QStringLiteral("-event"),
                                             QStringLiteral("structure")});
        if (!m_xev.waitForStarted(30000)) {
            m_hand.Fail(QStringLiteral("xev did not start"));
            return false;
        }
        // Its window as xev names it, not searched for among the display's windows: the client's
        // come and go meanwhile (a search that meets one gone dies of BadWindow).
        static const QRegularExpression outer(QStringLiteral("Outer window is 0x([0-9a-fA-F]+)"));
        QElapsedTimer clock;
        clock.start();
        while (!outer.match(QString::fromLatin1(m_output)).hasMatch() || !m_output.contains("MapNotify event")) {
            if (clock.elapsed() > 30000 || m_xev.state() != QProcess::Running) {
                m_hand.Fail(QStringLiteral("xev's window did not come on the screen: %1").arg(QString::fromLatin1(m_output)));
                return false;
            }
            m_xev.waitForReadyRead(50);
            m_output += m_xev.readAllStandardOutput();
        }
        const qulonglong id = outer.match(QString::fromLatin1(m_output)).captured(1).toULongLong(nullptr, 16);
        // As xdotool writes window ids.
        m_window = QByteArray::number(id);
        return m_hand.Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                                        QString::fromLatin1(m_window)})
               && HasKeyboard(QStringLiteral("xev brought to the front"));
    }

    // The display's keyboard is on it (the window manager hands it over on its own time).
    bool HasKeyboard(const QString& when)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            QByteArray active;
            m_hand.Run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}, &active);
            if (active.trimmed() == m_window)
                return true;
            if (clock.elapsed() > 10000) {
                m_hand.Fail(QStringLiteral("%1: the keyboard is not on xev (window %2) but on %3")
                                .arg(when, QString::fromLatin1(m_window), QString::fromLatin1(active.trimmed())));
                return false;
            }
            QThread::msleep(50);
        }
    }

    // Keys typed into it: all of them arrive there.
    bool Type(const QString& text)
    {
        const int before = m_keys;
        if (!m_hand.Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                      QStringLiteral("40"), text}))
            return false;
        QElapsedTimer clock;
        clock.start();
        while (m_keys - before < text.size()) {
            m_xev.waitForReadyRead(50);
            m_output += m_xev.readAllStandardOutput();
            m_keys = m_output.count("KeyPress event");
            if (clock.elapsed() > 10000) {
                m_hand.Fail(QStringLiteral("xev got %1 of the %2 keys typed into it").arg(m_keys - before).arg(text.size()));
                return false;
            }
        }
        return true;
    }

    QByteArray Window() const { return m_window; }

    // Closed, as a user closes it: its window goes, and with it the keyboard it had.
    bool Close()
    {
        m_xev.kill();
        if (m_xev.waitForFinished(10000))
            return true;
        m_hand.Fail(QStringLiteral("xev did not end"));
        return false;
    }

private:
    Hand& m_hand;
    QString m_geometry;
    QProcess m_xev;
    QByteArray m_window;
    QByteArray m_output;
    int m_keys = 0;
};
