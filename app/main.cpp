#include "filenames.h"
#include "quorlview.h"
#include "toolkitchecks.h"
#include "translations.h"

#include <clocale>

wxIMPLEMENT_APP_NO_MAIN(quorlview);

int main(int argc, char** argv)
{
    logtoolkitchecks("quorlview");
    std::setlocale(LC_CTYPE, "");
    // The arguments are file names: taken as their bytes, whatever the
    // locale, rather than decoded by the toolkit, which drops those that are
    // not text in the locale's encoding.
    FileNameArguments arguments(argc, argv);
    // The help speaks the user's language too: the catalogs are found
    // through the application object, made here for the toolkit to start.
    auto* application = new quorlview;
    wxApp::SetInstance(application);
    usetranslations();
    if (const auto status = quorlview::answercommandline(argc, arguments.argv())) {
        wxApp::SetInstance(nullptr);
        delete application;
        return *status;
    }
    return wxEntry(argc, arguments.argv());
}
