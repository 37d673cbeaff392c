#include "ToolItemWidget.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "TVNCustom.h"
#include "ToolNameElide.h"
#include "YdListenManager.h"

namespace {

QPixmap EditButtonImage(int state)
{
    // Loaded once per process; state 2 (hover) looks like the normal button.
    static const QHash<int, QPixmap> images = {
        {0, QPixmap(QStringLiteral(":Client/VextraClient/ic_toolsettings_normal.png"))},
        {1, QPixmap(QStringLiteral(":Client/VextraClient/ic_toolsettings_click.png"))},
        {3, QPixmap(QStringLiteral(":Client/VextraClient/ic_toolsettings_disable.png"))},
    };
    return images.value(state == 2 ? 0 : state, images.value(0));
}

QString Background(int mode, bool selected, int result)
{
    if (mode == 1)
        return selected ? QStringLiteral(":/Client/VextraClient/bg_toolbar_click.png")
                        : QStringLiteral(":/Client/VextraClient/bg_toolbar.png");
    const char* state = result == 1 ? "ok" : (result == 0 ? "ng" : "not");
    return QStringLiteral(":/Client/VextraClient/card_%1_%2_shadow.png")
        .arg(QLatin1String(state), selected ? QLatin1String("click") : QLatin1String("normal"));
}

// The frame's right edge comes from the image's last columns whatever the card's width, so a card
// narrower than its image (inside a branch) still shows a closed frame.
void DrawBackground(QPainter& p, const QPixmap& image, int width)
{
    const int edge = 24;
    const int shown = width + 5; // the image starts 5 px left of the card
    if (image.width() <= shown || shown <= edge) {
        p.drawPixmap(-5, 0, image);
        return;
    }
    p.drawPixmap(QRect(-5, 0, shown - edge, image.height()), image, QRect(0, 0, shown - edge, image.height()));
    p.drawPixmap(QRect(width - edge, 0, edge, image.height()), image,
                 QRect(image.width() - edge, 0, edge, image.height()));
}

QColor TextColour(const char* key, const QColor& fallback)
{
    const QBrush b = TVNCustom::getDataBaseColor(QLatin1String(key));
    return b.style() == Qt::NoBrush ? fallback : b.color();
}

} // namespace

ToolItemWidget::ToolItemWidget(const YdToolBox::BaseToolInfo& tool, QWidget* parent, int mode)
    : ToolBasicItem(tool, parent, mode)
{
    connect(this, &ToolBasicItem::SigUpdate, this, &ToolBasicItem::OnUpdate);
    YdListenManager::Instance()->AddListener(this, 1);
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_ToolItem_Bg_Dafault"), TVNCustom::StateNormal);
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_ToolItem_Bg_Hover"), TVNCustom::StateHover);
    cSetBackgroundColor(QStringLiteral("TVN_DB_COLOR_Color_ToolItem_Bg_Pressed"), TVNCustom::StatePressed);
    m_rectName = QRect(102, 17, 190, 30);
    setMouseTracking(true);
}

ToolItemWidget::~ToolItemWidget() { YdListenManager::Instance()->RemoveListener(this); }

int ToolItemWidget::FittingSize(QPainter& p, QFont font, const QString& text, int width, int largest, int smallest)
{
    // measured as the painter draws it
    for (int size = largest; size > smallest; --size) {
        font.setPixelSize(size);
        p.setFont(font);
        // eliding measures a little differently from the advance: both must let it whole
        if (p.fontMetrics().horizontalAdvance(text) <= width && p.fontMetrics().elidedText(text, Qt::ElideRight, width) == text)
            return size;
    }
    return smallest;
}

void ToolItemWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painted.clear();
    const int runMode = (m_nMode & 1) ? 1 : 2;
    // A sub-tool's card inside a branch is narrower than a plain card: its icon and texts start
    // further left and, on the run page, its result column is narrower, so that names and ranges
    // keep their room.
    const bool sub = m_stToolInfo.nParentID > 0;
    const int indent = sub ? kSubIndent : 0;
    // A branch's tree gives its sub-tool cards less than their own width: the button and the name
    // move in so that the button stays on the card and can be pressed.
    int right = width() >= 326 + 14 ? 326 : qMax(150, width() - 14);
    // The run page's result column keeps to the card's right edge, so that a sub-tool's card
    // inside a branch shows its value and verdict too; the button and the name move in for it.
    const int column = sub ? width() - kSubColumn : qMin(kResultColumn, width() - (kCardWidth - kResultColumn));
    if (IsRunPage())
        right = qMin(right, column - 12);
    m_rectEditBtn = QRect(QPoint(right - 31, 26), QPoint(right, 57));
    const int textLeft = 102 - indent;
    m_rectName = QRect(textLeft, 17, qMin(190, m_rectEditBtn.left() - 4 - textLeft), 30);
    DrawBackground(p, QPixmap(Background(runMode, m_bSelected, m_nResult)), width());
    p.drawPixmap(m_rectEditBtn, EditButtonImage(m_nEditBtnState));
    const QRect icon = (runMode == 1 ? QRect(QPoint(33, 26), QPoint(68, 61)) : QRect(QPoint(37, 24), QPoint(72, 59)))
                           .translated(-indent, 0);
    p.drawPixmap(icon, QPixmap(QStringLiteral(":Client/ToolBox/toolbar_popovers_ic_") + m_stToolInfo.strToolType
                               + QStringLiteral(".png")));

    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setWeight(50);
    QPalette pal = palette();
    auto drawText = [&](const QRect& r, int align, const QString& text, const QColor& colour) {
        pal.setColor(QPalette::WindowText, colour);
        style()->drawItemText(&p, r, align, pal, true, text, QPalette::WindowText);
    };
    // A name longer than its room is drawn smaller, down to a size still read at a glance; a
    // name the user made longer than that is elided, the whole name being the tool tip.
    const QString full = DisplayName() + QLatin1Char(' ') + QString::number(m_stToolInfo.nToolID);
    font.setPixelSize(FittingSize(p, font, full, m_rectName.width(), 20, 15));
    p.setFont(font);
    m_painted.append({full, p.font(), m_rectName.width()});
    const QString name = ToolNameElide::Text(p.fontMetrics(), full, m_rectName.width());
    m_bNameElided = name != full;
    drawText(m_rectName, Qt::AlignLeft | Qt::AlignTop, name, TextColour("Color_ToolItem_ToolInfo_Text", Qt::white));

    // the range's line lies below the button: it may reach the result column
    const int rangeRight = IsRunPage() ? column - 6 : width() - 14;
    m_rectRange = QRect(QPoint(textLeft, m_rectName.top() + 33), QPoint(rangeRight, m_rectName.top() + 56));
    font.setPixelSize(FittingSize(p, font, m_strRange, m_rectRange.width(), 12, 10));
    p.setFont(font);
    if (!m_strRange.isEmpty())
        m_painted.append({m_strRange, p.font(), m_rectRange.width()});
    drawText(m_rectRange, Qt::AlignLeft | Qt::AlignTop,
             p.fontMetrics().elidedText(m_strRange, Qt::ElideRight, m_rectRange.width()),
             TextColour("Color_ToolItem_CondRange_Text", Qt::lightGray));

    if (!IsRunPage())
        return;
    const QColor colour = m_nResult == 1 ? QColor(Qt::green) : (m_nResult == 0 ? QColor(Qt::red) : QColor(Qt::lightGray));
    if (m_nResult == 1 || m_nResult == 0)
        p.drawPixmap(column, 0, QPixmap(m_nResult == 1 ? QStringLiteral(":/Client/VextraClient/bg_line_ok.png")
                                                        : QStringLiteral(":/Client/VextraClient/bg_line_ng.png")));
    font.setWeight(75);
    const int h = height() - 1;
    const int centred = Qt::AlignLeft | Qt::AlignVCenter;
    // "999...%" in the middle of its column (a sub-tool's is narrower)
    const int valueLeft = sub ? column + (kSubColumn - 75) / 2 : column + 29;
    if (m_strValue.contains(QLatin1String("..."))) {
        // "999...%": large digits, small dots, large percent sign.
        font.setPixelSize(22);
        p.setFont(font);
        drawText(QRect(QPoint(valueLeft, 0), QPoint(valueLeft + 99, h)), centred, QStringLiteral("999"), colour);
        font.setPixelSize(15);
        p.setFont(font);
        drawText(QRect(QPoint(valueLeft + 42, 0), QPoint(valueLeft + 99, h)), centred, QStringLiteral("..."), colour);
        font.setPixelSize(22);
        p.setFont(font);
        drawText(QRect(QPoint(valueLeft + 52, 0), QPoint(valueLeft + 99, h)), centred, QStringLiteral("%"), colour);
        return;
    }
    // A long value ("100.00%", a measure in the thousands) takes the column's width and is drawn
    // smaller, so that it reads whole.
    const int margin = sub ? 4 : 8;
    const int columnRight = qMin(width(), column + (sub ? kSubColumn : kCardWidth - kResultColumn));
    m_rectValue = QRect(QPoint(column + margin, 0), QPoint(columnRight - 1 - margin, h));
    font.setPixelSize(FittingSize(p, font, m_strValue, m_rectValue.width(), m_strValue.contains(QLatin1String("Exist")) ? 16 : 22, 12));
    p.setFont(font);
    if (!m_strValue.isEmpty())
        m_painted.append({m_strValue, p.font(), m_rectValue.width()});
    drawText(m_rectValue, Qt::AlignCenter, p.fontMetrics().elidedText(m_strValue, Qt::ElideRight, m_rectValue.width()), colour);
}
