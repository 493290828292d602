#pragma once

#include <glib-object.h>

#include <utility>

namespace quorix::shell::gtk {

/// Owns one reference to a GObject (or a GObject-derived instance): unrefs it on
/// destruction. Thread rules are those of the object held; WebKit and GTK objects are
/// UI thread only.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  /// Takes over a reference the caller owns ("transfer full").
  static GObjectPtr adopt(T* object) noexcept { return GObjectPtr(object); }
  /// Adds a reference of its own to an object the caller only borrows, and sinks a
  /// floating reference (as GTK widgets start with).
  static GObjectPtr share(T* object) noexcept {
    if (object) g_object_ref_sink(object);
    return GObjectPtr(object);
  }

  GObjectPtr(GObjectPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) reset(std::exchange(other.m_object, nullptr));
    return *this;
  }
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  ~GObjectPtr() { reset(); }

  T* get() const noexcept { return m_object; }
  explicit operator bool() const noexcept { return m_object != nullptr; }
  void reset(T* object = nullptr) noexcept {
    if (auto* old = std::exchange(m_object, object)) g_object_unref(old);
  }

 private:
  explicit GObjectPtr(T* object) noexcept : m_object(object) {}
  T* m_object = nullptr;
};

}  // namespace quorix::shell::gtk
