#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// A work's loading window, shown on the GUI thread and taken down from whichever thread the work
// ends on (the work may have outlived the window that started it). The take-down reaches the GUI
// thread queued by name, so what crosses is made and read inside Qt (whose hand-over race checkers
// are told to trust) and no functor made on the worker is read there; and it takes down only the
// showing it was given: one made since (the next work's) stays.
class YdWorkWindowDown : public QObject
{
    Q_OBJECT

public:
    // GUI thread: shows the kit's loading window `loadingId` with text; the showing's number.
    static quint64 Show(const QString& text, int loadingId);
    // GUI thread: the number of the last showing of loadingId made here (0: none).
    static quint64 LastShown(int loadingId);
    // Any thread: takes showing `shown` of loadingId down, unless a later one was made since.
    static void Hide(int loadingId, quint64 shown);

private:
    explicit YdWorkWindowDown(QObject* parent);
    ~YdWorkWindowDown() override;
    static YdWorkWindowDown* Receiver();

private slots:
    void OnHide(int loadingId, quint64 shown);

private:
    QHash<int, quint64> m_lastShown;
    quint64 m_showings = 0;
};
