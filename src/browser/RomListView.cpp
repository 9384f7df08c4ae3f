/*
 * Shows the ROM rows as a table or as icons, with a filter bar above them. Rows go from the
 * RomListModel through the RomRowFilter to both views, so sorting and filtering once changes every
 * mode, and the two views share one selection model. Row numbers taken from a view or its
 * selection therefore count filtered, sorted rows and must go through mapToSource() before they
 * reach the model. Column visibility runs through the checkable menu actions, which keeps the menu
 * and the table in step.
 */
#include "browser/RomListView.h"

#include "browser/RomListModel.h"
#include "browser/RomRowFilter.h"
#include "widgets/ComboBoxName.h"
#include "widgets/Twips.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <array>

namespace cartolux {

namespace {

// Column widths in twips; 0 keeps the width the view picks by itself.
constexpr std::array<int, RomListColumn::Count> kColumnWidths = {
    /* WinName */ 800, /* Name */ 0,     /* Size */ 800,  /* Type */ 1400,
    /* Sram */ 800,    /* Video */ 1000, /* License */ 0, /* Version */ 500};
// Twips that setColumnWidths() takes for an entry of 0 above, so Name and License start from 2300.
constexpr int kWideColumn = 2300;
// Indexed by the column less VerifyColumn::Checksum, not by the column itself.
constexpr std::array<int, kVerifyCellCount> kVerifyColumnWidths = {
    /* Checksum */ 3500, /* Crc32 */ 1000, /* DatName */ 3000};

// One QListView serves three modes, so each call sets everything that differs between them and
// nothing of the previous mode is left. List and SmallIcons share 16-pixel icons in 200 by 20
// cells and differ only in flow: List fills columns downwards, SmallIcons fills rows across.
void ShowAsIcons(QListView* view, RomListView::Mode mode) {
    const bool large = mode == RomListView::LargeIcons;
    view->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    view->setFlow(mode == RomListView::List ? QListView::TopToBottom : QListView::LeftToRight);
    view->setWrapping(true);
    view->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    view->setGridSize(large ? QSize(104, 64) : QSize(200, 20));
    view->setWordWrap(large);
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
}

} // namespace

RomListView::RomListView(QWidget* parent)
    : QWidget(parent)
    , rows_(new RomListModel(this))
    , shown_(new RomRowFilter(rows_, this))
    , stack_(new QStackedLayout)
    , details_(new QTreeView(this))
    , icons_(new QListView(this)) {
    setObjectName(QStringLiteral("ListView1"));
    setAccessibleName(QStringLiteral("ROMs"));

    details_->setObjectName(QStringLiteral("ListView1Details"));
    details_->setAccessibleName(accessibleName());
    details_->setModel(shown_);
    details_->setRootIsDecorated(false);
    details_->setItemsExpandable(false);
    // Lets the tree take one row's height for all of them instead of measuring each, which matters
    // in a long list.
    details_->setUniformRowHeights(true);
    details_->setAllColumnsShowFocus(true);
    details_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Shift, Ctrl and Ctrl+A, as in a file manager.
    details_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    details_->header()->setSectionsClickable(true);
    details_->header()->setStretchLastSection(false);
    // The logical index belongs to the column wherever it has been dragged; adding 1 gives the
    // signal's count from 1.
    connect(details_->header(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emit columnClick(logical + 1); });
    // Needs the model set above: the header has no sections to size or hide before that.
    setColumnWidths();
    buildColumnMenu();

    icons_->setObjectName(QStringLiteral("ListView1Icons"));
    icons_->setAccessibleName(accessibleName());
    icons_->setModel(shown_);
    // Must follow setModel(), which gives a view a new selection model of its own. Sharing works
    // because both views show the same proxy.
    icons_->setSelectionModel(details_->selectionModel());
    icons_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Whole rows, as in details, so one selection reads the same in every mode.
    icons_->setSelectionBehavior(QAbstractItemView::SelectRows);
    icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    icons_->setUniformItemSizes(true);
    icons_->setLayoutMode(QListView::Batched);

    // Not the views' "activated", which a desktop set to open with one click sends for the
    // click that only selects a row.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
        connect(view, &QAbstractItemView::doubleClicked, this, &RomListView::rowActivated);
        view->installEventFilter(this);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& at) {
            // A scroll area reports this point in its viewport's coordinates, so the viewport does
            // the mapping, not the view.
            emit rowMenuRequested(view->viewport()->mapToGlobal(at));
        });
    }

    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(details_);
    stack_->addWidget(icons_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(buildFilterBar());
    layout->addLayout(stack_);
    setMode(Details);
}

