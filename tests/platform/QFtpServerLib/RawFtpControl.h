#pragma once

// A raw FTP control connection from a chosen loopback address: sends exactly the bytes it is
// given, so a test can behave as a careless or hostile client would. Blocking, one thread.

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

class RawFtpControl
{
public:
    explicit RawFtpControl(quint16 port, const QString& source = QStringLiteral("127.0.0.1"))
    {
        m_socket.bind(QHostAddress(source), 0);
        m_socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
    }

    // The code of the next reply (the last line of a multi-line one); 0 once the server has
    // closed the connection, -1 when nothing complete came within the time.
    int Reply(int timeoutMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (m_socket.canReadLine()) {
                m_last = m_socket.readLine().trimmed();
                if (m_last.size() >= 4 && m_last.at(3) == ' ')
                    return m_last.left(3).toInt();
            }
            if (m_socket.state() == QAbstractSocket::UnconnectedState)
                return 0;
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0)
                return -1;
            m_socket.waitForReadyRead(int(qMin<qint64>(left, 500)));
        }
    }
    // The text of the last reply line read.
    QByteArray Last() const { return m_last; }

    void Send(const QByteArray& line)
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return;
        m_socket.write(line + "\r\n");
        m_socket.waitForBytesWritten(5000);
    }
    int Command(const QByteArray& line, int timeoutMs = 20000)
    {
        Send(line);
        return Reply(timeoutMs);
    }
    // Reads the greeting, then logs in; the code of the last reply (230 when logged in).
    int Login(const QString& user, const QString& password)
    {
        const int greeting = Reply();
        if (greeting != 220)
            return greeting;
        const int userReply = Command("USER " + user.toUtf8());
        return userReply == 331 ? Command("PASS " + password.toUtf8()) : userReply;
    }
    // Waits until the server has closed the connection; replies in between are read and dropped.
    bool WaitClosed(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            if (Reply(int(timeoutMs - timer.elapsed())) == 0)
                return true;
        }
        return false;
    }
    // The data port of a 227 reply to PASV; 0 when refused.
    quint16 Pasv()
    {
        if (Command("PASV") != 227)
            return 0;
        const int open = m_last.indexOf('(');
        const QList<QByteArray> parts = m_last.mid(open + 1, m_last.indexOf(')') - open - 1).split(',');
        return parts.size() == 6 ? quint16(parts.at(4).toInt() * 256 + parts.at(5).toInt()) : 0;
    }
    QTcpSocket& Socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_last;
};
