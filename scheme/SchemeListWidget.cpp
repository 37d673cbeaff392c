/*
 * Keeps one card widget per scheme name in a wrapping grid, with m_cards as the name-to-card index
 * beside the list's own items. AddOrUpdateScheme either refreshes an existing card or builds a
 * card and an item, relays the card's clicks to this widget's signals and inserts it at row 0.
 * Deletion goes through RemoveCard, which takes the row and schedules the card for deletion; the
 * map entry is always removed first.
 */
#include "SchemeListWidget.h"

#include <QFile>
#include <QScrollBar>

#include <new>

#include "SchemeExhibitWidget.h"

SchemeListWidget::SchemeListWidget(int nCameraIndex, int nMode, QWidget* parent)
    : TVNCustomListWidget(parent)
    , m_cameraIndex(nCameraIndex)
    , m_mode(nMode)
{
    // Repeated calls from every user of the records do nothing more.
    RegisterSchemeMetaTypes();
    setWrapping(true);
    setFlow(QListView::LeftToRight);
    setResizeMode(QListView::Adjust);
    // Each grid cell is 12 pixels wider and taller than a 346x179 card, which leaves the gap
    // between cards; with the fixed 1088-pixel width, three cells fit on a row (3 x 358 = 1074).
    setGridSize(QSize(358, 191));
    setFixedSize(1088, 568);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFile qss(QStringLiteral(":/Client/QSS/CustomScrollBar_DarkBlack_OT.qss"));
    if (qss.open(QIODevice::ReadOnly))
        verticalScrollBar()->setStyleSheet(QString::fromUtf8(qss.readAll()));
}

bool SchemeListWidget::AddOrUpdateScheme(const SCHEME_INFO& info)
{
    // QMap::value gives null for an unknown name, so an existing card is updated in place and
    // keeps its row.
    if (SchemeExhibitWidget* card = m_cards.value(info.strSchemeName)) {
        card->UpdateSchemeInfo(info);
        return true;
    }
    SchemeExhibitWidget* card = nullptr;
    // The card reports a failed build as std::bad_alloc; nothing is added then.
    try {
        card = new SchemeExhibitWidget(m_cameraIndex, info, m_mode, this);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The card is already a child of this widget, so it is deleted here rather than left behind
    // without a row.
    auto* item = new (std::nothrow) QListWidgetItem;
    if (item == nullptr) {
        delete card;
        return false;
    }
    // The name enters the map only once both the card and its item exist.
    m_cards.insert(info.strSchemeName, card);
    connect(card, &SchemeExhibitWidget::SigSwitchScheme, this, &SchemeListWidget::SigSwitchScheme);
    connect(card, &SchemeExhibitWidget::SigEditScheme, this, &SchemeListWidget::SigEditScheme);
    connect(card, &SchemeExhibitWidget::SigCopyScheme, this, &SchemeListWidget::SigCopyScheme);
    connect(card, &SchemeExhibitWidget::SigSetSchemeSwitchParams, this, &SchemeListWidget::SigSetSchemeSwitchParams);
    connect(card, &SchemeExhibitWidget::SigExportScheme, this, &SchemeListWidget::SigExportScheme);
    // Delete is the one click that is not relayed directly: the card and its row go first, and
    // then SigSchemeDeleted is sent.
    connect(card, &SchemeExhibitWidget::SigDeleteScheme, this, &SchemeListWidget::OnSigDeleteScheme);
    item->setSizeHint(QSize(SchemeExhibitWidget::kWidth, SchemeExhibitWidget::kHeight));
    insertItem(0, item);
    // setItemWidget needs the item to be in the list already, so it is inserted first.
    setItemWidget(item, card);
    return true;
}

void SchemeListWidget::RemoveCard(SchemeExhibitWidget* card)
{
    // With every connection from the card to this widget cut, a card on its way out can reach
    // nothing here.
    disconnect(card, nullptr, this, nullptr);
    // Rows are found by their widget, and only the first match is taken and its item freed.
    for (int row = 0; row < count(); ++row) {
        if (itemWidget(item(row)) == card) {
            QListWidgetItem* taken = takeItem(row);
            removeItemWidget(taken);
            delete taken;
            break;
        }
    }
    // The card may be the sender of the signal being handled.
    card->hide();
    card->deleteLater();
}

void SchemeListWidget::DeleteScheme(const QString& name)
{
    // take removes the entry if it is there; an unknown name does nothing.
    SchemeExhibitWidget* card = m_cards.take(name);
    if (card != nullptr)
        RemoveCard(card);
}

void SchemeListWidget::OnSigDeleteScheme(QString strSchemeName)
{
    DeleteScheme(strSchemeName);
    emit SigSchemeDeleted(strSchemeName);
}

void SchemeListWidget::ClearSchemeList()
{
    // Taking a snapshot lets the map be emptied up front; each card then leaves with its row
    // through RemoveCard.
    const QList<SchemeExhibitWidget*> cards = m_cards.values();
    m_cards.clear();
    for (SchemeExhibitWidget* card : cards)
        RemoveCard(card);
}

void SchemeListWidget::ClearAllScheme()
{
    // Unlike ClearSchemeList, rows are not taken one at a time: the cards are disconnected and
    // scheduled for deletion, and clear() then drops every item at once.
    for (SchemeExhibitWidget* card : m_cards) {
        disconnect(card, nullptr, this, nullptr);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    clear();
}

void SchemeListWidget::SetCameraIndex(int index)
{
    // For the same camera the cards stay; for another camera every card goes before the index
    // changes, so new cards are built with the new index.
    if (index == m_cameraIndex)
        return;
    ClearAllScheme();
    m_cameraIndex = index;
}

void SchemeListWidget::SetCurrentScheme(const QString& name)
{
    // Every card is visited, so the match is marked and every other card is cleared in one pass.
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
        it.value()->SetCurrentScheme(!name.isEmpty() && it.key() == name);
}

void SchemeListWidget::UpdatePermissions()
{
    for (SchemeExhibitWidget* card : m_cards)
        card->UpdatePermissions();
}

void SchemeListWidget::SetSchemeSwitchParams(const QString& name, const SCHEME_SWITCH_PARAMS& params)
{
    // An unknown name finds no card, and nothing changes.
    if (SchemeExhibitWidget* card = m_cards.value(name))
        card->SetSchemeSwitchParams(params);
}
