// A GIO module for the end-to-end tests: a network monitor that reports the network back
// each time its process receives SIGUSR1, as GLib's own monitors report a network that
// was joined. The client is started with GIO_EXTRA_MODULES naming the folder this module
// is built into and GIO_USE_NETWORK_MONITOR=quorix-test, GLib's own ways of choosing a
// monitor; nothing in the client knows of it. Between reports the network is there and
// every host can be reached, as on a machine that is online.
#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>

namespace {

constexpr const char* kMonitorName = "quorix-test";

// The properties that GNetworkMonitor asks of every implementation.
enum Property : guint { kNetworkAvailable = 1, kNetworkMetered, kConnectivity };

struct TestNetworkMonitor {
  GObject parent;
};

struct TestNetworkMonitorClass {
  GObjectClass parent_class;
};

GType test_network_monitor_get_type();
void test_network_monitor_initable_init(GInitableIface* iface);
void test_network_monitor_iface_init(GNetworkMonitorInterface* iface);
G_DEFINE_TYPE_WITH_CODE(TestNetworkMonitor, test_network_monitor, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_INITABLE, test_network_monitor_initable_init)
                            G_IMPLEMENT_INTERFACE(G_TYPE_NETWORK_MONITOR, test_network_monitor_iface_init))

gboolean report_network_back(gpointer monitor) {
  g_signal_emit_by_name(monitor, "network-changed", TRUE);
  return G_SOURCE_CONTINUE;
}

gboolean initialize(GInitable*, GCancellable*, GError**) { return TRUE; }

gboolean can_reach(GNetworkMonitor*, GSocketConnectable*, GCancellable*, GError**) { return TRUE; }

void get_property(GObject*, guint property, GValue* value, GParamSpec* param) {
  switch (property) {
    case kNetworkAvailable:
      g_value_set_boolean(value, TRUE);
      break;
    case kNetworkMetered:
      g_value_set_boolean(value, FALSE);
      break;
    case kConnectivity:
      g_value_set_enum(value, G_NETWORK_CONNECTIVITY_FULL);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(nullptr, property, param);
  }
}

void test_network_monitor_init(TestNetworkMonitor* monitor) {
  // The monitor lives as long as the process: GIO keeps its default monitor for good.
  g_unix_signal_add(SIGUSR1, &report_network_back, monitor);
}

void test_network_monitor_class_init(TestNetworkMonitorClass* monitor_class) {
  auto* object_class = G_OBJECT_CLASS(monitor_class);
  object_class->get_property = &get_property;
  g_object_class_override_property(object_class, kNetworkAvailable, "network-available");
  g_object_class_override_property(object_class, kNetworkMetered, "network-metered");
  g_object_class_override_property(object_class, kConnectivity, "connectivity");
}

void test_network_monitor_initable_init(GInitableIface* iface) { iface->init = &initialize; }

void test_network_monitor_iface_init(GNetworkMonitorInterface* iface) { iface->can_reach = &can_reach; }

}  // namespace

extern "C" {

G_MODULE_EXPORT void g_io_module_load(GIOModule* module) {
  // The type is registered statically, so the module must stay loaded.
  g_type_module_use(G_TYPE_MODULE(module));
  g_io_extension_point_implement(G_NETWORK_MONITOR_EXTENSION_POINT_NAME, test_network_monitor_get_type(), kMonitorName,
                                 -10);
}

G_MODULE_EXPORT void g_io_module_unload(GIOModule*) {}

G_MODULE_EXPORT char** g_io_module_query() {
  char* extension_points[] = {const_cast<char*>(G_NETWORK_MONITOR_EXTENSION_POINT_NAME), nullptr};
  return g_strdupv(extension_points);
}

}  // extern "C"
