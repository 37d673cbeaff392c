#pragma once

#include "TVNCustomObject.h"
#include "TVNCustomQssHelper.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPoint>
#include <QMap>
#include <QPointer>
#include <QVariant>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class TVNCustomPushButton;
class TVNCustomTitleBar;
class TVNCustomWidget;

// Framed, frameless window or dialog: title bar, central widget and a button bar with OK/Cancel
// and custom buttons. exec() returns 1 only through cOnOKClicked(); Cancel, Esc and closing give 0.
class TVNCustomMainWindow : public QDialog, public TVNCustomObject, public TVNCustomQssHelper
{
    Q_OBJECT
public:
    using TVNCustomQssHelper::cLanguageChange;
    // Parameters of cSetParameter the kit itself reads.
    enum Parameter { ParamShadowMargin = 8 };

    explicit TVNCustomMainWindow(QWidget* parent = nullptr);
    ~TVNCustomMainWindow() override;

    TVNCustomTitleBar* cTitleBar() const { return m_titleBar; }
    void cSetTitleText(const QString& text);
    void cSetTitleVisible(bool visible);

    void cSetCentralWidget(QWidget* widget);
    QWidget* cCentralWidget() const { return m_central; }

    // 1 OK, 2 Cancel, 3 both; 0 none.
    void cSetButtons(int flags);
    int cButtons() const { return m_buttons; }
    void cSetEnableButtonBar(bool enable);
    bool cButtonBarEnabled() const;
    void cAddCustomButtons(const QStringList& texts);
    TVNCustomPushButton* cOKButton() const { return m_ok; }
    TVNCustomPushButton* cCancelButton() const { return m_cancel; }
    QList<TVNCustomPushButton*> cCustomButtons() const { return m_customButtons; }

    // 1-px frame; a drop shadow needs a compositor the kit cannot count on.
    void cEnableDefualtShadow();

    void cShowMaximized();
    void cSetParameter(int param, const QVariant& value);
    QVariant cParameter(int param) const { return m_params.value(param); }
    // Non-zero: the frameless window resizes from its edges.
    void cSetStrechEdges(int edgeFlags);
    // A window that stands over its owner whenever it shows (progress windows): centred over the
    // owner at every show, however it was placed before, and put back there when the window
    // manager places it elsewhere while it is shown.
    void cSetKeptOverOwner(bool kept);
    bool cIsKeptOverOwner() const { return m_keptOverOwner; }
    // The window this one opens over when it has no shown owner of its own (a box raised for the
    // window the user works in). A window with a parent opens centred over it at every show
    // unless its caller placed it, and follows that window while it settles (a main window the
    // window manager maximises after the dialog came up) until the user moves the dialog.
    void cSetPlacedOver(QWidget* window);
    // True while the window is smaller than designed because its screen is: its body scrolls
    // between the title bar and the button bar.
    bool cIsFittedToScreen() const { return m_fitted; }
    int cStrechEdges() const { return m_strechEdges; }

    // True when Return/Enter runs cOnOKClicked(): the window shows an enabled OK button. A dialog
    // with an OK of its own (not in the bar) answers for it.
    virtual bool cTakesReturn() const;

    // True while exec() runs for this window.
    bool cIsExecuting() const { return m_inExec; }

public slots:
    int exec() override;
    void done(int result) override;
    virtual void cOnOKClicked();
    virtual void cOnCancelCliked();

signals:
    void cSigButtonClick(int index);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    virtual void cRetranslateKitTexts();

private:
    Qt::Edges edgesAt(const QPoint& pos) const;
    void updateShadowMargin();
    void ShowFrameLine();
    bool placesItself() const;
    void fitToScreen();
    void followOwner(QWidget* owner);
    QWidget* placeOverOwner(QWidget* over);


    TVNCustomWidget* m_frame = nullptr;
    TVNCustomWidget* m_frameLine = nullptr; // a dialog's frame line, over everything in the frame
    TVNCustomTitleBar* m_titleBar = nullptr;
    QVBoxLayout* m_centralLayout = nullptr;
    QWidget* m_central = nullptr;
    QScrollArea* m_centralScroll = nullptr; // once the window was larger than its screen
    bool m_fitted = false;
    bool m_fitting = false;
    QSize m_designedSize, m_designedMin, m_designedMax; // while fitted
    QSize m_fittedMin, m_fittedMax;                     // what fitting set
    QPointer<QWidget> m_followed;                       // the owner it was centred over
    TVNCustomWidget* m_buttonBar = nullptr;
    QHBoxLayout* m_customLayout = nullptr;
    TVNCustomPushButton* m_ok = nullptr;
    TVNCustomPushButton* m_cancel = nullptr;
    QList<TVNCustomPushButton*> m_customButtons;
    int m_buttons = 0;
    int m_strechEdges = 0;
    bool m_inExec = false;
    bool m_centred = false;   // exec placed it over its owner...
    QPoint m_centredAt;       // ...here
    bool m_keptOverOwner = false;
    int m_keptCorrections = 0; // put back since the last show
    QElapsedTimer m_shownAt;
    bool m_touched = false;   // pressed on since the last show
    bool m_followsNewOwner = false; // a box: placed over the window it stands over next
    bool m_settled = true;    // mapped by the window manager since the last show
    int m_shows = 0;
    QPointer<QWidget> m_placedOver;
    bool m_doneCalled = false;
    int m_doneResult = 0;
    QMap<int, QVariant> m_params;
};
