#pragma once
// Downloads are accepted silently into the user's download folder under the
// page's suggested name, never overwriting a file.

#include <webkit2/webkit2.h>

namespace ombrel::linux_shell {

void accept_downloads_silently(WebKitWebContext* context);

}  // namespace ombrel::linux_shell
