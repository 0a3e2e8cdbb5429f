// The window in the language its environment asks for: ctest runs this with
// LANGUAGE and LANG set, and names the language expected in
// QUORLVIEW_EXPECTED_LANGUAGE.
#include "checkboxclick.h"
#include "findbar.h"
#include "windowtest.h"

#include <cstdlib>

namespace {

struct Words {
    Names menus;
    wxString openitem;
    wxString databox;  // Help > Data types' caption
    wxString shown;    // the status line's count, showing only matches
    wxString value;    // the Data box's second line
};

const std::map<std::string, Words>& wordsbylanguage()
{
    static const std::map<std::string, Words> words{
        {"en", {{"File", "Edit", "View", "Help"}, "Open", "Data types", "2 of 6 shown", "Value: 8080"}},
        {"de",
         {{"Datei", "Bearbeiten", "Ansicht", "Hilfe"}, "Öffnen", "Datentypen", "2 von 6 angezeigt", "Wert: 8080"}},
        {"fr",
         {{"Fichier", "Édition", "Affichage", "Aide"},
          "Ouvrir",
          "Types de données",
          "2 sur 6 affichées",
          "Valeur : 8080"}},
    };
    return words;
}

// Menus, an item, a box and a plural in the status line; the type words are
// the language's own and stay.
TEST_F(Window, SpeaksTheLanguageItsEnvironmentAsksFor)
{
    const char* expected = std::getenv("QUORLVIEW_EXPECTED_LANGUAGE");
    if (!expected)
        GTEST_SKIP() << "run by ctest with a language to expect";
    const Words& words = wordsbylanguage().at(expected);

    Names menus;
    for (std::size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
        menus.push_back(frame->GetMenuBar()->GetMenuLabelText(i));
    EXPECT_EQ(menus, words.menus);
    EXPECT_EQ(frame->GetMenuBar()->FindItem(ID_OPEN)->GetItemLabelText(), words.openitem);

    Box types;
    wxTEST_DIALOG(command(ID_DATATYPES), ExpectBox(types));
    EXPECT_EQ(types.caption, words.databox);
    EXPECT_TRUE(types.message.Contains("INTEGER   ---  1")) << types.message;

    open(fixture("filter.qrl"));
    const Box data = details(0);
    EXPECT_TRUE(data.message.Contains("\n" + words.value + "\n")) << data.message;
    EXPECT_TRUE(data.message.EndsWith("INTEGER")) << data.message;

    command(ID_FIND);
    frame->findBar->field()->ChangeValue("host");
    click(frame->findBar->onlymatches(), true);
    waituntil([&] { return !(frame->matching()); }, 2500);
    EXPECT_TRUE(status().StartsWith(words.shown)) << status();
}

}  // namespace