QLayout* RomListView::buildFilterBar() {
    filterText_ = new QLineEdit(this);
    filterText_->setObjectName(QStringLiteral("Filter"));
    filterText_->setAccessibleName(QStringLiteral("Filter"));
    filterText_->setPlaceholderText(QStringLiteral("Filter by Win Name or Name (Ctrl+F)"));
    filterText_->setClearButtonEnabled(true);
    filterText_->installEventFilter(this);
    // The line edit creates this button as a child when the clear button is enabled, so the search
    // has to come after that.
    if (auto* clear = filterText_->findChild<QToolButton*>())
        clear->setAccessibleName(QStringLiteral("Clear the filter"));
    filterKind_ = new QComboBox(this);
    filterKind_->setObjectName(QStringLiteral("FilterKind"));
    HearComboBoxByName(filterKind_, QStringLiteral("Show"));
    // The index of each text is cast to RomRowFilter::Kind in setFilter(), so the texts must stay
    // in that enum's order.
    filterKind_->addItems({QStringLiteral("All rows"), QStringLiteral("Header warnings"),
                           QStringLiteral("Bad checksum"), QStringLiteral("Not in a DAT"),
                           QStringLiteral("Inside archives")});
    filterCount_ = new QLabel(this);
    filterCount_->setObjectName(QStringLiteral("FilterCount"));
    connect(filterText_, &QLineEdit::textChanged, this,
            [this](const QString& text) { setFilter(text, filterKind_->currentIndex()); });
    // Connected after the items are added: the first item moves the index from -1 to 0, and
    // setFilter() would then run before filterCount_ exists.
    connect(filterKind_, &QComboBox::currentIndexChanged, this,
            [this](int kind) { setFilter(filterText_->text(), kind); });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(shown_, signal, this, &RomListView::showFilterCount);
    connect(shown_, &QAbstractItemModel::modelReset, this, &RomListView::showFilterCount);
    connect(shown_, &QAbstractItemModel::layoutChanged, this, &RomListView::showFilterCount);
    // The window-wide context makes Ctrl+F work while the focus is outside this widget.
    auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        filterText_->setFocus(Qt::ShortcutFocusReason);
        filterText_->selectAll();
    });
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(filterText_, 1);
    bar->addWidget(filterKind_);
    bar->addWidget(filterCount_);
    return bar;
}

// Changing either control calls this method again through its signal; the comparisons stop that
// from going deeper. From an empty filter, setFilter("abc", 2) first runs a nested call with
// ("abc", 0), then one with ("abc", 2), and the outer call finds the proxy already up to date.
void RomListView::setFilter(const QString& text, int kind) {
    if (filterText_->text() != text)
        filterText_->setText(text);
    if (filterKind_->currentIndex() != kind)
        filterKind_->setCurrentIndex(kind);
    shown_->setText(text);
    shown_->setKind(static_cast<RomRowFilter::Kind>(kind));
    showFilterCount();
}

QString RomListView::filterCount() const {
    // A fixed locale keeps the thousands separator a comma, in line with the English wording,
    // whatever the system uses.
    const QLocale english(QLocale::English);
    return english.toString(shown_->rowCount()) + QStringLiteral(" of ") +
           english.toString(rows_->rowCount());
}

// Only while filtering: the status bar tells the folder's own figures.
void RomListView::showFilterCount() {
    filterCount_->setText(shown_->filtering() ? filterCount() : QString());
}

