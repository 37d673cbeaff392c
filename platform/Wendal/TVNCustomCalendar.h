#pragma once

#include "TVNCustomWidget.h"

#include <QDateTime>

class QDateTimeEdit;
class QLabel;

// Date-time picker: style 2 one date-time, style 3 a start..end range. Values are clamped into
// the select range, and a range keeps start <= end.
class TVNCustomCalendar : public TVNCustomWidget
{
    Q_OBJECT
public:
    enum { StyleSingle = 2, StyleRange = 3 };
    explicit TVNCustomCalendar(QWidget* parent = nullptr, int style = StyleRange);

    void cSetStartDateTime(const QDateTime& dt);
    void cSetEndDateTime(const QDateTime& dt);
    void cSetDateTimeSelectRange(const QDateTime& minimum, const QDateTime& maximum);
    void cSetDateFormat(const QString& format);
    QDateTime cGetStartDateTime() const;
    QDateTime cGetEndDateTime() const;
    // Text in the current format (for the start / single value).
    void cSetDateTime(const QString& text);
    bool cIsRange() const { return m_range; }
    QDateTimeEdit* cStartEdit() const { return m_start; }
    QDateTimeEdit* cEndEdit() const { return m_end; }

signals:
    void SigDateTimeChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The month view names months and days in the kit's language.
    void ApplyLanguage();
    QDateTime clamp(const QDateTime& dt) const;
    bool m_range = true;
    QDateTimeEdit* m_start = nullptr;
    QDateTimeEdit* m_end = nullptr;
    QLabel* m_dash = nullptr;
    QDateTime m_min;
    QDateTime m_max;
    QString m_format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
};
