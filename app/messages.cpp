#include "messages.h"

#include "narrowtext.h"
#include "scriptrun.h"
#include "version.h"

namespace messages {

namespace {

// Said after the variables kept from a file that did not open completely.
const char* const listedafternext = "They are listed after the next file that opens without error.";

wxString megabytes(std::size_t bytes)
{
    return wxString::Format("%.1f MB", static_cast<double>(bytes) / (1 << 20));
}

}  // namespace

wxString errorcaption()
{
    return "Error";
}

wxString datacaption()
{
    return "Data";
}

wxString datatypescaption()
{
    return "Data types";
}

wxString aboutcaption()
{
    return "About";
}

wxString nofilechosen()
{
    return "Error";
}

wxString refused(const wxString& path, std::uint32_t line, const wxString& problem)
{
    return wxString::Format("%s, line %u:\n%s.\n\nNothing was read from this file.", path, line, problem);
}

wxString scripterror(const wxString& path, const ScriptError& error)
{
    return wxString::Format("%s, line %u:\n%s\n\nThe variables defined before this statement were kept. %s", path,
                            error.line, fromnarrow(error.message), listedafternext);
}

wxString outofmemory(const wxString& path)
{
    return wxString::Format("%s:\nThere is not enough memory to open this file.\n\n"
                            "The variables defined before the statement that needed more were kept. %s",
                            path, listedafternext);
}

wxString cancelledwhilereading(const wxString& path)
{
    return wxString::Format("%s:\nOpening was cancelled while the file was read.\n\nNothing was read from this file.",
                            path);
}

wxString cancelledafter(const wxString& path, std::uint32_t line)
{
    return wxString::Format("%s:\nOpening was cancelled after the statement that ends on line %u.\n\n"
                            "The variables defined up to there were kept. %s",
                            path, line, listedafternext);
}

wxString unexpected(const wxString& path, const wxString& what)
{
    return path + ":\n" + what;
}

wxString toolittlememorytolist()
{
    return "There is not enough memory to list every variable. "
           "The list shows the first ones; the others are listed after the next file that opens.";
}

wxString data(const wxString& name, const wxString& value, const wxString& type)
{
    return "Name: " + name + "\nValue: " + value + "\nType: " + type;
}

wxString datatypes()
{
    return "TYPES     ---  ID\n"
           "INTEGER   ---  1\n"
           "BOOLEAN   ---  2\n"
           "STRING    ---  3\n"
           "BIGNUM    ---  4\n"
           "BYTE      ---  5\n"
           "FLOAT     ---  6";
}

wxString about()
{
    return "quorlview " QUORLVIEW_VERSION ", a viewer for quorlscript files.\n\n"
           "This reads out a quorlscript file and returns all variables names in a list.\n"
           "Double-clicking a variable name displays the name, content, and type of a variable.";
}

wxString openingcaption()
{
    return "Opening";
}

wxString reading()
{
    return "Reading the file";
}

wxString evaluating(std::size_t done, std::size_t total)
{
    return "Evaluating: " + megabytes(done) + " of " + megabytes(total);
}

wxString listing(std::size_t listed, std::size_t count)
{
    return wxString::Format("Listing the names: %zu of %zu", listed, count);
}

wxString noselection()
{
    return "No variable is selected.";
}

wxString namelabel()
{
    return "Name:";
}

wxString typelabel()
{
    return "Type:";
}

wxString valuelabel()
{
    return "Value:";
}

wxString definedlabel()
{
    return "Defined in:";
}

wxString changedfrom(const wxString& value, const wxString& type)
{
    return wxString::Format("Changed by the last reload: was %s, %s", value, type);
}

wxString newsincelastload()
{
    return "New since the last load";
}

wxString definedat(const wxString& path, std::uint32_t line)
{
    return wxString::Format("%s, line %u", path, line);
}

wxString definedunknown()
{
    return "Not known";
}

wxString fromreference(const wxString& name)
{
    return "from $" + name;
}

wxString openineditor()
{
    return "Open in Editor";
}

wxString editorfailed(const wxString& command, const wxString& why)
{
    return wxString::Format("The editor could not be started:\n%s\n\n%s", command, why);
}

wxString linenotpassed(const wxString& path, std::uint32_t line)
{
    return wxString::Format("%s opened in the editor; it could not be told to go to line %u", path, line);
}

wxString cannotopenineditor(const wxString& path)
{
    return path + " no longer exists: it cannot be opened in an editor";
}

wxString preferencescaption()
{
    return "Preferences";
}

wxString editorcommandprompt()
{
    return "Editor command, with {file} and {line} where the file and the line go\n"
           "(for example: gvim --remote-silent +{line} {file}).\n"
           "Leave it empty to use the desktop's default text editor.";
}

wxString nofile()
{
    return "No file";
}

wxString opened(const wxString& path, const wxString& settingsproblem)
{
    return settingsproblem.empty() ? path : path + ". " + settingsproblem;
}

wxString gonefromrecent(const wxString& path)
{
    return path + " no longer exists: removed from the recent files";
}

wxString reloaded(const wxString& status, std::size_t changed, std::size_t added, std::size_t removed)
{
    if (changed + added + removed == 0)
        return status + " (reloaded: no change)";
    return wxString::Format("%s (reloaded: %zu changed, %zu added, %zu removed)", status, changed, added, removed);
}

wxString nochangetogoto()
{
    return "The last reload changed or added no variable";
}

wxString nochangeshown()
{
    return "No variable the last reload changed or added is shown";
}

wxString shownof(std::size_t shown, std::size_t listed, const wxString& status)
{
    const wxString count = wxString::Format("%zu of %zu shown", shown, listed);
    return status.empty() ? count : count + wxString::FromUTF8(" \xc2\xb7 ") + status;
}

wxString changescaption()
{
    return "Changes of the last reload";
}

wxString changedword()
{
    return "changed";
}

wxString addedword()
{
    return "added";
}

wxString removedword()
{
    return "removed";
}

wxString nomatch()
{
    return "No match";
}

wxString wrappedtotop()
{
    return "Wrapped to the top";
}

wxString wrappedtobottom()
{
    return "Wrapped to the bottom";
}

wxString settingskeptaside(const wxString& why, const wxString& kept)
{
    return wxString::Format("The settings could not be read (%s): the file was kept as %s.", why, kept);
}

wxString settingsleftasthey(const wxString& path, const wxString& why)
{
    return wxString::Format("The settings in %s could not be read (%s); they are left as they are.", path, why);
}

wxString settingsnotsaved(const wxString& path, const wxString& why)
{
    return wxString::Format("The settings could not be saved in %s (%s).", path, why);
}

}  // namespace messages
