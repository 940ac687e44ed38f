#pragma once

#include "protocol/commands.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace vesk {

// One block of console output: a command as sent, its reply and how long it
// took; for a statement of a script file, where it came from.
struct ConsoleEntry {
    QString command;
    QList<ExecLine> lines;
    qint64 elapsedNs = 0;
    std::optional<QString> source; // "{file name}:{line}"

    bool failed() const;
    // The time as shown: milliseconds with one decimal, "12.3 ms".
    QString elapsedText() const;
};

// The console's output as rows for a list view: an entry is a head row (the
// command) followed by one row per reply line, or one "(no output)" row. A
// reply of ten thousand lines is ten thousand rows, so the view builds only
// what is on screen however long one entry or the whole output grows.
//
// It also keeps the text selection, which runs across rows: from an anchor
// (row, character) to a focus (row, character), in either order. Every row
// reads its part of it (selectionStart, selectionEnd), and the selected text
// is rebuilt from the entries, not from what happens to be on screen.
class ConsoleOutput : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The console state owns its output.")
    Q_PROPERTY(int entryCount READ entryCount NOTIFY entriesChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "head", "line" or "empty"
        TextRole,                    // the command, the line, or "(no output)"
        IsErrorRole,                 // a reply line that is an error line
        FailedRole,                  // the row's entry holds an error line
        SourceRole,                  // "{file name}:{line}" or ""
        ElapsedRole,                 // "12.3 ms"
        EntryRole,                   // the entry's index
        GapAboveRole,                // the head of an entry after the first
        LastOfEntryRole,
        FreshRole, // the entry was added a moment ago
        SelectableRole,
        SelectionStartRole, // -1 when nothing of the row is selected
        SelectionEndRole,
    };
    Q_ENUM(Role)

    // Rows whose entry was added this long ago or less play their entrance.
    static constexpr qint64 freshMs = 600;

    explicit ConsoleOutput(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(ConsoleEntry entry);
    void clear();
    int entryCount() const { return int(m_entries.size()); }
    const std::vector<ConsoleEntry> &entries() const { return m_entries; }

    // The entry a row belongs to.
    int entryOfRow(int row) const;
    // The text a row shows and can select ("" for a "(no output)" row).
    QString selectableText(int row) const;

    // Selection, in rows and character offsets within a row's text.
    Q_INVOKABLE void select(int anchorRow, int anchorOffset, int focusRow, int focusOffset);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE QString selectedText() const;
    // Puts the selected text on the clipboard; false when nothing is selected.
    Q_INVOKABLE bool copySelection() const;
    bool hasSelection() const;

signals:
    void entriesChanged();
    void selectionChanged();

private:
    struct Row {
        int entry;
        int line; // -1 for the head; the line index; 0 for the "(no output)" row
        bool empty;
    };
    struct Point {
        int row = -1;
        int offset = 0;
        auto operator<=>(const Point &) const = default;
    };

    Row rowAt(int row) const;
    static int rowsOf(const ConsoleEntry &entry);
    std::pair<Point, Point> ordered() const;
    // Clamps a point to the rows and the length of its row's text.
    Point clamped(int row, int offset) const;
    void announceSelection(std::optional<std::pair<Point, Point>> before);
    std::pair<int, int> selectionIn(int row) const;

    std::vector<ConsoleEntry> m_entries;
    std::vector<qint64> m_addedAtMs;
    std::vector<int> m_firstRow; // the head row of each entry
    int m_rows = 0;
    QElapsedTimer m_clock;

    std::optional<Point> m_anchor;
    std::optional<Point> m_focus;
};

} // namespace vesk
