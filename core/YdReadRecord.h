#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What a window read from its camera, part by part (a role, a prompt, a table): a part that could
// not be read shows defaults, not the camera's values, so nothing of it is written back until a
// later read of it succeeds; the parts that were read are written as usual. A part once read stays
// read: reading again asks only for the parts still unread. Parts are named by a text of the
// window's own translation context, said in the user's language whenever the notice is made.
class YdReadRecord
{
    Q_DECLARE_TR_FUNCTIONS(YdReadRecord)

public:
    // Records the outcome of a part's read and returns it. A part read before stays read.
    bool Take(const char* context, const char* name, bool read);
    // The same for a part named by a text already in the user's language (a protocol's name).
    bool Take(const QString& shownName, bool read);
    // Forgets every part (the window reads a camera anew).
    void Clear() { m_parts.clear(); }
    // False for a part that could not be read; true for one read or never asked about.
    bool IsRead(const char* name) const;
    bool IsRead(const QString& name) const;
    // True for a part never asked about or still unread: the next read asks for it.
    bool Wanted(const char* name) const;
    bool Wanted(const QString& name) const;
    bool AllRead() const;
    bool AnyRead() const;
    // The parts still unread, in the user's language, in the order they were first taken.
    QStringList Unread() const;
    // What the window says while a part is unread: which, and that nothing of it is written;
    // empty when every part was read.
    QString Notice() const;

private:
    struct Part
    {
        const char* context;   // null: the name is shown as it is
        QString name;
        bool read;
    };
    QList<Part> m_parts;
};