bool RomListView::eventFilter(QObject* watched, QEvent* event) {
    // Escape clears a filter typed; with none, it is the window's (it ends a load).
    if (watched == filterText_) {
        const bool clears =
            (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            !filterText_->text().isEmpty();
        if (clears) {
            // Accepting the ShortcutOverride makes Qt deliver Escape here as a key press instead
            // of triggering a shortcut. The text is cleared only at that key press: cleared
            // earlier, the key press would find an empty filter and Escape would pass on to the
            // window as well.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                filterText_->clear();
        }
        return clears;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without a selection the key goes on to the view. With one, returning true keeps the view
        // from handling the same key press too.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !selectedName().empty()) {
            emit rowActivated();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A designed width narrower than its header's caption, sort mark included, grows to hold it.
void RomListView::setColumnWidths() {
    QHeaderView* header = details_->header();
    const bool marked = header->isSortIndicatorShown();
    // The size hint leaves room for the sort mark only while the header shows it, so it is
    // switched on for measuring and put back afterwards.
    header->setSortIndicatorShown(true);
    for (int column = RomListColumn::WinName; column < RomListColumn::Count; ++column) {
        const int twips = kColumnWidths[static_cast<std::size_t>(column)];
        const int designed = TwipsRect(this, 0, 0, twips ? twips : kWideColumn, 0).width();
        details_->setColumnWidth(column, std::max(designed, header->sectionSizeHint(column)));
    }
    header->setSortIndicatorShown(marked);
}

void RomListView::buildColumnMenu() {
    columnMenu_ = new QMenu(this);
    columnMenu_->setObjectName(QStringLiteral("ColumnMenu"));
    const std::array<QString, kVerifyCellCount> names = {
        QStringLiteral("Checksum"), QStringLiteral("Crc32"), QStringLiteral("DatName")};
    for (int column = VerifyColumn::Checksum; column < VerifyColumn::End; ++column) {
        const std::size_t i = static_cast<std::size_t>(column - VerifyColumn::Checksum);
        QAction* action = columnMenu_->addAction(
            rows_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setObjectName(QStringLiteral("Show") + names[i] + QStringLiteral("Column"));
        action->setCheckable(true);
        // The action's check mark decides the visibility. A new action is unchecked and sends no
        // signal for it, so the column is hidden by hand below to match.
        connect(action, &QAction::toggled, this,
                [this, column](bool shown) { details_->setColumnHidden(column, !shown); });
        columnActions_[i] = action;
        // The header remembers this width while the column is hidden and uses it when the column
        // is first shown.
        details_->setColumnWidth(column, TwipsRect(this, 0, 0, kVerifyColumnWidths[i], 0).width());
        details_->setColumnHidden(column, true);
    }
    QHeaderView* header = details_->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this, header](const QPoint& at) { columnMenu_->popup(header->mapToGlobal(at)); });
}

bool RomListView::columnShown(int column) const {
    return !details_->isColumnHidden(column);
}

void RomListView::showColumn(int column, bool shown) {
    // Other columns have no action, and their index would fall outside columnActions_; a request
    // to hide one is ignored.
    if (column >= VerifyColumn::Checksum && column < VerifyColumn::End)
        columnActions_[static_cast<std::size_t>(column - VerifyColumn::Checksum)]->setChecked(
            shown);
}

// Entries follow the logical column, not the place on screen, which columnOrder() gives
// separately.
std::vector<ColumnLayout> RomListView::columnLayout() const {
    std::vector<ColumnLayout> columns;
    for (int column = 0; column < RomListModel::kAllColumnCount; ++column)
        columns.push_back({details_->columnWidth(column), columnShown(column)});
    return columns;
}

// A list shorter than the columns leaves the remaining ones as they are.
void RomListView::setColumnLayout(const std::vector<ColumnLayout>& columns) {
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        const ColumnLayout& layout = columns[static_cast<std::size_t>(column)];
        // A hidden column's width reads 0; it keeps the one it was made with.
        if (layout.width > 0)
            details_->setColumnWidth(column, layout.width);
        showColumn(column, layout.shown);
    }
}

std::vector<int> RomListView::columnOrder() const {
    std::vector<int> order;
    for (int place = 0; place < details_->header()->count(); ++place)
        order.push_back(details_->header()->logicalIndex(place));
    return order;
}

// Settles places from left to right, looking up each column's current place anew because earlier
// moves shift it. With columns 0, 1, 2 and the order {2, 0, 1}, the first move gives 2, 0, 1 and
// the others change nothing. A column named twice would be pulled out of a place already settled.
void RomListView::setColumnOrder(const std::vector<int>& order) {
    QHeaderView* header = details_->header();
    for (int place = 0; place < static_cast<int>(order.size()); ++place)
        header->moveSection(header->visualIndex(order[static_cast<std::size_t>(place)]), place);
}

void RomListView::setMode(Mode mode) {
    mode_ = mode;
    if (mode == Details) {
        stack_->setCurrentWidget(details_);
        return;
    }
    ShowAsIcons(icons_, mode);
    stack_->setCurrentWidget(icons_);
}

void RomListView::sortBy(int column, Qt::SortOrder order) {
    sortKey_ = column;
    sortOrder_ = order;
    sorted_ = true;
    details_->header()->setSortIndicatorShown(true);
    details_->header()->setSortIndicator(column, order);
    // The tree's own sorting is not enabled, so the indicator above only draws the mark and this
    // call does the sorting, for both views. During a load the proxy stops sorting arriving rows
    // until the load ends.
    shown_->sort(column, order);
}

QModelIndexList RomListView::selectedRows() const {
    QModelIndexList selected = details_->selectionModel()->selectedRows();
    // The selection model promises no order for its rows.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const QModelIndex current = details_->selectionModel()->currentIndex();
    // Compares rows, since the current index may lie in any column. The current row can also be
    // unselected, for instance after a Ctrl+click; then nothing is moved.
    const auto at = std::find_if(selected.begin(), selected.end(), [&](const QModelIndex& row) {
        return current.isValid() && row.row() == current.row();
    });
    // Moves the current row to the front and keeps the others in order: rows 2, 5, 9 with 9
    // current become 9, 2, 5.
    if (at != selected.end())
        std::rotate(selected.begin(), at, at + 1);
    return selected;
}

std::string RomListView::selectedName() const {
    const QModelIndexList selected = selectedRows();
    if (selected.isEmpty())
        return {};
    return selected.first().data(RomListModel::NameRole).toByteArray().toStdString();
}

std::optional<RomItem> RomListView::selectedItem() const {
    const QModelIndexList selected = selectedRows();
    if (selected.isEmpty())
        return std::nullopt;
    // Returns a copy, so the caller's item outlives a change of the list.
    return rows_->item(shown_->mapToSource(selected.first()).row());
}

std::vector<RomItem> RomListView::selectedItems() const {
    // Does not use selectedRows(), which would put the current row first and break the order
    // shown.
    QModelIndexList selected = details_->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<RomItem> items;
    items.reserve(static_cast<std::size_t>(selected.size()));
    for (const QModelIndex& row : selected)
        items.push_back(rows_->item(shown_->mapToSource(row).row()));
    return items;
}

void RomListView::selectAll() {
    // Reaches the icon view through the shared selection. Rows the filter hides are not selected.
    details_->selectAll();
}

// Searches only the rows that pass the filter, comparing the name's exact bytes; the first match
// wins. The match also becomes the current row, in both views.
bool RomListView::selectNamed(const std::string& name) {
    const QByteArray bytes = QByteArray::fromStdString(name);
    for (int row = 0; row < shown_->rowCount(); ++row) {
        const QModelIndex index = shown_->index(row, 0);
        if (index.data(RomListModel::NameRole).toByteArray() == bytes) {
            details_->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

} // namespace cartolux
