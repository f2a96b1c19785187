#pragma once
// The deadline page's stored document as the integration tests set and read
// it, and a deadline entered the way a user enters one.

#include <string>
#include <vector>

#include "shell_harness.hpp"

namespace ombrel::shell_test {

inline constexpr const char* kDocumentKey = "ombrel-deadlines";

// A stored document (splash seen) with one deadline per title.
std::string document_of(const std::vector<std::string>& titles);

// Stores `document` and reloads the page on it; the leaving page's own save
// is held back so that it cannot overwrite it.
void store_and_reload(ShellProcess& shell, const std::string& document);

// The titles in the stored document, as the page reads them.
Json stored_titles(ShellProcess& shell);

bool page_shows(ShellProcess& shell, const std::string& text);

// Enters a new deadline through the page's dialog (Ctrl+N, title, date,
// save); no other dialog (the briefing) may be open.
void enter_deadline(ShellProcess& shell, const std::string& title);

}  // namespace ombrel::shell_test
