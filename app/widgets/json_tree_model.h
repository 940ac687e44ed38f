#pragma once

#include "json_tree_value.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace vesk {

// The lines of a JsonTree: one folding outline of a JSON value, flattened
// into the rows that are on screen. An array or object is a node line that
// opens and closes; a scalar is a leaf line. Only open nodes have their
// entries in the list, so a closed node costs one row whatever it holds, and
// a list view builds delegates only for the rows in sight.
//
// A node's open state is decided when its line first appears: the top node
// is open, a node directly under it is open when small (at most 12 members or
// 8 items), every deeper node starts closed. It then stays as the user left
// it until the line goes (its parent closes, or the value changes).
class JsonTreeModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::JsonTreeValue value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        // The member name or array position, "" for none.
        LabelRole = Qt::UserRole + 1,
        // Whether the line stands under a name or position (the top does not).
        HasLabelRole,
        // A node's summary ("{ 3 fields }") or a leaf's value ("\"red\"", 42).
        TextRole,
        // The kind the text is painted as: "string", "number", "boolean" or
        // "null" for a leaf; "object" or "array" for a node.
        KindRole,
        IsNodeRole,
        IsOpenRole,
        // A node with at least one entry; only such a node opens and closes.
        ExpandableRole,
        // How far the line is indented: 0 at the top, one more per level.
        LevelRole,
        // The whole line as a screen reader says it: "address: { 3 fields }".
        LineTextRole,
    };
    Q_ENUM(Role)

    // The longest text a leaf shows of a string; the rest is cut with an
    // ellipsis, so a string of megabytes costs no more to lay out than a
    // line of the screen's width.
    static constexpr qsizetype leafTextLimit = 1000;

    explicit JsonTreeModel(QObject *parent = nullptr);

    JsonTreeValue value() const { return m_value; }
    void setValue(const JsonTreeValue &value);

    int count() const { return int(m_lines.size()); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Opens a closed node or closes an open one; nothing for a leaf or a node
    // without entries.
    Q_INVOKABLE void toggle(int row);
    Q_INVOKABLE void setOpen(int row, bool open);
    // The row of the node the line stands in, or -1 at the top.
    Q_INVOKABLE int parentRow(int row) const;

    QString label(int row) const;
    bool hasLabel(int row) const;
    QString text(int row) const;
    QString kind(int row) const;
    bool isNode(int row) const;
    Q_INVOKABLE bool isOpen(int row) const;
    Q_INVOKABLE bool isExpandable(int row) const;
    int level(int row) const;
    QString lineText(int row) const;

signals:
    void valueChanged();
    void countChanged();

private:
    struct Line {
        const json::bj::value *value = nullptr;
        // The member under which the value stands, or, when null, its
        // position in its array (-1 for the top line, which has no label).
        const json::bj::key_value_pair *member = nullptr;
        qint64 position = -1;
        // 0 for the top line; entries stand one deeper than their node.
        int depth = 0;
        bool open = false;
    };

    static bool initiallyOpen(const json::bj::value &node, int depth);
    static void appendEntries(std::vector<Line> &out, const json::bj::value &node, int depth);
    bool validRow(int row) const { return row >= 0 && row < int(m_lines.size()); }
    // The first row after the node's entries (and theirs).
    int endOfSubtree(int row) const;

    JsonTreeValue m_value;
    std::vector<Line> m_lines;
};

} // namespace vesk
