#include "messages.h"

#include "digits.h"
#include "editor.h"
#include "filenames.h"
#include "narrowtext.h"
#include "scriptrun.h"
#include "version.h"

#include <wx/translation.h>

namespace messages {

namespace {

// Said after the variables kept from a file that did not open completely.
const char* const listedafternext = wxTRANSLATE("They are listed after the next file that opens without error.");

// The count that chooses a plural form: the toolkit takes it in 32 bits, and
// the forms of every language depend on the last digits alone.
unsigned pluralcount(std::size_t count)
{
    // The remainder always fits 32 bits and keeps the last nine digits. For 4,294,967,297 a bare
    // cast would give 1 and choose the singular; the remainder is 294,967,297, which chooses the
    // plural.
    return static_cast<unsigned>(count % 1'000'000'000);
}

// A number as the user's locale writes it: "3.000.010" in German.
wxString local(const std::string& cnumber)
{
    return wxString(localnumber(cnumber).c_str(), wxConvLibc);
}

wxString count(std::size_t count)
{
    return local(std::to_string(count));
}

// A megabyte is 1,048,576 bytes here, so 13,107,200 bytes give 12.5. The number is rounded to one
// decimal as plain text first, and local then rewrites it for the user.
wxString megabytes(std::size_t bytes)
{
    // TRANSLATORS: a size in megabytes, as in "12.5 MB"; the number is
    // written as the user's locale writes numbers.
    return wxString::Format(_("%s MB"),
                            local(wxString::Format("%.1f", static_cast<double>(bytes) / (1 << 20)).ToStdString()));
}

}  // namespace

wxString errorcaption()
{
    return _("Error");
}

wxString datacaption()
{
    return _("Data");
}

wxString datatypescaption()
{
    return _("Data types");
}

wxString aboutcaption()
{
    return _("About");
}

wxString nofilechosen()
{
    return _("Error");
}

// The format puts a full stop after problem, so problem must come without one. scripterror adds
// none after the script's message.
wxString refused(const wxString& path, std::uint32_t line, const wxString& problem)
{
    return wxString::Format(_("%s, line %u:\n%s.\n\nNothing was read from this file."), shownname(path), line, problem);
}

wxString scripterror(const wxString& path, const ScriptError& error)
{
    // listedafternext is only marked for translation where it is defined, since that constant is
    // set up before any catalog is loaded. It is looked up here, when the message is made.
    return wxString::Format(_("%s, line %u:\n%s\n\nThe variables defined before this statement were kept. %s"),
                            shownname(path), error.line, fromnarrow(error.message), wxGetTranslation(listedafternext));
}

wxString outofmemory(const wxString& path)
{
    return wxString::Format(_("%s:\nThere is not enough memory to open this file.\n\n"
                              "The variables defined before the statement that needed more were kept. %s"),
                            shownname(path), wxGetTranslation(listedafternext));
}

wxString cancelledwhilereading(const wxString& path)
{
    return wxString::Format(
        _("%s:\nOpening was cancelled while the file was read.\n\nNothing was read from this file."), shownname(path));
}

// Unlike cancelledwhilereading, this is for a cancel once statements have been evaluated: their
// variables stay, so the text names the line reached and says where they will be listed.
wxString cancelledafter(const wxString& path, std::uint32_t line)
{
    return wxString::Format(_("%s:\nOpening was cancelled after the statement that ends on line %u.\n\n"
                              "The variables defined up to there were kept. %s"),
                            shownname(path), line, wxGetTranslation(listedafternext));
}

wxString unexpected(const wxString& path, const wxString& what)
{
    // what goes in as an argument, not as part of the format, so a percent sign in it is shown as
    // it is.
    return wxString::Format(_("%s:\n%s"), shownname(path), what);
}

wxString toolittlememorytolist()
{
    return _("There is not enough memory to list every variable. "
             "The list shows the first ones; the others are listed after the next file that opens.");
}

wxString data(const wxString& name, const wxString& value, const wxString& type)
{
    // TRANSLATORS: the Data box; the type is one of the language's six type
    // words, which stay as they are.
    return wxString::Format(_("Name: %s\nValue: %s\nType: %s"), name, value, type);
}

wxString beginningof(const wxString& text)
{
    constexpr std::size_t limit = 2000;
    if (text.length() <= limit)
        return text;
    // The bytes are the ellipsis in UTF-8. A text of 2,500 characters gives its first 2,000, the
    // ellipsis and the note that there are 2,500 in all; one of exactly 2,000 was returned whole
    // above. No space is added here because charactersinall begins with one.
    return text.Left(limit) + wxString::FromUTF8("\xe2\x80\xa6") + charactersinall(text.length());
}

namespace {

// A control character as it is written in C: \t, \n, \r, or its code.
wxString escaped(wxUniChar c)
{
    switch (c.GetValue()) {
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    default:
        return c.GetValue() < 0x80 ? wxString::Format("\\x%02X", c.GetValue())
                                   : wxString::Format("\\u%04X", c.GetValue());
    }
}

bool iscontrol(wxUniChar c)
{
    const auto code = c.GetValue();
    return code < 0x20 || (code >= 0x7f && code < 0xa0);
}

}  // namespace

wxString inaline(const wxString& text)
{
    constexpr std::size_t limit = 200;
    wxString line;
    for (const wxUniChar c : text) {
        if (line.length() >= limit) {
            line += wxString::FromUTF8("\xe2\x80\xa6");
            break;
        }
        if (iscontrol(c))
            line += escaped(c);
        else
            line += c;
    }
    return line;
}

wxString charactersinall(std::size_t count)
{
    // The parameter hides the function of the same name, hence messages::count. The number is
    // already text by then, so the format takes %s and pluralcount alone chooses the form.
    return wxString::Format(wxPLURAL(" (%s character in all)", " (%s characters in all)", pluralcount(count)),
                            messages::count(count));
}

wxString datatypes()
{
    // The language's own words: the same in every language.
    return "TYPES     ---  ID\n"
           "INTEGER   ---  1\n"
           "BOOLEAN   ---  2\n"
           "STRING    ---  3\n"
           "BIGNUM    ---  4\n"
           "BYTE      ---  5\n"
           "FLOAT     ---  6";
}

wxString manual()
{
    return _("The manual is a manual page: in a terminal, run\n\n    man quorlview");
}

wxString about()
{
    return wxString::Format(_("quorlview %s, a viewer for quorlscript files.\n\n"
                              "This reads out a quorlscript file and returns all variables names in a list.\n"
                              "Double-clicking a variable name displays the name, content, and type of a variable."),
                            QUORLVIEW_VERSION);
}

wxString openingcaption()
{
    return _("Opening");
}

wxString reading()
{
    return _("Reading the file");
}

wxString evaluating(std::size_t done, std::size_t total)
{
    // Both arguments are bytes: 1,048,576 of 13,107,200 reads as 1.0 MB of 12.5 MB.
    return wxString::Format(_("Evaluating: %s of %s"), megabytes(done), megabytes(total));
}

wxString noselection()
{
    return _("No variable is selected.");
}

wxString namelabel()
{
    return _("Name:");
}

wxString typelabel()
{
    return _("Type:");
}

wxString valuelabel()
{
    return _("Value:");
}

wxString definedlabel()
{
    return _("Defined in:");
}

wxString beforelabel()
{
    // TRANSLATORS: View > Changes, beside the selected change's whole value before the reload.
    return _("Before:");
}

wxString afterlabel()
{
    return _("After:");
}

wxString changedfrom(const wxString& value, const wxString& type)
{
    // The value goes in at its full length; a caller with little room has to shorten it first, as
    // inaline does.
    return wxString::Format(_("Changed by the last reload: was %s, %s"), value, type);
}

wxString newsincelastload()
{
    return _("New since the last load");
}

// The warning's text in the user's language: its kind's sentence translated,
// the parts of the script it quotes filled in.
wxString warningtext(const quorlwarnings::Warning& warning)
{
    const wxString sentence = wxGetTranslation(wxString::FromUTF8(quorlwarnings::kindof(warning).text));
    wxString text;
    for (std::size_t i = 0; i < sentence.length(); ++i) {
        const wxUniChar c = sentence[i];
        if (c == '{' && i + 2 < sentence.length() && sentence[i + 2] == '}' && sentence[i + 1] >= '1' &&
            sentence[i + 1] <= '9') {
            const auto argument = static_cast<std::size_t>(sentence[i + 1].GetValue() - '1');
            if (argument < warning.arguments.size())
                text += fromnarrow(warning.arguments[argument]);
            i += 2;
            continue;
        }
        text += c;
    }
    return text;
}

wxString warningnote(const std::vector<const quorlwarnings::Warning*>& warnings)
{
    wxString note;
    for (const quorlwarnings::Warning* warning : warnings) {
        if (!note.empty())
            note += '\n';
        /* TRANSLATORS: a warning of the details pane: its sentence, then its code, which stays as it is. */
        note += wxString::Format(_("Warning: %s [%s]"), warningtext(*warning),
                                 wxString::FromUTF8(std::string(quorlwarnings::kindof(*warning).code)));
    }
    return note;
}

wxString definedat(const wxString& path, std::uint32_t line)
{
    return wxString::Format(_("%s, line %u"), shownname(path), line);
}

wxString definedunknown()
{
    return _("Not known");
}

// The format writes the dollar sign, so name comes without it.
wxString fromreference(const wxString& name)
{
    // TRANSLATORS: the pane's link to the variable a value was taken from;
    // "$name" is how the language writes it.
    return wxString::Format(_("from $%s"), name);
}

wxString openineditor()
{
    return _("Open in Editor");
}

wxString editorstarting(const wxString& path, const wxString& program)
{
    // TRANSLATORS: the status line while an editor starts; %2$s is its name.
    return wxString::Format(_("Opening %s in %s..."), shownname(path), program);
}

namespace {

// What a program wrote on its standard error, as one short line.
wxString oneline(const std::string& written)
{
    // FromUTF8 gives an empty string when the bytes are not valid UTF-8, which the next test tells
    // apart from a program that wrote nothing.
    wxString text = wxString::FromUTF8(written.data(), written.size());
    // ISO 8859-1 has a character for every byte, so this second reading cannot fail: some letters
    // may come out wrong, but the message is not lost.
    if (text.empty() && !written.empty())
        text = wxString(written.data(), wxConvISO8859_1, written.size());
    text.Replace("\r", " ");
    text.Replace("\n", " ");
    text.Replace("\t", " ");
    // Stripped after the line breaks have become spaces, so the newline that usually ends such
    // output goes too. Output of nothing but blanks ends up empty, which editoroutcome relies on.
    // Stripping before the cut also keeps blanks at the start from using up the 300 characters.
    text = text.Strip(wxString::both);
    constexpr std::size_t longest = 300;
    if (text.length() > longest)
        text = text.Left(longest) + wxString::FromUTF8("\xe2\x80\xa6");
    return text;
}

}  // namespace

// The meaning of outcome's fields depends on its kind: status is a signal number when signalled is
// set and an exit status otherwise, and message is used only when the program did not start or
// ended at once.
wxString editoroutcome(const EditorOutcome& outcome, const wxString& path, std::uint32_t line, bool linepassed)
{
    const wxString program = wxString::FromUTF8(outcome.program);
    const wxString message = oneline(outcome.message);
    switch (outcome.kind) {
    case EditorOutcome::Kind::opened:
        if (linepassed)
            return wxString::Format(_("%s opened in the editor at line %u"), shownname(path), line);
        // The line is named even though the editor was not given it, so that the user can go there
        // by hand.
        return wxString::Format(_("%s opened in the editor; it could not be told to go to line %u"), shownname(path),
                                line);
    case EditorOutcome::Kind::notstarted:
        return wxString::Format(_("%s could not be started: %s"), program, message);
    case EditorOutcome::Kind::endedatonce:
        if (outcome.signalled)
            return wxString::Format(_("%s ended at once, stopped by signal %d"), program, outcome.status);
        // Without this case the text would end in a colon with nothing after it.
        if (message.empty())
            return wxString::Format(_("%s ended at once with status %d"), program, outcome.status);
        return wxString::Format(_("%s ended at once with status %d: %s"), program, outcome.status, message);
    }
    // Reached only by a kind the switch does not name; the text is then empty.
    return {};
}

wxString cannotopenineditor(const wxString& path)
{
    return wxString::Format(_("%s no longer exists: it cannot be opened in an editor"), shownname(path));
}

wxString preferencescaption()
{
    return _("Preferences");
}

wxString editorcommandprompt()
{
    // The words in braces are shown to the user literally and nothing is filled in here, so a
    // translation has to keep them unchanged.
    return _("Editor command, with {file} and {line} where the file and the line go\n"
             "(for example: gvim --remote-silent +{line} {file}).\n"
             "Leave it empty to use the desktop's default text editor.");
}

wxString nofile()
{
    return _("No file");
}

wxString opened(const wxString& path, const wxString& settingsproblem)
{
    return settingsproblem.empty() ? shownname(path) : wxString::Format(_("%s. %s"), shownname(path), settingsproblem);
}

wxString gonefromrecent(const wxString& path)
{
    return wxString::Format(_("%s no longer exists: removed from the recent files"), shownname(path));
}

wxString reloaded(const wxString& status, std::size_t changed, std::size_t added, std::size_t removed)
{
    // Only when all three counts are zero is the short text used. With 2 changed, 0 added and 1
    // removed, all three are listed, the zero included.
    if (changed + added + removed == 0)
        return wxString::Format(_("%s (reloaded: no change)"), status);
    // TRANSLATORS: the three counts of a reload, put together in the
    // message after them.
    const wxString changes =
        wxString::Format(wxPLURAL("%s changed", "%s changed", pluralcount(changed)), count(changed));
    // Each count gets its own plural lookup, since one message can hold only one plural choice and
    // the three numbers may need different forms.
    const wxString additions = wxString::Format(wxPLURAL("%s added", "%s added", pluralcount(added)), count(added));
    const wxString removals =
        wxString::Format(wxPLURAL("%s removed", "%s removed", pluralcount(removed)), count(removed));
    // TRANSLATORS: the status line after a reload: the path, then the
    // counts of what changed, what was added and what was removed.
    return wxString::Format(_("%s (reloaded: %s, %s, %s)"), status, changes, additions, removals);
}

wxString nochangetogoto()
{
    return _("The last reload changed or added no variable");
}

wxString nochangeshown()
{
    return _("No variable the last reload changed or added is shown");
}

wxString hiddenbyfilter(const wxString& name)
{
    return wxString::Format(_("%s is not shown: it does not match the find bar's text"), name);
}

// The status must come without an earlier count, as it is appended unchanged;
// MainFrame::matchesshown keeps it apart in statusbeforecount_ so that counts do not pile up.
wxString shownof(std::size_t shown, std::size_t listed, const wxString& status)
{
    // TRANSLATORS: how many variables the filtered list shows, of how many.
    const wxString counts = wxString::Format(wxPLURAL("%s of %s shown", "%s of %s shown", pluralcount(listed)),
                                             count(shown), count(listed));
    // The bytes are a middle dot in UTF-8. With 12 of 340 shown and the status "No file", the line
    // reads "12 of 340 shown", the dot, then "No file"; an empty status leaves out the dot as
    // well.
    return status.empty() ? counts : counts + wxString::FromUTF8(" \xc2\xb7 ") + status;
}

wxString changescaption()
{
    return _("Changes of the last reload");
}

wxString changedword()
{
    return _("changed");
}

wxString addedword()
{
    return _("added");
}

wxString removedword()
{
    return _("removed");
}

wxString nomatch()
{
    return _("No match");
}

wxString wrappedtotop()
{
    return _("Wrapped to the top");
}

wxString wrappedtobottom()
{
    return _("Wrapped to the bottom");
}

// kept goes into the text as given, while the two messages below pass their path through
// shownname, so the caller hands over kept in a form ready to show.
wxString settingskeptaside(const wxString& why, const wxString& kept)
{
    return wxString::Format(_("The settings could not be read (%s): the file was kept as %s."), why, kept);
}

wxString settingsleftasthey(const wxString& path, const wxString& why)
{
    return wxString::Format(_("The settings in %s could not be read (%s); they are left as they are."), shownname(path),
                            why);
}

wxString settingsnotsaved(const wxString& path, const wxString& why)
{
    return wxString::Format(_("The settings could not be saved in %s (%s)."), shownname(path), why);
}

}  // namespace messages
