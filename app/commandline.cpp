// The viewer's command line: files to open, --help and --version.
#include "quorlview.h"
#include "version.h"

#include <wx/cmdline.h>
#include <wx/filename.h>
#include <wx/translation.h>

#include <cstdio>

namespace {

const char* const versiontext = "quorlview " QUORLVIEW_VERSION "\n";

void describecommandline(wxCmdLineParser& parser)
{
    parser.AddSwitch("h", "help", _("show this help and exit"), wxCMD_LINE_OPTION_HELP);
    parser.AddSwitch(wxEmptyString, "version", _("show the version and exit"));
    // TRANSLATORS: the name of the command line's file arguments, as the
    // help below calls them.
    parser.AddParam(_("FILE"), wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE);
    parser.SetLogo(_("Shows the variables of quorlscript files. Each FILE opens as File > Open\n"
                     "with that file would, in the order given."));
    parser.SetSwitchChars("-");
}

}  // namespace

std::optional<int> quorlview::answercommandline(int argc, wxChar** argv)
{
    // The parser's messages about a command line it cannot take go to
    // standard error while it parses.
    wxMessageOutputStderr errors;
    wxMessageOutput* const previous = wxMessageOutput::Set(&errors);
    wxCmdLineParser parser(argc, argv);
    describecommandline(parser);
    const int parsed = parser.Parse(false);
    wxMessageOutput::Set(previous);
    switch (parsed) {
    case -1:
        std::fputs(parser.GetUsageString().utf8_str(), stdout);
        return 0;
    case 0:
        break;
    default:
        std::fputs(parser.GetUsageString().utf8_str(), stderr);
        return 2;
    }
    if (parser.Found("version")) {
        std::fputs(versiontext, stdout);
        return 0;
    }
    return std::nullopt;
}

void quorlview::OnInitCmdLine(wxCmdLineParser& parser)
{
    describecommandline(parser);
}

bool quorlview::OnCmdLineParsed(wxCmdLineParser& parser)
{
    files_.clear();
    for (std::size_t i = 0; i < parser.GetParamCount(); ++i)
        files_.push_back(wxFileName(parser.GetParam(i)).GetAbsolutePath());
    return true;
}
