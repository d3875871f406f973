#pragma once
// Opening the preference store whatever state its file is in: what happens to a damaged file, to
// another application's database and to a file that cannot be used for now.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/prefs.h"

namespace eng {

// Opens the store at path, never failing, creating its folder when missing. A file SQLite reports as
// damaged is logged and moved aside to "<path>.corrupt-YYYYMMDD-HHMMSS" before a fresh store takes its
// place; another application's database is left untouched and the store lives in memory; any other
// problem keeps the file and retries it (see SqlitePrefs). log gets one line per problem.
std::unique_ptr<Prefs> open_prefs(const std::string& path, std::function<void(const std::string&)> log);

}  // namespace eng
