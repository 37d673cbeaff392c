#pragma once

#include <QFont>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;
class QStyleOption;

// Style values of one widget, kept per (attribute, sub-control) and item state and written as the
// widget's own style sheet under a per-object selector. Item states: 0 normal, 1 hover,
// 2 pressed, 3 disabled (4 checked). Colour values may be "#RRGGBB", "#AARRGGBB", a gradient text
// or a colour-database key "TVN_DB_COLOR_..."; a missing key gives no rule.
class TVNCustomObject
{
public:
    explicit TVNCustomObject(QWidget* target, const QString& text = QString(),
                             const QString& styleName = QStringLiteral("Default"));
    virtual ~TVNCustomObject();

    void cSetFontColor(const QString& color, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetFontSize(int px, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetFont(const QFont& font, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetFontFamily(const QString& family, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetBackgroundColor(const QString& color, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetBackgroundImage(const QString& path, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetBorderImage(const QString& path, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetBorderColor(const QString& color, int edge = 4, int itemState = 0,
                         const QStringList& subControls = QStringList());
    void cSetBorderWidth(int px, int edge = 4, int itemState = 0, const QStringList& subControls = QStringList());
    void cSetBorderRadius(int px, int corner = 4, int itemState = 0, const QStringList& subControls = QStringList());
    // Generic attribute in CamelCase ("Padding", "BackgroundColor", "MinHeight", ...) or a
    // style-sheet property name ("padding-left").
    void cSetAttributeValue(const QString& attribute, const QString& value, int itemState = 0,
                            const QStringList& subControls = QStringList());
    // Value as stored (state 0 and no sub-control unless given); empty when unset.
    QString cGetAttributeValue(const QString& attribute, int itemState = 0,
                               const QString& subControl = QString()) const;

    void cSetStyleSelector(const QString& selector);
    void cSetStyleSelector(int selector);
    QString cStyleSelector() const { return m_selector; }
    void cSetClassName(const QString& name);
    void cSetParentClassName(const QString& name);
    void cResetAllValue();

    void cSetIcon(const QString& path, int itemState = 0);
    void cSetIconAlign(Qt::Alignment align);
    QString cIconPath(int itemState = 0) const;
    Qt::Alignment cIconAlign() const { return m_iconAlign; }

    // Paints background, border, background image and text of the state in option.
    void cDrawWidget(QPainter* painter, const QRect& rect, const QStyleOption* option);

    void* cPrivateData() const { return m_private; }
    void cSetPrivateData(void* data) { m_private = data; }

    virtual void cLanguageChange();

    // Style sheet this object writes for its widget (for tests and diagnostics).
    QString cStyleSheet() const;
    int cObjectId() const { return m_id; }
    QString cStyleName() const { return m_styleName; }
    QWidget* cTarget() const { return m_target; }

    // Style-sheet property of an attribute name ("FontColor" -> "color").
    static QString propertyName(const QString& attribute);

protected:
    void cApplyStyle();
    // Text values (colour, font) of the normal sub-control also reach this descendant, e.g. the
    // title label of a title bar.
    void cSetTextChildSelector(const QString& selector);
    virtual void cOnIconChanged() {}

private:
    QString resolveValue(const QString& property, const QString& value) const;

    QPointer<QWidget> m_target;
    int m_id = 0;
    QString m_styleName;
    QString m_selector;
    QString m_textChild;
    QString m_written; // sheet last written by the kit
    // key "property|subControl" -> state -> raw value
    QMap<QString, QMap<int, QString>> m_values;
    QMap<int, QString> m_icons;
    Qt::Alignment m_iconAlign = Qt::AlignLeft | Qt::AlignVCenter;
    void* m_private = nullptr;
};
