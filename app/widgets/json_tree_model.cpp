/*
 * Flattens a shared JSON value into the outline lines shown on screen. Each line holds pointers
 * into the value, a depth and an open flag. setValue rebuilds the lines from the top, and
 * appendEntries adds a node's entries in pre-order, recursing into those that initiallyOpen opens.
 * setOpen inserts or removes one node's subtree in place, with the matching model notifications.
 * The row accessors read the line at a row and format its label and text, so every line relies on
 * m_value keeping the value it points into alive.
 */
#include "json_tree_model.h"

namespace vesk {

namespace bj = json::bj;

namespace {

bool isContainer(const bj::value &value) {
    return value.is_object() || value.is_array();
}

qsizetype entryCount(const bj::value &node) {
    if (node.is_object())
        return qsizetype(node.get_object().size());
    if (node.is_array())
        return qsizetype(node.get_array().size());
    return 0;
}

QString summary(const bj::value &node) {
    const qsizetype n = entryCount(node);
    if (node.is_object())
        return QStringLiteral("{ %1 %2 }").arg(n).arg(n == 1 ? "field" : "fields");
    return QStringLiteral("[ %1 %2 ]").arg(n).arg(n == 1 ? "item" : "items");
}

// A string as a JSON literal, cut after the limit (on a character boundary)
// with an ellipsis in place of the closing quote.
QString stringLiteral(bj::string_view s, qsizetype limit) {
    // The limit counts UTF-8 bytes. With a limit of 1000 on a 1500-byte string, the cut starts at
    // byte 1000 and steps back while that byte is a continuation byte (10xxxxxx), so no character
    // is split.
    const bool cut = qsizetype(s.size()) > limit;
    if (cut) {
        size_t end = size_t(limit);
        while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
            --end;
        s = s.substr(0, end);
    }
    // Serializing adds the quotes and escapes. The shown text can therefore run somewhat longer
    // than the limit when the kept part holds characters that need escaping.
    const std::string literal = bj::serialize(s);
    QString text = QString::fromUtf8(literal.data(), qsizetype(literal.size()));
    if (cut) {
        text.chop(1);
        text += QChar(0x2026);
    }
    return text;
}

// A member name as one line: control characters written as their escapes,
// so a name holding a line break does not break the row.
QString labelText(bj::string_view key) {
    QString text = QString::fromUtf8(key.data(), qsizetype(key.size()));
    for (QChar c : text) {
        // The key is serialized only when a control character is found. Its first and last
        // characters, the added quotes, are then dropped.
        if (c.unicode() < 0x20) {
            const std::string escaped = bj::serialize(key);
            return QString::fromUtf8(escaped.data() + 1, qsizetype(escaped.size()) - 2);
        }
    }
    return text;
}

QString kindOf(const bj::value &value) {
    switch (value.kind()) {
    case bj::kind::string:
        return QStringLiteral("string");
    case bj::kind::int64:
    case bj::kind::uint64:
    case bj::kind::double_:
        return QStringLiteral("number");
    case bj::kind::bool_:
        return QStringLiteral("boolean");
    case bj::kind::null:
        return QStringLiteral("null");
    case bj::kind::array:
        return QStringLiteral("array");
    case bj::kind::object:
        return QStringLiteral("object");
    }
    // Reached only for a kind outside the listed cases, which gives an empty kind.
    return QString();
}

} // namespace

JsonTreeModel::JsonTreeModel(QObject *parent) : QAbstractListModel(parent) {}

// Only containers reach this, since appendEntries checks isContainer first, so at depth 1 anything
// that is not an object is an array. For example, an object of 12 members opens and one of 13
// stays closed.
bool JsonTreeModel::initiallyOpen(const bj::value &node, int depth) {
    if (depth == 0)
        return true;
    if (depth == 1)
        return node.is_object() ? node.get_object().size() <= 12 : node.get_array().size() <= 8;
    return false;
}

void JsonTreeModel::appendEntries(std::vector<Line> &out, const bj::value &node, int depth) {
    // Each entry is pushed before its own entries, so a node's whole subtree follows its line
    // directly. `depth` is the node's depth, captured from the enclosing call.
    const auto add = [&](const bj::value &entry, const bj::key_value_pair *member,
                         qint64 position) {
        const bool open = isContainer(entry) && initiallyOpen(entry, depth + 1);
        out.push_back(Line{&entry, member, position, depth + 1, open});
        if (open)
            appendEntries(out, entry, depth + 1);
    };
    if (node.is_object()) {
        // Object members are labelled by their member, with position -1.
        for (const bj::key_value_pair &member : node.get_object())
            add(member.value(), &member, -1);
    } else if (node.is_array()) {
        const bj::array &items = node.get_array();
        // Array items have no member and are labelled by their index.
        for (size_t i = 0; i < items.size(); ++i)
            add(items[i], nullptr, qint64(i));
    }
}

void JsonTreeModel::setValue(const JsonTreeValue &value) {
    // This compares shared pointers, so an equal value parsed separately still rebuilds the lines.
    if (value == m_value)
        return;
    // The count is taken before the reset, so countChanged fires only when the number of rows
    // really differs.
    const int before = count();
    beginResetModel();
    m_value = value;
    m_lines.clear();
    // An empty value leaves no lines. The top line has no member and position -1, so it gets no
    // label; a scalar at the top is a single leaf line.
    if (const bj::value *top = m_value.get()) {
        const bool node = isContainer(*top);
        m_lines.push_back(Line{top, nullptr, -1, 0, node});
        if (node)
            appendEntries(m_lines, *top, 0);
    }
    endResetModel();
    emit valueChanged();
    if (count() != before)
        emit countChanged();
}

int JsonTreeModel::rowCount(const QModelIndex &parent) const {
    // The model is a flat list: a valid parent index has no rows under it.
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> JsonTreeModel::roleNames() const {
    return {{LabelRole, "label"},
            {HasLabelRole, "hasLabel"},
            {TextRole, "text"},
            {KindRole, "kind"},
            {IsNodeRole, "isNode"},
            {IsOpenRole, "isOpen"},
            {ExpandableRole, "expandable"},
            {LevelRole, "level"},
            {LineTextRole, "lineText"}};
}

QVariant JsonTreeModel::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    // An invalid index gives row -1, which validRow also rejects.
    if (!index.isValid() || !validRow(row))
        return {};
    switch (role) {
    case LabelRole:
        return label(row);
    case HasLabelRole:
        return hasLabel(row);
    case TextRole:
        return text(row);
    case KindRole:
        return kind(row);
    case IsNodeRole:
        return isNode(row);
    case IsOpenRole:
        return isOpen(row);
    case ExpandableRole:
        return isExpandable(row);
    case LevelRole:
        return level(row);
    case LineTextRole:
        return lineText(row);
    default:
        return {};
    }
}

QString JsonTreeModel::label(int row) const {
    if (!validRow(row))
        return {};
    const Line &line = m_lines[size_t(row)];
    if (line.member)
        return labelText(line.member->key());
    // The top line has neither member nor position, so its label is empty.
    return line.position >= 0 ? QString::number(line.position) : QString();
}

bool JsonTreeModel::hasLabel(int row) const {
    return validRow(row) && (m_lines[size_t(row)].member || m_lines[size_t(row)].position >= 0);
}

QString JsonTreeModel::text(int row) const {
    if (!validRow(row))
        return {};
    const bj::value &value = *m_lines[size_t(row)].value;
    if (isContainer(value))
        return summary(value);
    if (value.is_string())
        return stringLiteral(value.get_string(), leafTextLimit);
    // Numbers, booleans and null are shown in their JSON form.
    return json::pretty(value);
}

QString JsonTreeModel::kind(int row) const {
    return validRow(row) ? kindOf(*m_lines[size_t(row)].value) : QString();
}

bool JsonTreeModel::isNode(int row) const {
    return validRow(row) && isContainer(*m_lines[size_t(row)].value);
}

bool JsonTreeModel::isOpen(int row) const {
    return validRow(row) && m_lines[size_t(row)].open;
}

bool JsonTreeModel::isExpandable(int row) const {
    // This counts entries, so an empty {} or [] is a node but not expandable, and setOpen ignores
    // it.
    return validRow(row) && entryCount(*m_lines[size_t(row)].value) > 0;
}

int JsonTreeModel::level(int row) const {
    return validRow(row) ? m_lines[size_t(row)].depth : 0;
}

QString JsonTreeModel::lineText(int row) const {
    return hasLabel(row) ? label(row) + QStringLiteral(": ") + text(row) : text(row);
}

// Callers pass a valid row; setOpen calls this only after isExpandable has checked it. For
// example, with a node at depth 1 in row 3, rows 4 and 5 at depth 2 and row 6 at depth 1, the
// result is 6.
int JsonTreeModel::endOfSubtree(int row) const {
    const int depth = m_lines[size_t(row)].depth;
    int end = row + 1;
    while (end < count() && m_lines[size_t(end)].depth > depth)
        ++end;
    return end;
}

// The nearest earlier line that is shallower is the parent. The top line, and anything before
// which no line is shallower, gives -1.
int JsonTreeModel::parentRow(int row) const {
    if (!validRow(row))
        return -1;
    const int depth = m_lines[size_t(row)].depth;
    for (int r = row - 1; r >= 0; --r)
        if (m_lines[size_t(r)].depth < depth)
            return r;
    return -1;
}

void JsonTreeModel::toggle(int row) {
    setOpen(row, !isOpen(row));
}

void JsonTreeModel::setOpen(int row, bool open) {
    // This rejects an invalid row, a leaf, an empty node, and a request for the state the node
    // already has.
    if (!isExpandable(row) || isOpen(row) == open)
        return;
    Line &line = m_lines[size_t(row)];
    const QModelIndex changed = index(row);
    if (open) {
        // The entries are built apart, taking their own initial open states again, so states below
        // a closed node are not remembered. For example, opening row 4 with 3 entries announces
        // rows 5 to 7.
        std::vector<Line> entries;
        appendEntries(entries, *line.value, line.depth);
        // Qt requires the begin call before the lines change.
        beginInsertRows({}, row + 1, row + int(entries.size()));
        m_lines[size_t(row)].open = true;
        m_lines.insert(m_lines.begin() + row + 1, entries.begin(), entries.end());
        endInsertRows();
    } else {
        // This removes the node's descendants, rows row + 1 to end - 1.
        const int end = endOfSubtree(row);
        line.open = false;
        if (end > row + 1) {
            beginRemoveRows({}, row + 1, end - 1);
            m_lines.erase(m_lines.begin() + row + 1, m_lines.begin() + end);
            endRemoveRows();
        }
    }
    // The count always changes here: an expandable node has at least one entry, and an open node
    // always has its entries in the list.
    emit dataChanged(changed, changed, {IsOpenRole});
    emit countChanged();
}

} // namespace vesk
