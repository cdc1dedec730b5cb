/*
 * Decodes an image held in memory with gdk-pixbuf and turns it into a square RGBA icon without row
 * padding. decode and to_rgba signal failure by throwing LoadError, which load_window_icon turns
 * into a logged warning and nullopt.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <string>

#include "pel/context/app_context.hpp"
#include "pel/context/log.hpp"

namespace pel::context {
namespace {

template <typename T>
struct GObjectDeleter {
  // unique_ptr calls this only for non-null pointers, so a failed GLib call that returned null
  // needs no extra care.
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct LoadError {
  std::string message;
};

GObjectPtr<GdkPixbuf> decode(std::span<const std::uint8_t> image) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
  GError* error = nullptr;
  // A failed write skips the close, so error is set at most once. Closing is needed before the
  // picture is read, as it tells the loader that the data is complete.
  const bool written = gdk_pixbuf_loader_write(loader.get(), image.data(), image.size(), &error) &&
                       gdk_pixbuf_loader_close(loader.get(), &error);
  if (!written) {
    // The message is copied into the exception before the GError that owns it is freed.
    LoadError failure{error ? error->message : "unreadable image"};
    if (error) g_error_free(error);
    throw failure;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!pixbuf) throw LoadError{"the image holds no picture"};
  // The loader owns the pixbuf it returns; the extra reference keeps the picture alive once the
  // loader is released here.
  return GObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf)));
}

WindowIcon to_rgba(GdkPixbuf* source, int size) {
  // Both sides are forced to size, so an image that is not square gets stretched.
  GObjectPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(source, size, size, GDK_INTERP_HYPER));
  if (!scaled) throw LoadError{"cannot scale the image"};
  // An existing alpha channel is kept; an image without one becomes opaque.
  GObjectPtr<GdkPixbuf> rgba(gdk_pixbuf_add_alpha(scaled.get(), FALSE, 0, 0, 0));
  if (!rgba) throw LoadError{"cannot convert the image to RGBA"};
  WindowIcon icon{size, size, {}};
  const int stride = gdk_pixbuf_get_rowstride(rgba.get());
  const guint8* pixels = gdk_pixbuf_read_pixels(rgba.get());
  icon.rgba.reserve(static_cast<std::size_t>(size) * size * 4);
  for (int row = 0; row < size; ++row) {
    // Rows may be padded, so each starts at a multiple of the stride and only its size * 4 pixel
    // bytes are copied. At size 32 that is 128 bytes a row, 4096 in total.
    const guint8* line = pixels + static_cast<std::ptrdiff_t>(row) * stride;
    icon.rgba.insert(icon.rgba.end(), line, line + static_cast<std::ptrdiff_t>(size) * 4);
  }
  return icon;
}

}  // namespace

std::optional<WindowIcon> load_window_icon(std::span<const std::uint8_t> image, int size) {
  try {
    const auto pixbuf = decode(image);
    return to_rgba(pixbuf.get(), size > 0 ? size : 32);
  } catch (const LoadError& error) {
    log(LogLevel::Warn, "pel::context::app_context",
        "failed to load the default window icon from the application icon resource: " +
            error.message);
    return std::nullopt;
  }
}

}  // namespace pel::context
