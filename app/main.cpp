#include "quorlview.h"
#include "toolkitchecks.h"

#include <clocale>

wxIMPLEMENT_APP_NO_MAIN(quorlview);

int main(int argc, char** argv)
{
    logtoolkitchecks("quorlview");
    // The toolkit decodes the arguments in the C library's locale: file
    // names that are not ASCII need the user's.
    std::setlocale(LC_CTYPE, "");
    if (const auto status = quorlview::answercommandline(argc, argv))
        return *status;
    return wxEntry(argc, argv);
}
