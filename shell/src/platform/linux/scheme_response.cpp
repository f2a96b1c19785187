/*
 * Turns a SchemeAnswer into the reply to a custom-scheme request. The body moves into a heap
 * vector that a memory stream reads without copying. Status, content type and headers go onto a
 * WebKit scheme response. Finishing also drops the caller's reference on the request, so each
 * request must reach here only once.
 */
#include "platform/linux/scheme_response.hpp"

namespace ombrel::linux_shell {

void finish_scheme_request(WebKitURISchemeRequest* request, SchemeAnswer answer) {
  // The GBytes owns the heap vector and deletes it when its last reference goes. That can be after
  // this returns, while WebKit still reads the stream.
  auto* body = new std::vector<std::uint8_t>(std::move(answer.body));
  g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
      body);
  const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);

  g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, length);
  webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
  if (!answer.content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  }
  // Content-Type goes both on the response and among its headers. An entry in answer.headers with
  // the same name replaces it, since replace keeps the last value.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  if (!answer.content_type.empty()) {
    soup_message_headers_replace(headers, "Content-Type", answer.content_type.c_str());
  }
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_replace(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(request);  // the reference the caller handed over
}

}  // namespace ombrel::linux_shell
