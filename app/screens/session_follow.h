#pragma once

#include "state/session.h"

#include <QPointer>

namespace vesk {

// Points a screen state at another session and moves its subscription to the
// session's changed() signal along with it, so a state never hears from a
// session it no longer shows. Returns false when it already followed `next`.
template <typename Receiver, typename Slot>
bool followSession(QPointer<Session> &current, Session *next, Receiver *receiver, Slot slot) {
    if (current == next)
        return false;
    if (current)
        QObject::disconnect(current, nullptr, receiver, nullptr);
    current = next;
    if (current)
        QObject::connect(current, &Session::changed, receiver, slot);
    return true;
}

} // namespace vesk
