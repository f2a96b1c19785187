/*
 * Builds, stores and reads the deadline page's document through a running shell, entering
 * deadlines the way a user does. document_of makes the JSON text, and store_and_reload writes it
 * under kDocumentKey and reloads. stored_titles and page_shows read back what is stored or shown,
 * and enter_deadline drives the new-deadline dialog. Each helper runs its script through
 * shell.eval.
 */
#include "deadline_page.hpp"

namespace ombrel::shell_test {

std::string document_of(const std::vector<std::string>& titles) {
  Json items = Json::array();
  for (std::size_t i = 0; i < titles.size(); ++i) {
    // The id joins index and title, so repeated titles still get distinct ids: {"A", "A"} gives
    // "item-0-A" and "item-1-A".
    items.push_back({{"id", "item-" + std::to_string(i) + "-" + titles[i]}, {"title", titles[i]},
                     {"kunde", ""}, {"art", "abgabe"}, {"due", "2030-01-15"}, {"time", ""},
                     {"note", ""}, {"repeat", ""}, {"done", false}, {"doneAt", nullptr},
                     {"created", 1700000000000LL}, {"spawned", false}});
  }
  return Json({{"v", 1},
               {"items", items},
               {"settings", {{"warn", 3}, {"brief", false}, {"view", "liste"}, {"welcomed", true}}}})
      .dump();
}

void store_and_reload(ShellProcess& shell, const std::string& document) {
  // Json(document).dump() turns the text into a quoted, escaped script string literal. The saved
  // original setItem stores it, while the no-op replacement swallows the leaving page's save.
  shell.eval("const set = Storage.prototype.setItem; Storage.prototype.setItem = function () {};"
             "set.call(localStorage, '" + std::string(kDocumentKey) + "', " + Json(document).dump() +
             "); location.reload(); return null");
}

Json stored_titles(ShellProcess& shell) {
  // A missing key reads as '{}' and missing items as [], so an empty store yields an empty array.
  return shell.eval("const doc = JSON.parse(localStorage.getItem('" + std::string(kDocumentKey) +
                    "') || '{}'); return (doc.items || []).map((item) => item.title)");
}

bool page_shows(ShellProcess& shell, const std::string& text) {
  return shell.eval("return document.body.textContent.includes(" + Json(text).dump() + ")") == true;
}

void enter_deadline(ShellProcess& shell, const std::string& title) {
  // The loop polls up to 1000 times, 10 ms apart, so the dialog has about ten seconds to show #dS
  // before the call throws.
  shell.eval(
      "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'n', ctrlKey: true}));"
      "for (let i = 0; !document.querySelector('#dS'); i++) {"
      "  if (i === 1000) throw new Error('the dialog did not open');"
      "  await new Promise((r) => setTimeout(r, 10));"
      "}"
      "document.querySelector('#dT').value = " + Json(title).dump() + ";"
      "document.querySelector('#dD').value = '2030-02-01';"
      "document.querySelector('#dS').click(); return null");
}

}  // namespace ombrel::shell_test
