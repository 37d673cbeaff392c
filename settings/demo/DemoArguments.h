#pragma once

#include <QStringList>

// Command line of a demo: options are taken out as they are read, what stays is positional.
class DemoArguments
{
public:
    explicit DemoArguments(const QStringList& args) : m_args(args) {}

    // The value after flag, or empty.
    QString Take(const QString& flag)
    {
        const int at = m_args.indexOf(flag);
        if (at < 0 || at + 1 >= m_args.size())
            return QString();
        const QString value = m_args.at(at + 1);
        m_args.erase(m_args.begin() + at, m_args.begin() + at + 2);
        return value;
    }
    bool TakeSwitch(const QString& flag) { return m_args.removeAll(flag) > 0; }
    // The first positional argument as a number, or fallback.
    int Index(int fallback) const { return m_args.size() > 1 ? m_args.at(1).toInt() : fallback; }

private:
    QStringList m_args;
};
