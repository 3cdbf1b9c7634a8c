/*
 * Lists X11 windows with their process ids and tests whether a window's client still responds.
 * Both public queries first call display(), which opens the connection on demand, keeps it with
 * the interned atoms, and replaces it after an error. Listing sends its requests in batches and
 * then collects the replies, so the wait does not grow by a round trip per window. The ping test
 * borrows the root window's event mask on the same connection and must restore it and empty the
 * event queue before returning.
 */
#include "watchdog/WindowSource.h"

#include <QElapsedTimer>
#include <QSet>

#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

// The result points into the caller's list, so it is valid only while that list lives unchanged.
// For pid 7 with a non-taskbar window followed by a taskbar one, the first is kept in any, then
// the second is returned.
const TopLevelWindow *FirstWindowOf(const QList<TopLevelWindow> &windows, qint64 pid)
{
    const TopLevelWindow *any = nullptr;
    for (const TopLevelWindow &w : windows) {
        if (w.pid != pid)
            continue;
        if (w.taskbar)
            return &w;
        if (!any)
            any = &w;
    }
    return any;
}

namespace {

// The order must match kAtomNames, since these values index both the names and Display::atoms.
// AtomCount stays last because it sizes both arrays.
enum Atom {
    NetWmPid, NetWmName, Utf8String, NetWmState, NetWmStateSkipTaskbar, NetWmWindowType,
    NetWmWindowTypeNormal, NetClientList, WmProtocols, NetWmPing, AtomCount
};
const char *const kAtomNames[AtomCount] = {
    "_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_CLIENT_LIST", "WM_PROTOCOLS", "_NET_WM_PING",
};

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// XCB replies and events are allocated with malloc, so they are released with free, not delete. A
// null reply is fine to wrap and tests as false.
template <typename T>
Reply<T> own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// A missing reply, an absent property or another format gives an empty list. The value length is
// in bytes, so 12 bytes become 3 values.
QList<quint32> values32(xcb_get_property_reply_t *reply)
{
    QList<quint32> out;
    if (reply && reply->format == 32) {
        const auto *v = static_cast<const quint32 *>(xcb_get_property_value(reply));
        out = QList<quint32>(v, v + xcb_get_property_value_length(reply) / 4);
    }
    return out;
}

QByteArray bytes8(xcb_get_property_reply_t *reply)
{
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                      xcb_get_property_value_length(reply));
}

} // namespace

// Owns the connection. The destructor also runs when display() gives up halfway, which matters
// because a failed xcb_connect still returns an object that has to be disconnected.
struct XcbWindowSource::Display {
    xcb_connection_t *conn = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t atoms[AtomCount] = {};

    ~Display()
    {
        if (conn)
            xcb_disconnect(conn);
    }

    // Only sends the request; reply() waits for the answer. The length counts 32-bit units, so the
    // default 1024 reads at most 4096 bytes and anything longer is cut.
    xcb_get_property_cookie_t property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type, quint32 length = 1024)
    {
        return xcb_get_property(conn, 0, w, prop, type, 0, length);
    }
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_cookie_t c)
    {
        return own(xcb_get_property_reply(conn, c, nullptr));
    }
};

XcbWindowSource::XcbWindowSource() = default;
XcbWindowSource::~XcbWindowSource() = default;

