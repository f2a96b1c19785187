#pragma once
// Downloads are accepted silently into the user's download folder under the
// page's suggested name, never overwriting a file. One that cannot be
// written is told in a dialog over its window, titled `product_name`, and
// leaves no file behind.

#include <webkit2/webkit2.h>

#include <string>

namespace ombrel::linux_shell {

void accept_downloads_silently(WebKitWebContext* context, const std::string& product_name);

}  // namespace ombrel::linux_shell
