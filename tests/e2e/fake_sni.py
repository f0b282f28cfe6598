#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Nightglow authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The two halves of a StatusNotifierItem tray on the session bus, for the end-to-end checks.

  watcher  org.kde.StatusNotifierWatcher as KDE's background service (kded) runs it: it owns the
           kded name too, and says a host is registered whether or not any host is there.
  host     a host as a panel is one: it takes an org.kde.StatusNotifierHost-<pid> name and
           registers it with the watcher; it shows nothing.
  watcher-undeclared
           a watcher of its own (not kded's) that answers its properties when asked but leaves them
           out of its description, where Qt looks for them.
"""
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"


class Watcher(dbus.service.Object):
    def __init__(self, bus, declared=True):
        super().__init__(bus, PATH)
        self.declared = declared
        self.items = []
        # An item goes when its owner leaves the bus.
        bus.add_signal_receiver(self.name_owner_changed, "NameOwnerChanged", "org.freedesktop.DBus")

    def name_owner_changed(self, name, old_owner, new_owner):
        if new_owner:
            return
        gone = [item for item in self.items if item.split("/")[0] in (name, old_owner)]
        for item in gone:
            self.items.remove(item)
            self.StatusNotifierItemUnregistered(item)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # Qt hands over its object path; the item is the sender's.
        item = service if service.startswith(":") or "." in service else sender + service
        self.items.append(item)
        self.StatusNotifierItemRegistered(item)

    @dbus.service.method(WATCHER, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        self.StatusNotifierHostRegistered()

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature="s")
    def StatusNotifierItemUnregistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    def properties(self):
        return {
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
            # kded's answer, with or without a panel.
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
        }

    # The properties in the description too, as a watcher declares them: Qt reads them only so.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s",
                         path_keyword="object_path", connection_keyword="connection")
    def Introspect(self, object_path, connection):
        xml = super().Introspect(object_path, connection)
        if not self.declared:
            return xml
        declared = (
            '<property name="RegisteredStatusNotifierItems" type="as" access="read"/>'
            '<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>'
            '<property name="ProtocolVersion" type="i" access="read"/>'
        )
        return xml.replace('<interface name="%s">' % WATCHER, '<interface name="%s">%s' % (WATCHER, declared), 1)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.properties()[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties()


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    if sys.argv[1:] == ["watcher"]:
        keep = [dbus.service.BusName("org.kde.kded5", bus), dbus.service.BusName(WATCHER, bus), Watcher(bus)]
    elif sys.argv[1:] == ["watcher-undeclared"]:
        keep = [dbus.service.BusName(WATCHER, bus), Watcher(bus, declared=False)]
    elif sys.argv[1:] == ["host"]:
        keep = [dbus.service.BusName("org.kde.StatusNotifierHost-%d" % os.getpid(), bus)]
        bus.get_object(WATCHER, PATH).RegisterStatusNotifierHost(
            "org.kde.StatusNotifierHost-%d" % os.getpid(), dbus_interface=WATCHER)
    else:
        sys.exit("usage: fake_sni.py watcher|watcher-undeclared|host")
    GLib.MainLoop().run()
    del keep


if __name__ == "__main__":
    main()
