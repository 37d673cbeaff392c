/*
 * A date-time picker made of two QDateTimeEdit children, a start edit and an end edit, with a dash
 * between them. In single style the end edit and dash are built but hidden, and getters read the
 * start. Setters pass values through clamp(), which keeps them inside the optional select range.
 * Two connections make moving either side push the other, so that start never passes end. Both
 * edits forward their changes as SigDateTimeChanged, and the month view follows the kit language
 * on each LanguageChange.
 */
#include "TVNCustomCalendar.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>

#include "TVNCustom.h"

TVNCustomCalendar::TVNCustomCalendar(QWidget* parent, int style) : TVNCustomWidget(parent, style)
{
    // Any style other than StyleSingle, including unknown numbers, is treated as a range.
    m_range = style != StyleSingle;
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto makeEdit = [this](const QString& name) {
        auto* e = new QDateTimeEdit(this);
        e->setObjectName(name);
        e->setCalendarPopup(true);
        // This reads m_format's default at construction. Later formats are set through
        // cSetDateFormat.
        e->setDisplayFormat(m_format);
        // The month view's header names the month and the year in the text colour on a ground of
        // its own: the window around it may paint plain widgets in that colour (a white page).
        e->calendarWidget()->setStyleSheet(QStringLiteral(
            "QWidget#qt_calendar_navigationbar { background-color: #E8EEF9; }"
            "QWidget#qt_calendar_navigationbar QToolButton { color: #1D2129; }"
            "QWidget#qt_calendar_navigationbar QSpinBox { color: #1D2129; background-color: #FFFFFF; }"));
        // Each edit forwards its change, so moving one side of a range can emit the signal twice:
        // once for it and once for the side it pushes.
        connect(e, &QDateTimeEdit::dateTimeChanged, this, &TVNCustomCalendar::SigDateTimeChanged);
        return e;
    };
    m_start = makeEdit(QStringLiteral("cStartDateTime"));
    l->addWidget(m_start, 1);
    m_dash = new QLabel(QStringLiteral("-"), this);
    m_end = makeEdit(QStringLiteral("cEndDateTime"));
    l->addWidget(m_dash);
    l->addWidget(m_end, 1);
    m_dash->setVisible(m_range);
    m_end->setVisible(m_range);
    // The locale is set before the first value, so the value is shown with month and day names in
    // the kit language.
    ApplyLanguage();
    const QDateTime now = QDateTime::currentDateTime();
    m_start->setDateTime(now);
    m_end->setDateTime(now);
    // A range keeps start <= end whichever side the user moves.
    connect(m_start, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& dt) {
        if (m_range && dt > m_end->dateTime())
            m_end->setDateTime(dt);
    });
    connect(m_end, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& dt) {
        if (m_range && dt < m_start->dateTime())
            m_start->setDateTime(dt);
    });
}

void TVNCustomCalendar::ApplyLanguage()
{
    // Any language other than Chinese uses the English (UK) names.
    const QLocale locale = TVNCustom::language() == TVNCustom::LanguageChinese
                               ? QLocale(QLocale::Chinese, QLocale::China)
                               : QLocale(QLocale::English, QLocale::UnitedKingdom);
    for (QDateTimeEdit* e : {m_start, m_end}) {
        e->setLocale(locale);
        e->calendarWidget()->setLocale(locale);
    }
}

void TVNCustomCalendar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyLanguage();
    TVNCustomWidget::changeEvent(event);
}

QDateTime TVNCustomCalendar::clamp(const QDateTime& dt) const
{
    QDateTime v = dt;
    // An invalid bound is open. Example: with min 10:00 and max 12:00, 13:00 becomes 12:00 and
    // 09:00 becomes 10:00.
    if (m_min.isValid() && v < m_min)
        v = m_min;
    if (m_max.isValid() && v > m_max)
        v = m_max;
    return v;
}

void TVNCustomCalendar::cSetStartDateTime(const QDateTime& dt)
{
    // Invalid date-times are ignored and leave the current value in place.
    if (dt.isValid())
        m_start->setDateTime(clamp(dt));
}

void TVNCustomCalendar::cSetEndDateTime(const QDateTime& dt)
{
    if (dt.isValid())
        m_end->setDateTime(clamp(dt));
}

void TVNCustomCalendar::cSetDateTimeSelectRange(const QDateTime& minimum, const QDateTime& maximum)
{
    m_min = minimum;
    m_max = maximum;
    // Bounds given in reverse order are swapped, so (12:00, 10:00) acts as 10:00..12:00.
    if (m_min.isValid() && m_max.isValid() && m_min > m_max)
        std::swap(m_min, m_max);
    // An invalid bound leaves that edit's own limit unchanged. The current values are then
    // clamped, which may move them.
    for (QDateTimeEdit* e : {m_start, m_end}) {
        if (m_min.isValid())
            e->setMinimumDateTime(m_min);
        if (m_max.isValid())
            e->setMaximumDateTime(m_max);
        e->setDateTime(clamp(e->dateTime()));
    }
}

void TVNCustomCalendar::cSetDateFormat(const QString& format)
{
    if (format.isEmpty())
        return;
    m_format = format;
    m_start->setDisplayFormat(format);
    m_end->setDisplayFormat(format);
}

QDateTime TVNCustomCalendar::cGetStartDateTime() const
{
    return m_start->dateTime();
}

QDateTime TVNCustomCalendar::cGetEndDateTime() const
{
    // In single style the hidden end edit is never read. The end equals the start.
    return m_range ? m_end->dateTime() : m_start->dateTime();
}

void TVNCustomCalendar::cSetDateTime(const QString& text)
{
    // Text in the current format is tried first, then ISO 8601. If neither parses, the invalid
    // result is ignored by cSetStartDateTime.
    const QDateTime dt = QDateTime::fromString(text, m_format);
    cSetStartDateTime(dt.isValid() ? dt : QDateTime::fromString(text, Qt::ISODate));
}
