#pragma once

#include "protocol/json.h"

#include <QMetaType>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vesk {

// The JSON value a JsonTree shows, shared instead of copied: a state class
// hands the value it parsed to the view, and a document of many megabytes is
// never copied on its way into the tree.
class JsonTreeValue {
    Q_GADGET
    QML_VALUE_TYPE(jsonTreeValue)

public:
    JsonTreeValue() = default;
    explicit JsonTreeValue(json::bj::value value)
        : m_value(std::make_shared<const json::bj::value>(std::move(value))) {}
    explicit JsonTreeValue(std::shared_ptr<const json::bj::value> value)
        : m_value(std::move(value)) {}

    // Nothing to show: the tree is empty.
    bool isEmpty() const { return !m_value; }
    const json::bj::value *get() const { return m_value.get(); }
    const std::shared_ptr<const json::bj::value> &shared() const { return m_value; }

    // The same shown value, not merely an equal one.
    friend bool operator==(const JsonTreeValue &a, const JsonTreeValue &b) {
        return a.m_value == b.m_value;
    }
    friend bool operator!=(const JsonTreeValue &a, const JsonTreeValue &b) { return !(a == b); }

private:
    std::shared_ptr<const json::bj::value> m_value;
};

} // namespace vesk
