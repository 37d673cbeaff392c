/*
 * Declares the title bar widget, its button and zone accessors, the three control signals, and the
 * drag state. m_pressed and m_dragging are kept by the mouse handlers. m_glyphColor is shared by
 * the glyph updates.
 */
#pragma once

#include "TVNCustomWidget.h"

#include <QColor>
#include <QPoint>
#include <QPointer>

class QHBoxLayout;
class QLabel;
class QMenu;
class TVNCustomPushButton;

// Title bar of a framed kit window: tool zones, title text, custom area, menu buttons and the
// window controls. Dragging it moves the window; a double click toggles maximise when the
// min/max controls (8) are on.
class TVNCustomTitleBar : public TVNCustomWidget
{
    Q_OBJECT
public:
    // style is passed on to the kit widget base.
    explicit TVNCustomTitleBar(QWidget* parent = nullptr, int style = 0);

    void cSetTitleText(const QString& text);
    QString cTitleText() const;
    QLabel* cTitleLabel() const { return m_title; }

    // 4 close, 8 minimise + maximise/restore, 0 none.
    void cSetTitleControls(int flags);
    int cTitleControls() const { return m_controls; }

    TVNCustomPushButton* cAddToolButton(bool leftZone, int spacing = 0);
    QWidget* cAddToolWidget(bool leftZone, int spacing = 0);
    QWidget* cAddToolSeparatorLine();
    QWidget* cAddCustomWidget();
    // true shows the tool zones that hold items and hides the custom area; false does the reverse.
    void cSetCustomTitleWidgetVisible(QWidget* widget, bool toolButtonsVisible);
    TVNCustomPushButton* cAddMenu(QMenu* menu, const QString& text);
    void cSetMenuPosition(Qt::Alignment align);
    void cSetTitleIsCustom(bool custom);
    void cSetCustomTextSize(int width, int height);
    void cSetButtonAttributeValue(const QString& attribute, const QString& value, int itemState = 0);

    TVNCustomPushButton* cMinButton() const { return m_min; }
    TVNCustomPushButton* cMaxButton() const { return m_max; }
    TVNCustomPushButton* cCloseButton() const { return m_close; }

signals:
    void SigMinimize();
    void SigMaximizeToggle();
    void SigClose();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateMaxIcon();
    void updateControlColor();
    bool eventFilter(QObject* watched, QEvent* event) override;

    QHBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_leftZone = nullptr;
    QHBoxLayout* m_rightZone = nullptr;
    QHBoxLayout* m_menuZone = nullptr;
    QHBoxLayout* m_customZone = nullptr;
    QWidget* m_leftHost = nullptr;
    QWidget* m_rightHost = nullptr;
    QWidget* m_customHost = nullptr;
    QLabel* m_title = nullptr;
    TVNCustomPushButton* m_min = nullptr;
    TVNCustomPushButton* m_max = nullptr;
    TVNCustomPushButton* m_close = nullptr;
    // Colour the control glyphs were last painted in; updateControlColor compares against it to
    // skip needless repaints.
    QColor m_glyphColor{0x5C, 0x63, 0x70};
    // Last flags given to cSetTitleControls; the double-click handler reads it.
    int m_controls = 4;
    Qt::Alignment m_menuAlign = Qt::AlignLeft;
    // Set by a left press on a window that is not maximised, and cleared on release or when the
    // window manager takes the move.
    bool m_pressed = false;
    // True once the cursor has passed the drag distance and the bar is moving the window itself.
    bool m_dragging = false;
    // Global press position, used to measure the drag distance.
    QPoint m_pressPos;
    // Cursor position relative to the window frame at the press.
    QPoint m_dragOffset;
};
