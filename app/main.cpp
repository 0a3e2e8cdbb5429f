#include "filenames.h"
#include "quorlview.h"
#include "toolkitchecks.h"
#include "translations.h"

#include <clocale>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(quorlview);

int main(int argc, char** argv)
{
    logtoolkitchecks("quorlview");
    std::setlocale(LC_CTYPE, "");
    // The arguments are file names: taken as their bytes, whatever the
    // locale, rather than decoded by the toolkit, which drops those that are
    // not text in the locale's encoding.
    const std::vector<wxString> arguments = commandlinearguments(argc, argv);
    std::vector<wxChar*> wide;
    for (const wxString& argument : arguments)
        wide.push_back(const_cast<wxChar*>(argument.wc_str()));
    wide.push_back(nullptr);
    // The help speaks the user's language too: the catalogs are found
    // through the application object, made here for the toolkit to start.
    auto* application = new quorlview;
    wxApp::SetInstance(application);
    usetranslations();
    if (const auto status = quorlview::answercommandline(argc, wide.data())) {
        wxApp::SetInstance(nullptr);
        delete application;
        return *status;
    }
    return wxEntry(argc, wide.data());
}
