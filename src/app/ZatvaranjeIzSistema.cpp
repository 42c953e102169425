#include "app/ZatvaranjeIzSistema.h"

#include "app/frmMain.h"
#include "common/PosleKomande.h"
#include "common/Prozor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace ZatvaranjeIzSistema {

#if QT_CONFIG(xcb)

namespace {

xcb_atom_t atom(xcb_connection_t* veza, const char* ime) {
    xcb_intern_atom_reply_t* odgovor =
        xcb_intern_atom_reply(veza, xcb_intern_atom(veza, 0, uint16_t(std::strlen(ime)), ime), nullptr);
    if (!odgovor) return XCB_ATOM_NONE;
    const xcb_atom_t a = odgovor->atom;
    std::free(odgovor);
    return a;
}

// Sees the X server's events before Qt handles them. A WM_DELETE_WINDOW that comes while a
// command waits reaches Qt inside the command's box (or, when the wait ran the events with the
// user's input, inside the wait); its own handling would drop it for a window the box blocks.
// The window's close is made instead, as Qt makes it for a window not blocked: the main window
// and a Prozor hold a close that arrives while a command waits and make it once the command has
// returned. Other windows (the box itself, Qt's own dialogs) are left to Qt.
class Filter : public QObject, public QAbstractNativeEventFilter {
public:
    Filter(xcb_atom_t protokoli, xcb_atom_t zatvaranje, QObject* roditelj)
        : QObject(roditelj), protokoli_(protokoli), zatvaranje_(zatvaranje) {}

    bool nativeEventFilter(const QByteArray& tip, void* poruka, qintptr*) override {
        if (!PosleKomande::zadrzava() || tip != "xcb_generic_event_t") return false;
        const auto* dogadjaj = static_cast<const xcb_generic_event_t*>(poruka);
        if ((dogadjaj->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(dogadjaj);
        if (m->format != 32 || m->type != protokoli_ || m->data.data32[0] != zatvaranje_) return false;
        QWidget* w = prozor(m->window);
        if (!w) return false;
        w->close();
        return true;
    }

private:
    // The main window or a Prozor of its own whose X window the message names.
    static QWidget* prozor(xcb_window_t x) {
        const QWidgetList prozori = QApplication::topLevelWidgets();
        for (QWidget* w : prozori)
            if (w->internalWinId() == WId(x) && (qobject_cast<frmMain*>(w) || qobject_cast<Prozor*>(w))) return w;
        return nullptr;
    }

    xcb_atom_t protokoli_;
    xcb_atom_t zatvaranje_;
};

QPointer<Filter> g_filter;

}  // namespace

void postavi() {
    if (g_filter || !qApp) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* veza = x11->connection();
    const xcb_atom_t protokoli = atom(veza, "WM_PROTOCOLS");
    const xcb_atom_t zatvaranje = atom(veza, "WM_DELETE_WINDOW");
    if (protokoli == XCB_ATOM_NONE || zatvaranje == XCB_ATOM_NONE) return;
    // The application's own: the filter goes with it, taking itself off its dispatcher.
    g_filter = new Filter(protokoli, zatvaranje, qApp);
    qApp->installNativeEventFilter(g_filter);
}

#else

void postavi() {}

#endif

}  // namespace ZatvaranjeIzSistema
