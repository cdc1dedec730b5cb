#pragma once
// Printed documents open in windows of their own. A page's request for a new
// window is granted only for a document the application made itself (a blob
// address of the asset origin); the window shows that PDF and nothing else.
// Never showing a page of the application, it gets none of the host's page
// scripts and can call no host command.

#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace pel::fw {

struct PdfWindowOptions {
  std::string title;
};

// Whether an address is a blob of the asset origin.
bool is_own_blob_address(std::string_view url);

// Lets the pages of `opener` open their PDFs in new windows; every other
// request for a new window opens none.
void open_pdf_windows_from(WebKitWebView* opener, const PdfWindowOptions& options);

}  // namespace pel::fw