XcbWindowSource::Display *XcbWindowSource::display()
{
    if (m_display && xcb_connection_has_error(m_display->conn))
        m_display.reset();  // the server went away: connect again on the next call
    if (m_display)
        return m_display.get();
    if (!std::getenv("DISPLAY"))
        return nullptr;

    auto d = std::make_unique<Display>();
    int screenNumber = 0;
    d->conn = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(d->conn))
        return nullptr;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(d->conn));
    // The screen number comes from the display name: ":0.1" gives 1, so the iterator advances
    // once. Running out of screens means there is no root to use.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return nullptr;
    d->root = it.data->root;
    xcb_intern_atom_cookie_t cookies[AtomCount];
    // All names are sent before the first reply is read, so interning costs about one round trip
    // instead of one per atom. An atom whose reply fails stays 0.
    for (int i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(d->conn, 0, static_cast<quint16>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    for (int i = 0; i < AtomCount; ++i)
        if (auto r = own(xcb_intern_atom_reply(d->conn, cookies[i], nullptr)))
            d->atoms[i] = r->atom;
    m_display = std::move(d);
    return m_display.get();
}

QList<TopLevelWindow> XcbWindowSource::TopLevelWindows()
{
    Display *d = display();
    if (!d)
        return {};

    // The root's children (no window manager, or windows it does not manage) and the windows
    // the window manager manages inside its frames.
    QList<xcb_window_t> candidates;
    QSet<xcb_window_t> managed;
    const auto treeCookie = xcb_query_tree(d->conn, d->root);
    const auto clientCookie = d->property(d->root, d->atoms[NetClientList], XCB_ATOM_WINDOW, 65536);
    if (auto tree = own(xcb_query_tree_reply(d->conn, treeCookie, nullptr))) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        candidates = QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
    }
    for (quint32 w : values32(d->reply(clientCookie).get())) {
        managed.insert(w);
        // A managed window that was not put inside a frame is also a child of the root; the check
        // keeps it from being listed twice.
        if (!candidates.contains(w))
            candidates.append(w);
    }

    // The cookies of one window's requests, held until the second loop collects their replies.
    struct Pending {
        xcb_window_t w;
        xcb_get_property_cookie_t pid, state, type, transient, netName, name;
        xcb_get_window_attributes_cookie_t attributes;
    };
    QList<Pending> pending;
    pending.reserve(candidates.size());
    for (xcb_window_t w : candidates)
        pending.append({w, d->property(w, d->atoms[NetWmPid], XCB_ATOM_CARDINAL),
                        d->property(w, d->atoms[NetWmState], XCB_ATOM_ATOM),
                        d->property(w, d->atoms[NetWmWindowType], XCB_ATOM_ATOM),
                        d->property(w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW),
                        d->property(w, d->atoms[NetWmName], d->atoms[Utf8String]),
                        d->property(w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY),
                        xcb_get_window_attributes(d->conn, w)});

    QList<TopLevelWindow> windows;
    for (const Pending &p : pending) {
        const QList<quint32> pid = values32(d->reply(p.pid).get());
        const QList<quint32> state = values32(d->reply(p.state).get());
        const QList<quint32> type = values32(d->reply(p.type).get());
        const bool transient = !values32(d->reply(p.transient).get()).isEmpty();
        const QByteArray netName = bytes8(d->reply(p.netName).get());
        const QByteArray name = bytes8(d->reply(p.name).get());
        auto attributes = own(xcb_get_window_attributes_reply(d->conn, p.attributes, nullptr));
        // Skipped only after every reply above has been fetched, so none stays queued in the
        // connection. Missing attributes mean the window vanished in the meantime.
        if (pid.isEmpty() || !attributes)
            continue;
        // A managed window counts as shown even while unmapped, as a minimised one usually is;
        // others must be viewable.
        const bool shown = managed.contains(p.w) || attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        // No declared type counts as normal; otherwise only the first, preferred type is compared.
        const bool normalType = type.isEmpty() || type.front() == d->atoms[NetWmWindowTypeNormal];
        TopLevelWindow w;
        w.id = p.w;
        w.pid = pid.front();
        w.taskbar = shown && !attributes->override_redirect && !transient && normalType
                    && !state.contains(d->atoms[NetWmStateSkipTaskbar]);
        w.title = netName.isEmpty() ? QString::fromLatin1(name) : QString::fromUtf8(netName);
        windows.append(w);
    }
    return windows;
}

bool XcbWindowSource::Answers(quint32 window, int timeoutMs)
{
    Display *d = display();
    if (!d)
        return true;
    if (!values32(d->reply(d->property(window, d->atoms[WmProtocols], XCB_ATOM_ATOM)).get())
             .contains(d->atoms[NetWmPing]))
        return true;

    // The answer goes to the root window; listen there only while we wait for it.
    const quint32 listen = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d->conn, d->root, XCB_CW_EVENT_MASK, &listen);

    // A new number for each ping, so a late answer to an earlier one cannot be taken for this
    // one's.
    const quint32 serial = ++m_pingSerial;
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = window;
    ping.type = d->atoms[WmProtocols];
    ping.data.data32[0] = d->atoms[NetWmPing];
    ping.data.data32[1] = serial;
    ping.data.data32[2] = window;
    // With an empty event mask the server delivers the message to the client that created the
    // window. The checked form lets the error for a vanished window be picked up below.
    const auto sent = xcb_send_event_checked(d->conn, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                             reinterpret_cast<const char *>(&ping));
    bool answered = false;
    if (auto error = own(xcb_request_check(d->conn, sent))) {
        answered = true;  // the window is gone
    } else {
        QElapsedTimer clock;
        clock.start();
        const int fd = xcb_get_file_descriptor(d->conn);
        while (!answered && !xcb_connection_has_error(d->conn)) {
            // The queue is drained before sleeping, because XCB may already have read the answer
            // from the socket, and poll() would then not wake for it.
            while (auto event = own(xcb_poll_for_event(d->conn))) {
                // The top bit marks events sent by another client, as the answer is: 161 & 0x7F
                // gives 33, the client message code.
                if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
                    continue;
                const auto *reply = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
                if (reply->type == d->atoms[WmProtocols] && reply->data.data32[0] == d->atoms[NetWmPing]
                    && reply->data.data32[1] == serial && reply->data.data32[2] == window)
                    answered = true;
            }
            // Unrelated root events also wake poll(), so the remainder is recomputed: with a 500
            // ms limit and 180 ms gone, the next wait is at most 320 ms.
            const qint64 left = timeoutMs - clock.elapsed();
            if (answered || left <= 0)
                break;
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left));
        }
    }

    const quint32 none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(d->conn, d->root, XCB_CW_EVENT_MASK, &none);
    // A round trip, so that nothing of this test is left queued for the next one.
    std::free(xcb_get_input_focus_reply(d->conn, xcb_get_input_focus(d->conn), nullptr));
    while (auto late = own(xcb_poll_for_event(d->conn))) {
    }
    // A connection lost during the test says nothing about the window, so it counts as answering.
    return answered || xcb_connection_has_error(d->conn);
}
