#include "quorlview.h"
#include "toolkitchecks.h"
#include "translations.h"

#include <clocale>

wxIMPLEMENT_APP_NO_MAIN(quorlview);

int main(int argc, char** argv)
{
    logtoolkitchecks("quorlview");
    // The toolkit decodes the arguments in the C library's locale: file
    // names that are not ASCII need the user's.
    std::setlocale(LC_CTYPE, "");
    // The help speaks the user's language too: the catalogs are found
    // through the application object, made here for the toolkit to start.
    auto* application = new quorlview;
    wxApp::SetInstance(application);
    usetranslations();
    if (const auto status = quorlview::answercommandline(argc, argv)) {
        wxApp::SetInstance(nullptr);
        delete application;
        return *status;
    }
    return wxEntry(argc, argv);
}
