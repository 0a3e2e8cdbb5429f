// The find bar's "Show only matches": what the list shows, and which variable
// each command then acts on.
#include "findbar.h"
#include "windowtest.h"

#include "checkboxclick.h"

#include <wx/hyperlink.h>

namespace {

class Filter : public Window {
protected:
    FindBar& bar() { return *frame->findBar; }

    // Waits until the list shows what the bar asks.
    void settle()
    {
        waituntil([&] { return !(frame->matching()); }, 2500);
        ASSERT_FALSE(frame->matching()) << "the matches were not shown in time";
        wxYield();
    }

    void showonly(const wxString& text, bool values = false, bool matchcase = false)
    {
        command(ID_FIND);
        click(bar().values(), values);
        click(bar().matchcase(), matchcase);
        bar().field()->ChangeValue(text);
        click(bar().onlymatches(), true);
        settle();
    }

    wxString selectedname() const
    {
        const long row = frame->listBox->selectedrow();
        return row == wxNOT_FOUND ? wxString() : frame->listBox->rowname(static_cast<unsigned>(row));
    }

    wxString copiedname()
    {
        command(ID_COPYNAME);
        return clipboardtext();
    }
};

struct FilterCase {
    const char* text;
    bool values;
    bool matchcase;
    const char* selectedbefore;
    Names shown;
    const char* selectedafter;  // empty: no row selected
};

// Names only or values too, either case of ASCII letters or the exact one;
// the selected variable stays selected when it is shown. Every command acts
// on the variable the selected row names: Copy Name, the Data box, the pane,
// Find Next. Unchecked, the whole list is back, the selection kept.
TEST_F(Filter, ShowsOnlyTheMatchesAndActsOnTheSelectedRowsVariable)
{
    const std::vector<FilterCase> cases{
        {"port", false, false, "portable", {"port", "portable"}, "portable"},
        {"host", false, false, "Hostname", {"host", "Hostname"}, "Hostname"},
        {"host", false, true, "Hostname", {"host"}, ""},
        {"port", true, false, "motd", {"port", "portable", "motd"}, "motd"},
        {"Port", true, true, "backup", {"motd"}, ""},
        {"8080", true, false, "backup", {"port", "backup"}, "backup"},
        {"nothing", true, false, "host", {}, ""},
    };
    open(fixture("filter.qrl"));
    const Names all{"port", "host", "backup", "Hostname", "portable", "motd"};
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.values ? " values too" : "") + (c.matchcase ? " match case" : ""));
        selectnamed(frame, c.selectedbefore);
        showonly(c.text, c.values, c.matchcase);
        EXPECT_EQ(listed(), c.shown);
        EXPECT_EQ(selectedname(), c.selectedafter);
        EXPECT_TRUE(status().StartsWith(wxString::Format("%zu of 6 shown", c.shown.size()))) << status();
        if (!c.shown.empty()) {
            frame->listBox->selectrow(static_cast<int>(c.shown.size()) - 1);
            const wxString last = c.shown.back();
            EXPECT_EQ(copiedname(), last);
            EXPECT_TRUE(details(static_cast<int>(c.shown.size()) - 1).message.StartsWith("Name: " + last))
                << "the Data box";
            EXPECT_EQ(frame->detailsPane->name()->GetValue(), last);
            command(ID_FINDNEXT);
            EXPECT_EQ(selectedname(), c.shown.front()) << "Find Next goes through the shown rows";
        }
        selectnamed(frame, c.shown.empty() ? "port" : c.shown.back());
        const wxString kept = selectedname();
        click(bar().onlymatches(), false);
        settle();
        EXPECT_EQ(listed(), all);
        EXPECT_EQ(selectedname(), kept);
        EXPECT_FALSE(status().Contains("shown")) << status();
    }

    // The pane's link to a name the filter hides says why nothing is selected.
    selectnamed(frame, "backup");
    showonly("backup");
    ASSERT_EQ(selectedname(), "backup");
    DetailsPane* pane = frame->detailsPane;
    ASSERT_TRUE(pane->reference()->IsShown());
    wxHyperlinkEvent follow(pane->reference(), pane->reference()->GetId(), "");
    pane->reference()->ProcessWindowEvent(follow);
    EXPECT_EQ(selectedname(), "backup");
    EXPECT_EQ(status(), "port is not shown: it does not match the find bar's text");
}

