#pragma once

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

// Process-wide state of the kit: colour database, style selectors, global rules and the language
// flag. The application style sheet is rebuilt from it whenever a description is merged.
class TVNCustomStyleRegistry : public QObject
{
    Q_OBJECT
public:
    struct Description
    {
        QHash<QString, QString> colors;   // key without prefix -> value
        QMap<QString, QString> selectors; // name -> style-sheet text
        QStringList globalRules;
        QMap<int, QString> sheets;        // predefined style sheets by number
    };

    static TVNCustomStyleRegistry* instance();

    // Parses the kit's XML style description; false on malformed text.
    static bool parse(const QByteArray& xml, Description* out, QString* error = nullptr);
    static QString stripColorPrefix(const QString& key);

    bool merge(const Description& d);
    QString color(const QString& key) const;      // empty when missing
    bool hasColor(const QString& key) const;
    QString selector(const QString& name) const;
    QString sheet(int type) const;
    QString applicationStyleSheet() const;
    // Writes the application style sheet once (first kit widget or explicit merge).
    void applyToApplication();
    void ensureFontSubstitutions();
    // The installed family that stands in for the ones the windows name.
    static QString substituteFamily(const QStringList& installed);

    void setLanguage(int language);
    int language() const;

signals:
    void SigLanguageChanged(int language);
    void SigStyleChanged();

private:
    TVNCustomStyleRegistry();
    void loadDefaults();

    mutable QMutex m_mutex;
    Description m_data;
    std::atomic<int> m_language{1};
    bool m_appliedToApp = false;
    bool m_fontsDone = false;
};
