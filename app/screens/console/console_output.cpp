/*
 * Flattens console entries into list rows and keeps a text selection that runs across them. append
 * records each entry's first row and the time it was added, then grows the row count. rowAt maps a
 * flat row back to its entry and line by a binary search over m_firstRow, and data, selectableText
 * and the selection code all go through it. The selection is an anchor point and a focus point,
 * each clamped to real rows and text lengths. select, selectAll and clearSelection all end in
 * announceSelection, which repaints only the rows the old and new spans cover.
 */
#include "screens/console/console_output.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace vesk {

// An entry fails if any reply line is an error line; an entry without lines never fails.
bool ConsoleEntry::failed() const {
    return std::any_of(lines.cbegin(), lines.cend(), [](const ExecLine &l) { return l.isError; });
}

QString ConsoleEntry::elapsedText() const {
    // For example, 12 345 678 ns becomes 12.345678 ms, which prints as "12.3 ms".
    return QString::number(double(elapsedNs) / 1e6, 'f', 1) + QStringLiteral(" ms");
}

ConsoleOutput::ConsoleOutput(QObject *parent) : QAbstractListModel(parent) {
    // Add times and the fresh check are both measured on this clock, which starts with the model.
    m_clock.start();
}

int ConsoleOutput::rowsOf(const ConsoleEntry &entry) {
    // A head row plus one row per line, with at least one row for the "(no output)" placeholder: 0
    // lines give 2 rows, 3 lines give 4.
    return 1 + std::max<int>(1, int(entry.lines.size()));
}

int ConsoleOutput::rowCount(const QModelIndex &parent) const {
    // The model is a flat list, so a valid parent has no children.
    return parent.isValid() ? 0 : m_rows;
}

int ConsoleOutput::entryOfRow(int row) const {
    // m_firstRow is ascending, so the entry just before the first start greater than row holds it.
    // With starts {0, 2, 6}, row 4 stops at index 2, which gives entry 1. row must lie in
    // 0..m_rows-1.
    const auto after = std::upper_bound(m_firstRow.cbegin(), m_firstRow.cend(), row);
    return int(after - m_firstRow.cbegin()) - 1;
}

ConsoleOutput::Row ConsoleOutput::rowAt(int row) const {
    const int entry = entryOfRow(row);
    const int line = row - m_firstRow[entry] - 1;
    return {entry, line, line >= 0 && m_entries[entry].lines.isEmpty()};
}

QString ConsoleOutput::selectableText(int row) const {
    if (row < 0 || row >= m_rows)
        return {};
    const Row r = rowAt(row);
    const ConsoleEntry &entry = m_entries[r.entry];
    // The head row selects the command text itself.
    if (r.line < 0)
        return entry.command;
    return r.empty ? QString() : entry.lines[r.line].text;
}

QVariant ConsoleOutput::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows)
        return {};
    const Row r = rowAt(index.row());
    const ConsoleEntry &entry = m_entries[r.entry];
    const bool head = r.line < 0;
    switch (role) {
    case KindRole:
        return head      ? QStringLiteral("head")
               : r.empty ? QStringLiteral("empty")
                         : QStringLiteral("line");
    case TextRole:
    case Qt::DisplayRole:
        if (head)
            return entry.command;
        if (r.empty)
            return QStringLiteral("(no output)");
        // An empty line keeps its height.
        return entry.lines[r.line].text.isEmpty() ? QStringLiteral(" ") : entry.lines[r.line].text;
    case IsErrorRole:
        return !head && !r.empty && entry.lines[r.line].isError;
    case FailedRole:
        return entry.failed();
    case SourceRole:
        return entry.source.value_or(QString());
    case ElapsedRole:
        return entry.elapsedText();
    case EntryRole:
        return r.entry;
    case GapAboveRole:
        return head && r.entry > 0;
    case LastOfEntryRole:
        // An entry's last row is its first row plus its row count minus one.
        return index.row() == m_firstRow[r.entry] + rowsOf(entry) - 1;
    case FreshRole:
        // Freshness is computed at read time against the clock; nothing here emits a change when
        // it lapses.
        return m_clock.elapsed() - m_addedAtMs[r.entry] <= freshMs;
    case SelectableRole:
        // Only the "(no output)" placeholder cannot be selected.
        return !r.empty;
    case SelectionStartRole:
        return selectionIn(index.row()).first;
    case SelectionEndRole:
        return selectionIn(index.row()).second;
    default:
        return {};
    }
}

QHash<int, QByteArray> ConsoleOutput::roleNames() const {
    return {{KindRole, "kind"},
            {TextRole, "text"},
            {IsErrorRole, "isError"},
            {FailedRole, "failed"},
            {SourceRole, "source"},
            {ElapsedRole, "elapsed"},
            {EntryRole, "entry"},
            {GapAboveRole, "gapAbove"},
            {LastOfEntryRole, "lastOfEntry"},
            {FreshRole, "fresh"},
            {SelectableRole, "selectable"},
            {SelectionStartRole, "selectionStart"},
            {SelectionEndRole, "selectionEnd"}};
}

