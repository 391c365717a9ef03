// A plain X connection that finds the mapped top-level windows of one
// process and asks them to close, as a window manager would. Shared by the
// executable test and the start-up benchmark.
#pragma once

#include <xcb/xcb.h>

#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace XcbWindows {

// xcb hands out replies allocated with malloc, so they go back through free, not delete.
struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Owns one connection and asks the server synchronously: each query sends a request and waits for
// its reply. Check ok() before listing windows, since a failed connection has no setup data to
// read.
class XDisplay
{
public:
    // A null name means the display in DISPLAY. xcb_connect returns an object even on failure,
    // which is why errors show in ok() and the destructor disconnects in either case.
    explicit XDisplay(const char* name = nullptr) : m_connection(xcb_connect(name, nullptr)) {}
    ~XDisplay() { xcb_disconnect(m_connection); }
    bool ok() const { return !xcb_connection_has_error(m_connection); }

    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create the atom if it does not exist yet, so NONE comes back
        // only when the request fails.
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The viewable top-level windows of one process and their names. Other
    // tests may show windows on the same display at the same time.
    std::vector<std::pair<xcb_window_t, std::string>> mappedWindows(qint64 pid)
    {
        std::vector<std::pair<xcb_window_t, std::string>> found;
        // Only the first screen's root is searched, and of its tree only the direct children.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr));
        if (!tree)
            return found;
        // Points into the reply, so it is valid only as long as `tree` lives.
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (isViewable(children[i]) && pidOf(children[i]) == pid)
                found.emplace_back(children[i], nameOf(children[i]));
        }
        return found;
    }

    void sendDeleteWindow(xcb_window_t window)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        // Format 32 makes the data 32-bit words: the protocol's atom first, then a timestamp.
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server sends the event to the client that created the
        // window, which decides itself whether to close.
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        // xcb buffers requests; without the flush the message could stay unsent.
        xcb_flush(m_connection);
    }

private:
    bool isViewable(xcb_window_t window)
    {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        // Viewable means that the window and its ancestors are mapped. A window destroyed since
        // the tree was read gives no reply and counts as not viewable.
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    qint64 pidOf(xcb_window_t window)
    {
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        // One 32-bit value is asked for. A window without the property gives length 0, and -1
        // matches no process.
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return -1;
        return qint64(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
    }

    // The 256 counts 32-bit units, so a name is cut after 1024 bytes. The value has no terminating
    // null, hence the explicit length; a missing name gives an empty string.
    std::string nameOf(xcb_window_t window)
    {
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 256), nullptr));
        if (!reply)
            return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           size_t(xcb_get_property_value_length(reply.get())));
    }

    xcb_connection_t* m_connection;
};

}  // namespace XcbWindows
