// The window's own words in the user's language, through gettext catalogs
// read by the toolkit: ours ("quorlview") and the toolkit's own. The language
// is chosen from the environment as gettext chooses it; a language without a
// catalog, or none asked for, is English.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The languages the environment asks for, most wanted first, each followed
// by its language alone ("de_AT", "de"): LANGUAGE's list, unless the locale
// that LC_ALL, LC_MESSAGES or LANG (the first set) names is C or POSIX; then
// that locale's language. Empty when English is all there is to have.
using Environment = std::function<const char*(const char* name)>;
std::vector<std::string> wantedlanguages(const Environment& environment);

// Chooses the language and loads the catalogs, once; later calls do nothing.
// Catalogs are looked for beside the program as built (locale/ in the build
// folder) and as installed (share/locale under its prefix), then where the
// toolkit looks.
void usetranslations();