void ConsoleOutput::append(ConsoleEntry entry) {
    const int rows = rowsOf(entry);
    // The new rows are announced as m_rows..m_rows+rows-1. The three vectors grow together, so
    // each one stays indexed by entry.
    beginInsertRows({}, m_rows, m_rows + rows - 1);
    m_firstRow.push_back(m_rows);
    m_addedAtMs.push_back(m_clock.elapsed());
    m_entries.push_back(std::move(entry));
    m_rows += rows;
    endInsertRows();
    emit entriesChanged();
}

void ConsoleOutput::clear() {
    // With no entries and no anchor there is nothing to reset, so no reset is signalled.
    if (m_entries.empty() && !m_anchor)
        return;
    // This is read before the points are wiped, so selectionChanged fires only if a real span
    // existed.
    const bool hadSelection = hasSelection();
    beginResetModel();
    m_entries.clear();
    m_addedAtMs.clear();
    m_firstRow.clear();
    m_rows = 0;
    m_anchor.reset();
    m_focus.reset();
    endResetModel();
    emit entriesChanged();
    if (hadSelection)
        emit selectionChanged();
}

// Selection.

ConsoleOutput::Point ConsoleOutput::clamped(int row, int offset) const {
    // Callers check that m_rows > 0, so the clamp range is never inverted.
    const int r = std::clamp(row, 0, m_rows - 1);
    const int length = int(selectableText(r).size());
    return {r, std::clamp(offset, 0, length)};
}

std::pair<ConsoleOutput::Point, ConsoleOutput::Point> ConsoleOutput::ordered() const {
    // The defaulted <=> orders points by row and then by offset; both points must be set.
    return *m_anchor <= *m_focus ? std::pair(*m_anchor, *m_focus) : std::pair(*m_focus, *m_anchor);
}

bool ConsoleOutput::hasSelection() const {
    // An anchor equal to its focus, as a plain click leaves, is not a selection.
    return m_anchor && m_focus && *m_anchor != *m_focus;
}

std::pair<int, int> ConsoleOutput::selectionIn(int row) const {
    if (!hasSelection())
        return {-1, -1};
    const auto [from, to] = ordered();
    if (row < from.row || row > to.row)
        return {-1, -1};
    // From (2,5) to (4,3): row 2 gives 5 to its length, row 3 gives all of it, and row 4 gives 0
    // to 3.
    const int start = row == from.row ? from.offset : 0;
    const int end = row == to.row ? to.offset : int(selectableText(row).size());
    return {start, end};
}

void ConsoleOutput::announceSelection(std::optional<std::pair<Point, Point>> before) {
    std::optional<std::pair<Point, Point>> after;
    if (hasSelection())
        after = ordered();
    // If the ordered span is unchanged, nothing is repainted or signalled.
    if (before == after)
        return;
    // This takes the union of the rows in both spans; for example, old rows 2–4 and new rows 3–7
    // repaint rows 2–7. Starting from m_rows and -1 leaves last below first when neither span
    // exists.
    int first = m_rows;
    int last = -1;
    for (const auto &span : {before, after}) {
        if (!span)
            continue;
        first = std::min(first, span->first.row);
        last = std::max(last, span->second.row);
    }
    if (last >= first)
        emit dataChanged(index(first), index(last), {SelectionStartRole, SelectionEndRole});
    emit selectionChanged();
}

void ConsoleOutput::select(int anchorRow, int anchorOffset, int focusRow, int focusOffset) {
    if (m_rows == 0)
        return;
    std::optional<std::pair<Point, Point>> before;
    if (hasSelection())
        before = ordered();
    // Collapsed points are still stored, so a click keeps its anchor for a later drag.
    m_anchor = clamped(anchorRow, anchorOffset);
    m_focus = clamped(focusRow, focusOffset);
    announceSelection(before);
}

void ConsoleOutput::selectAll() {
    if (m_rows == 0)
        return;
    // The selection ends at the full length of the last row.
    select(0, 0, m_rows - 1, int(selectableText(m_rows - 1).size()));
}

void ConsoleOutput::clearSelection() {
    // Without an anchor there is nothing to do. A collapsed anchor is reset quietly, because
    // before and after are then both empty.
    if (!m_anchor)
        return;
    std::optional<std::pair<Point, Point>> before;
    if (hasSelection())
        before = ordered();
    m_anchor.reset();
    m_focus.reset();
    announceSelection(before);
}

QString ConsoleOutput::selectedText() const {
    if (!hasSelection())
        return {};
    const auto [from, to] = ordered();
    QStringList parts;
    for (int row = from.row; row <= to.row; ++row) {
        // Placeholder rows add no line to the copied text.
        if (rowAt(row).empty)
            continue;
        const auto [start, end] = selectionIn(row);
        parts << selectableText(row).mid(start, end - start);
    }
    return parts.join(u'\n');
}

bool ConsoleOutput::copySelection() const {
    if (!hasSelection())
        return false;
    // Without a clipboard nothing is copied, yet the result is still true because a selection
    // exists.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(selectedText());
    return true;
}

} // namespace vesk
