/*
 * Keeps one entry per part name, in the order parts were first taken. Both Take overloads merge a
 * repeat into the existing entry, so a success is never undone. Lookups scan the list, and a name
 * never taken counts as both read and wanted.
 */
#include "YdReadRecord.h"

bool YdReadRecord::Take(const QString& shownName, bool read)
{
    for (Part& part : m_parts) {
        if (part.name == shownName) {
            // A part read once stays read even if this read failed. The return value is this
            // call's outcome, not the merged one.
            part.read = part.read || read;
            return read;
        }
    }
    m_parts.append({nullptr, shownName, read});
    return read;
}

bool YdReadRecord::Take(const char* context, const char* name, bool read)
{
    // Entries are matched by name alone, so the same name under another context merges into the
    // first entry.
    const QString key = QString::fromUtf8(name);
    for (Part& part : m_parts) {
        if (part.name == key) {
            part.read = part.read || read;
            return read;
        }
    }
    m_parts.append({context, key, read});
    return read;
}

bool YdReadRecord::IsRead(const char* name) const { return IsRead(QString::fromUtf8(name)); }

bool YdReadRecord::IsRead(const QString& key) const
{
    for (const Part& part : m_parts) {
        if (part.name == key)
            return part.read;
    }
    // An unknown name counts as read, so IsRead and Wanted both answer true for it.
    return true;
}

bool YdReadRecord::Wanted(const char* name) const { return Wanted(QString::fromUtf8(name)); }

bool YdReadRecord::Wanted(const QString& key) const
{
    for (const Part& part : m_parts) {
        if (part.name == key)
            return !part.read;
    }
    return true;
}

bool YdReadRecord::AllRead() const
{
    for (const Part& part : m_parts) {
        if (!part.read)
            return false;
    }
    return true;
}

bool YdReadRecord::AnyRead() const
{
    for (const Part& part : m_parts) {
        if (part.read)
            return true;
    }
    return false;
}

QStringList YdReadRecord::Unread() const
{
    QStringList names;
    // Parts taken with a context are translated on every call, so the list follows the language in
    // force now.
    for (const Part& part : m_parts) {
        if (!part.read)
            names << (part.context != nullptr ? QCoreApplication::translate(part.context, part.name.toUtf8().constData())
                                              : part.name);
    }
    return names;
}

QString YdReadRecord::Notice() const
{
    const QStringList names = Unread();
    if (names.isEmpty())
        return QString();
    //: Between the names of parts of a window that could not be read.
    const QString list = names.join(tr(", "));
    return tr("Not read from the camera: %1. Nothing of it is written until it is read.").arg(list);
}
