#include "translations.h"

#include <wx/arrstr.h>
#include <wx/translation.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

// "de_AT.UTF-8@euro" names the language "de_AT" (the codeset and modifier
// say nothing about the words).
std::string languageof(const std::string& locale)
{
    return locale.substr(0, locale.find_first_of(".@"));
}

void addwithlanguagealone(std::vector<std::string>& languages, const std::string& language)
{
    if (language.empty())
        return;
    languages.push_back(language);
    const std::size_t territory = language.find('_');
    if (territory != std::string::npos)
        languages.push_back(language.substr(0, territory));
}

// English needs no catalog, and a language after it in the list is not
// wanted more.
std::vector<std::string> beforeenglish(const std::vector<std::string>& languages)
{
    std::vector<std::string> wanted;
    for (const std::string& language : languages) {
        if (language == "en" || language.rfind("en_", 0) == 0)
            break;
        wanted.push_back(language);
    }
    return wanted;
}

std::string firstset(const Environment& environment, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const char* value = environment(name);
        if (value && *value)
            return value;
    }
    return {};
}

}  // namespace

std::vector<std::string> wantedlanguages(const Environment& environment)
{
    // As GNU gettext decides, and so GTK's own words: LANGUAGE counts unless
    // the locale is the plain C one (C.UTF-8 is not), whose language is none.
    const std::string locale = firstset(environment, {"LC_ALL", "LC_MESSAGES", "LANG"});
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return {};
    std::vector<std::string> languages;
    std::istringstream list(firstset(environment, {"LANGUAGE"}));
    for (std::string entry; std::getline(list, entry, ':');)
        addwithlanguagealone(languages, languageof(entry));
    if (languageof(locale) != "C")
        addwithlanguagealone(languages, languageof(locale));
    return beforeenglish(languages);
}

void usetranslations()
{
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    // Nothing to look for (English, or the C locale): no folder is read.
    const std::vector<std::string> wanted = wantedlanguages([](const char* name) { return std::getenv(name); });
    if (wanted.empty())
        return;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path above = program.parent_path().parent_path();
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix((above / "locale").string());
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix((above / "share" / "locale").string());
    }
    const wxArrayString available = wxTranslations().GetAvailableTranslations("quorlview");
    for (const std::string& language : wanted) {
        if (available.Index(language) == wxNOT_FOUND)
            continue;
        auto* translations = new wxTranslations();
        translations->SetLanguage(language);
        translations->AddStdCatalog();
        translations->AddCatalog("quorlview");
        wxTranslations::Set(translations);
        return;
    }
}
