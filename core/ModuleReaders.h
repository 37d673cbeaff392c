#pragma once

#include <QCoreApplication>
#include <QList>
#include <QStringList>

class IYdDeviceControl;

// What in the loaded scheme reads a module's results: a branch's condition, a bound parameter of
// another module (a protocol's output data, an IO or NG condition), a row of the result output,
// an item of the custom logic. Deleting the module empties all of these, so every way of
// deleting one names them in a question first and shows the state afterwards.
class ModuleReaders
{
    Q_DECLARE_TR_FUNCTIONS(ModuleReaders)
public:
    // The ids that go with module id: its own and, for a branch, those of its tools.
    static QList<int> Gone(IYdDeviceControl* camera, int id);
    // One line per reader of any of the modules gone with ids (readers gone too are left out),
    // in the camera's module order.
    static QStringList Lines(IYdDeviceControl* camera, const QList<int>& ids, bool english);
    // The question to ask before deleting id; empty when nothing reads it.
    static QString Question(IYdDeviceControl* camera, int id, bool english);
    // A module as the pages name it: "Code Reading 12", a protocol "TCP Server200" (its row's
    // text); the custom name before the type's name.
    static QString Name(IYdDeviceControl* camera, int id, bool english);
    // After the modules gone were deleted: the client's copy of the branch conditions loses their
    // entries and every parameter that read one of them, as the camera's conditions did.
    static void ForgetInConditions(const QList<int>& gone);
};