// The filter holds across a reload (a changed name still matches, a new one
// appears, the selection stays) and an Open of another file; Next Change
// passes over hidden changes; Close empties both lists; closing the bar gives
// the whole list back.
TEST_F(Filter, HoldsAcrossReloadOpenAndClose)
{
    const wxString path = hostile().write("filtered.qrl", "integer@port = 8080;\nstring@host = \"a\";\n"
                                                          "integer@portal = 1;\n");
    open(path);
    showonly("port");
    EXPECT_EQ(listed(), (Names{"port", "portal"}));
    selectnamed(frame, "portal");

    hostile().write("filtered.qrl", "integer@port = 8081;\nstring@host = \"b\";\ninteger@portal = 1;\n"
                                    "integer@export = 5;\n");
    command(ID_RELOAD);
    settle();
    EXPECT_EQ(listed(), (Names{"port", "portal", "export"}));
    EXPECT_EQ(selectedname(), "portal");
    EXPECT_TRUE(status().StartsWith("3 of 4 shown")) << status();
    EXPECT_TRUE(status().Contains("(reloaded: 2 changed, 1 added, 0 removed)")) << status();
    Names visited;
    for (int i = 0; i < 3; ++i) {
        command(ID_NEXTCHANGE);
        visited.push_back(selectedname());
    }
    EXPECT_EQ(visited, (Names{"export", "port", "export"})) << "host changed but is hidden";

    open(fixture("typeahead.qrl"));  // count, Counter, cost, Total
    settle();
    EXPECT_EQ(listed(), (Names{"port", "portal", "export"}));
    bar().field()->SetValue("co");  // typing filters again
    settle();
    EXPECT_EQ(listed(), (Names{"count", "Counter", "cost"}));
    // Type-to-find in the list, Enter's Data box and Copy: the shown rows.
    frame->Raise();
    frame->listBox->SetFocus();
    wxYield();
    wxUIActionSimulator().Text("cos");
    waituntil([&] { return selectedname() == "cost"; }, 1000);
    EXPECT_EQ(frame->listBox->selectedrow(), 2);
    EXPECT_EQ(pressenter().message, "Name: cost\nValue: 3\nType: INTEGER");
    command(wxID_COPY);
    EXPECT_EQ(clipboardtext(), "3");

    command(ID_CLOSE);
    settle();
    EXPECT_EQ(listed(), Names{});
    open(fixture("typeahead.qrl"));
    settle();
    EXPECT_EQ(listed(), (Names{"count", "Counter", "cost"}));

    bar().field()->SetFocus();
    wxYield();
    wxUIActionSimulator().Char(WXK_ESCAPE);
    waituntil([&] { return !(bar().IsShown()); }, 1000);
    settle();
    EXPECT_EQ(listed(), (Names{"count", "Counter", "cost", "Total"}));
}

// Escape closes the bar from any of its controls, the check box that
// filters the list included, and the whole list comes back.
TEST_F(Filter, EscapeFromAnyControlOfTheBarClosesIt)
{
    open(fixture("typeahead.qrl"));
    for (wxWindow* control : {static_cast<wxWindow*>(bar().onlymatches()), static_cast<wxWindow*>(bar().values())}) {
        showonly("co");
        EXPECT_EQ(listed(), (Names{"count", "Counter", "cost"}));
        control->SetFocus();
        wxYield();
        wxUIActionSimulator().Char(WXK_ESCAPE);
        waituntil([&] { return !(bar().IsShown()); }, 1000);
        EXPECT_FALSE(bar().IsShown()) << control->GetLabel();
        settle();
        EXPECT_EQ(listed(), (Names{"count", "Counter", "cost", "Total"})) << control->GetLabel();
    }
}

}  // namespace
