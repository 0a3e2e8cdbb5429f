// Which language the environment asks for, as gettext reads it.
#include "translations.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct LanguageCase {
    std::map<std::string, std::string> environment;
    std::vector<std::string> wanted;
};

TEST(Translations, LanguageComesFromTheEnvironmentAsGettextReadsIt)
{
    using Languages = std::vector<std::string>;
    const std::vector<LanguageCase> cases{
        {{}, {}},
        {{{"LANG", "de_DE.UTF-8"}}, Languages{"de_DE", "de"}},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_AT.UTF-8@euro"}}, Languages{"de_AT", "de"}},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "fr_CA.UTF-8"}},
         Languages{"fr_CA", "fr"}},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_ALL", ""}}, Languages{"fr_FR", "fr"}},  // empty is unset
        {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "de:fr"}}, Languages{"de", "fr", "fr_FR", "fr"}},
        // LANGUAGE is not read in the C locale: a container's LANG=C stays
        // English. C.UTF-8 reads it, as gettext does for GTK's words.
        {{{"LANG", "C"}, {"LANGUAGE", "de"}}, Languages{}},
        {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, Languages{}},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, Languages{"de"}},
        {{{"LANG", "C.utf8"}, {"LANGUAGE", "fr_CA:de"}}, Languages{"fr_CA", "fr", "de"}},
        {{{"LANG", "C.UTF-8"}}, Languages{}},
        // English needs no catalog: what comes after it is not wanted more.
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_GB:de"}}, Languages{}},
        {{{"LANG", "en_US.UTF-8"}}, Languages{}},
    };
    for (const LanguageCase& c : cases) {
        const auto environment = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        std::string shown;
        for (const auto& [name, value] : c.environment)
            shown.append(name).append("=").append(value).append(" ");
        EXPECT_EQ(wantedlanguages(environment), c.wanted) << shown;
    }
}

}  // namespace
