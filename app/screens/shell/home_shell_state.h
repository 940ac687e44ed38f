#pragma once

#include "screens/shell/destination_list.h"
#include "screens/shell/screen_slot_list.h"
#include "state/session.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace vesk {

// Every destination, in navigation order.
const QList<Destination> &allDestinations();
// The destinations an account with this role may see.
QList<Destination> destinationsFor(const QString &role);
// The text of an unread-count badge: "" for none, the count below 100, then "99+".
QString badgeText(int count);
// The QML file (under app/screens/) of the working screen a destination shows:
// its own screen, or the no-workspace page for a destination that needs a
// workspace while the session is in none.
QString screenOf(const QString &id, bool inWorkspace);
// The remark under the navigation when the account cannot write here, or "".
QString readOnlyNotice(bool canWrite, bool inWorkspace, bool replica);

// The state of the home shell: which destinations the account may see, which
// one is on view, which screens were built (they stay alive with their state
// for as long as the shell), the unread badge and the read-only notice.
//
// The view keeps one slot per destination (slotList). A slot is built once
// its row says so and shows the screen its row names; when a slot's screen
// changes (the session left or entered a workspace) the view builds it
// afresh.
class HomeShellState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vesk::Session *session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    // The destinations shown, with their badges (only "activity" ever has one).
    Q_PROPERTY(vesk::DestinationList *destinations READ destinationList CONSTANT)
    // One slot per destination, whether shown or not.
    Q_PROPERTY(vesk::ScreenSlotList *slotList READ slotList CONSTANT)
    Q_PROPERTY(QString readOnlyNotice READ readOnlyNoticeText NOTIFY noticeChanged)

public:
    static inline const QString startPage = QStringLiteral("data");

    explicit HomeShellState(QObject *parent = nullptr);

    // Shows a destination; the newly shown screen fades in (faded()). Choosing
    // the destination already on view does nothing.
    Q_INVOKABLE void go(const QString &id);

    Session *session() const { return m_session; }
    void setSession(Session *session);

    QString page() const { return m_page; }
    QStringList opened() const { return m_opened; }
    const QList<Destination> &destinations() const { return m_destinations; }
    DestinationList *destinationList() const { return m_destinationList; }
    ScreenSlotList *slotList() const { return m_slots; }
    // The ids whose screens exist (opened, and still among the
    // destinations), read from the slots.
    QStringList built() const;
    QString readOnlyNoticeText() const { return m_notice; }

signals:
    void sessionChanged();
    void pageChanged();
    void noticeChanged();
    // The working area should fade in from transparent (220 ms).
    void faded();

private:
    // Follows the session: runs on every change it announces.
    void rebuild();
    // The slots as they are now: which screens exist and what each shows.
    void updateSlots();
    // Clears the unread alerts once the frame showing the activity screen is
    // drawn (not while the view is being built).
    void scheduleMarkRead();
    void markReadNow();

    QPointer<Session> m_session;
    QString m_page = startPage;
    QStringList m_opened{startPage};
    QList<Destination> m_destinations;
    DestinationList *m_destinationList;
    ScreenSlotList *m_slots;
    QString m_notice;
    bool m_markScheduled = false;
};

} // namespace vesk
