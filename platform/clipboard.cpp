#include "platform/clipboard.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "platform/sdl_calls.h"

namespace {

// The window look-up talks to the X server through xcb, opened at the first look-up: a
// request that fails, or a server that goes away, is only a reply that does not come.
// Xlib would end the process from inside its own calls there, even while it opens the
// connection, with the simulation's threads running.
#define XCB_ENTRIES(X, api)                                                                        \
    X(api, xcb_connect)                                                                            \
    X(api, xcb_connection_has_error)                                                               \
    X(api, xcb_disconnect)                                                                         \
    X(api, xcb_get_property)                                                                       \
    X(api, xcb_get_property_reply)                                                                 \
    X(api, xcb_get_property_value)                                                                 \
    X(api, xcb_get_property_value_length)                                                          \
    X(api, xcb_get_setup)                                                                          \
    X(api, xcb_intern_atom)                                                                        \
    X(api, xcb_intern_atom_reply)                                                                  \
    X(api, xcb_query_tree)                                                                         \
    X(api, xcb_query_tree_children)                                                                \
    X(api, xcb_query_tree_children_length)                                                         \
    X(api, xcb_query_tree_reply)                                                                   \
    X(api, xcb_screen_next)                                                                        \
    X(api, xcb_setup_roots_iterator)
struct {
    XCB_ENTRIES(LAZY_CELL, )
} Xcb;
LazyLibrary XcbLibrary({"libxcb.so.1"}, {XCB_ENTRIES(LAZY_ENTRY, Xcb)});

TClipboardHooks hooks;

// Our own connection to the X server, opened at the first look-up; none without a
// display (or once it broke).
xcb_connection_t* connection = nullptr;
bool connectionTried = false;
xcb_window_t root = 0;
xcb_atom_t netWmName = 0, utf8String = 0;

// A reply, or nullptr when the request failed (the error freed) or the server is gone.
template <class TReply, class TCookie, class TGet> TReply* Reply(TGet get, TCookie cookie) {
    xcb_generic_error_t* error = nullptr;
    TReply* reply = get(connection, cookie, &error);
    std::free(error);
    return reply;
}

xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = Reply<xcb_intern_atom_reply_t>(
        Xcb.xcb_intern_atom_reply,
        Xcb.xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name));
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

bool OpenConnection() {
    if (!XcbLibrary.Open()) return false;
    int screen = 0;
    connection = Xcb.xcb_connect(nullptr, &screen);
    if (Xcb.xcb_connection_has_error(connection)) return false;
    xcb_screen_iterator_t it = Xcb.xcb_setup_roots_iterator(Xcb.xcb_get_setup(connection));
    for (int k = 0; k < screen && it.rem > 0; ++k) Xcb.xcb_screen_next(&it);
    if (it.rem <= 0) return false;
    root = it.data->root;
    netWmName = Atom("_NET_WM_NAME");
    utf8String = Atom("UTF8_STRING");
    return true;
}

// The window's property as 8-bit text of the given type; false without one.
bool TextProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::string& text) {
    if (property == 0 || type == 0) return false;
    xcb_get_property_reply_t* reply = Reply<xcb_get_property_reply_t>(
        Xcb.xcb_get_property_reply,
        Xcb.xcb_get_property(connection, 0, window, property, type, 0, 1024));
    const bool found = reply && reply->type == type && reply->format == 8;
    if (found)
        text.assign(static_cast<const char*>(Xcb.xcb_get_property_value(reply)),
                    static_cast<size_t>(Xcb.xcb_get_property_value_length(reply)));
    std::free(reply);
    return found;
}

bool TitleIs(xcb_window_t window, const std::string& title) {
    std::string name;
    if (TextProperty(window, netWmName, utf8String, name) && name == title) return true;
    return TextProperty(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, name) && name == title;
}

// Top-level windows are the root's children, or their children under a window
// manager that frames them.
bool FindUnder(xcb_window_t parent, const std::string& title, int depth) {
    xcb_query_tree_reply_t* tree = Reply<xcb_query_tree_reply_t>(
        Xcb.xcb_query_tree_reply, Xcb.xcb_query_tree(connection, parent));
    if (tree == nullptr) return false;
    const xcb_window_t* children = Xcb.xcb_query_tree_children(tree);
    const int count = Xcb.xcb_query_tree_children_length(tree);
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found =
            TitleIs(children[i], title) || (depth > 1 && FindUnder(children[i], title, depth - 1));
    std::free(tree);
    return found;
}

// The clipboard lives in SDL's video subsystem, started by the window backend; without
// it (or without SDL loaded at all) there is no clipboard.
bool SdlVideoRunning() {
    return SdlLibrary.Mapped() && SdlLibrary.Open() && Sdl.SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool FindX11Window(const std::string& title) {
    if (!connectionTried) {
        connectionTried = true;
        if (!OpenConnection() && connection != nullptr) {
            Xcb.xcb_disconnect(connection);
            connection = nullptr;
        }
    }
    // The server gone, every look-up fails; the window run learns of the loss through
    // its own connection and ends in order.
    if (connection == nullptr || Xcb.xcb_connection_has_error(connection)) return false;
    return FindUnder(root, title, 2);
}

} // namespace

std::string GetClipboardText() {
    if (hooks.Get) return hooks.Get();
    if (!SdlVideoRunning()) return {};
    char* text = Sdl.SDL_GetClipboardText();
    if (!text) return {};
    std::string result(text);
    Sdl.SDL_free(text);
    return result;
}

bool SetClipboardText(const std::string& text) {
    if (hooks.Set) return hooks.Set(text);
    if (!SdlVideoRunning()) return false;
    return Sdl.SDL_SetClipboardText(text.c_str()) == 0;
}

bool FindWindowByTitle(const std::string& title) {
    if (hooks.Find) return hooks.Find(title);
    return FindX11Window(title);
}

void SetClipboardHooks(const TClipboardHooks& replacement) {
    hooks = replacement;
}
