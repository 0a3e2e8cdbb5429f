// What the window tells the user, in one place: the texts of its boxes, its
// status line, its progress dialog and the find bar's note. The words of
// menus and controls stay where they are built.
#pragma once

#include "warnings.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct ScriptError;
struct EditorOutcome;

namespace messages {

// Captions of the boxes.
wxString errorcaption();
wxString datacaption();
wxString datatypescaption();
wxString aboutcaption();

// Boxes.
wxString nofilechosen();
wxString refused(const wxString& path, std::uint32_t line, const wxString& problem);
wxString scripterror(const wxString& path, const ScriptError& error);
wxString outofmemory(const wxString& path);
wxString cancelledwhilereading(const wxString& path);
wxString cancelledafter(const wxString& path, std::uint32_t line);
wxString unexpected(const wxString& path, const wxString& what);
wxString toolittlememorytolist();
wxString data(const wxString& name, const wxString& value, const wxString& type);
// After the beginning of a text too long for a box.
wxString charactersinall(std::size_t count);
// A long text as a box or the pane shows it: GTK lays out a label's whole
// text at once, and Pango breaks a long word in time that grows with the
// square of its length. Beyond 2,000 characters, the beginning, an ellipsis
// and how many characters there are.
wxString beginningof(const wxString& text);
// A value in one line of text (a cell, a note): control characters written
// as C writes them (\t, \n, \x01), the first 200 characters of that and an
// ellipsis when it is longer.
wxString inaline(const wxString& text);
wxString datatypes();
wxString about();
wxString manual();

// The progress dialog.
wxString openingcaption();
wxString reading();
wxString evaluating(std::size_t done, std::size_t total);

// The details pane.
wxString noselection();
wxString namelabel();
wxString typelabel();
wxString valuelabel();
// View > Changes: the selected change's values, whole.
wxString beforelabel();
wxString afterlabel();
wxString definedlabel();
wxString definedat(const wxString& path, std::uint32_t line);
wxString definedunknown();
wxString fromreference(const wxString& name);
wxString openineditor();  // the pane's link and the error box's button
wxString changedfrom(const wxString& value, const wxString& type);
wxString newsincelastload();
// The pane's note of what the language did with the variable's statement
// that its writer most likely did not mean, a line a warning, each with its
// code; nothing for none.
wxString warningnote(const std::vector<const quorlwarnings::Warning*>& warnings);

// Opening a file in the editor.
wxString editorstarting(const wxString& path, const wxString& program);
// What became of it, in the status line.
wxString editoroutcome(const EditorOutcome& outcome, const wxString& path, std::uint32_t line, bool linepassed);
wxString cannotopenineditor(const wxString& path);
wxString preferencescaption();
wxString editorcommandprompt();

// The status line.
wxString nofile();
wxString opened(const wxString& path, const wxString& settingsproblem);
wxString gonefromrecent(const wxString& path);
wxString reloaded(const wxString& status, std::size_t changed, std::size_t added, std::size_t removed);
wxString nochangetogoto();
wxString nochangeshown();
wxString hiddenbyfilter(const wxString& name);
// Before the status line while the list shows only what matches.
wxString shownof(std::size_t shown, std::size_t listed, const wxString& status);

// View > Changes.
wxString changescaption();
wxString changedword();
wxString addedword();
wxString removedword();

// The find bar's note.
wxString nomatch();
wxString wrappedtotop();
wxString wrappedtobottom();

// The settings file, told in the status line.
wxString settingskeptaside(const wxString& why, const wxString& kept);
wxString settingsleftasthey(const wxString& path, const wxString& why);
wxString settingsnotsaved(const wxString& path, const wxString& why);

}  // namespace messages
