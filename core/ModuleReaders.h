#pragma once

#include <QCoreApplication>
#include <QList>
#include <QStringList>

class IYdDeviceControl;

// What in the loaded scheme reads a module's results: a branch's condition, every parameter linked
// to a published value (the Tool Results' output condition, a protocol's output data, the IO output
// value, the name a saved picture takes, a tool's match text), a row or array element of the Tool
// Results, an item of the custom logic. Deleting the module empties all of these, so every way of
// deleting one names them in a question first, as the pages show them, and shows the state
// afterwards.
class ModuleReaders
{
    Q_DECLARE_TR_FUNCTIONS(ModuleReaders)
public:
    struct Found
    {
        QStringList lines;    // one per reader
        QStringList unread;   // what the camera could not be asked: more may read the modules
    };

    // The ids that go with module id: its own and, for a branch, those of its tools.
    static QList<int> Gone(IYdDeviceControl* camera, int id);
    // The readers of any of the modules gone with ids (readers gone too are left out), in the
    // camera's module order. Where the camera does not answer for a branch, the client's own
    // record of its condition stands in.
    static Found Find(IYdDeviceControl* camera, const QList<int>& ids, bool english);
    // Find's lines followed by what could not be read.
    static QStringList Lines(IYdDeviceControl* camera, const QList<int>& ids, bool english);
    // The question to ask before deleting id; empty when nothing reads it and everything could be
    // read.
    static QString Question(IYdDeviceControl* camera, int id, bool english);
    // A module as the pages name it: "Code Reading 12", a protocol "TCP Server200" (its row's
    // text), the output modules by their pages ("Save Image"); the custom name before the type's.
    static QString Name(IYdDeviceControl* camera, int id, bool english);
    // After the modules gone were deleted: the client's copy of the branch conditions loses their
    // entries and every parameter that read one of them, as the camera's conditions did.
    static void ForgetInConditions(const QList<int>& gone);
};
